#!/usr/bin/env bash
# Builds and runs the whole suite: the include check of the layers, AddressSanitizer and
# UndefinedBehaviorSanitizer build with the fuzz targets (each run briefly), a release build of the
# benchmarks (built, not run), then the threaded tests under ThreadSanitizer. This is what CI runs.
#   --quick   only the sanitizer build and its tests (no fuzz runs, benchmarks or ThreadSanitizer),
#             for a fast loop while working
# RIVVA_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
jobs=${RIVVA_JOBS:-$(nproc)}
build=${RIVVA_BUILD_DIR:-$here/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/rivva-ccache}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The shots of the drive scripts stay after the run, as its artefacts.
export RIVVA_DRIVE_KEEP_SHOTS=${RIVVA_DRIVE_KEEP_SHOTS:-$build/drive-shots}

cmake -S "$here" -B "$build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O1" \
  -DRIVVA_SANITIZE=ON -DRIVVA_FUZZ=ON -DRIVVA_BENCH=OFF
# A file that includes a header of a library its library does not depend on fails here, before the
# long build (ctest runs the same check again as layers.includes).
cmake -DLAYERS="$build/asan/layers.cmake" -P "$here/cmake/CheckLayers.cmake"
cmake --build "$build/asan" -j "$jobs"
if [ "$quick" -eq 1 ]; then
  ctest --test-dir "$build/asan" -j "$jobs" --output-on-failure --timeout 600 --label-exclude fuzz
  exit 0
fi
ctest --test-dir "$build/asan" -j "$jobs" --output-on-failure --timeout 600

# The benchmarks are built (not run) in a release build, so they keep compiling; run them from
# build/release-bench/bench to measure.
cmake -S "$here" -B "$build/release-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRIVVA_TESTS=OFF -DRIVVA_BENCH=ON
cmake -DLAYERS="$build/release-bench/layers.cmake" -P "$here/cmake/CheckLayers.cmake"  # the benchmarks' includes
cmake --build "$build/release-bench" -j "$jobs"

cmake -S "$here" -B "$build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O1" \
  -DRIVVA_TSAN=ON -DRIVVA_BENCH=OFF
cmake --build "$build/tsan" -j "$jobs" --target rivva_tsan_tests
ctest --test-dir "$build/tsan" -j "$jobs" --output-on-failure --timeout 600

