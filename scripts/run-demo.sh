#!/usr/bin/env bash
# Builds the client and the assets command, writes the demo installation, and starts the client in
# it with an example launcher line (a real window when a display is there).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build=${RIVVA_BUILD_DIR:-$here/build}/release
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/rivva-ccache}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIVVA_TESTS=OFF -DRIVVA_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target Rivva rivva-assets rivva-server
demo=${RIVVA_DEMO_DIR:-$here/demo}
"$build/tools/assets/rivva-assets" demo "$demo"
settings=${RIVVA_SETTINGS_DIR:-$demo/settings}
# The loopback game server of the demo world; it ends by itself an hour after it starts, or with
# this script.
port=${RIVVA_DEMO_PORT:-9000}
"$build/tools/server/rivva-server" --port "$port" --timeout 3600 --account demo:demo &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

# The launcher's line: no leading words, the first word, the web host, eight planet server counts,
# then one server (address and port) for planet 0.
"$build/src/Rivva" --folder "$demo" --settings "$settings" \
  0 demo 127.0.0.1:8080 1 0 0 0 0 0 0 0 127.0.0.1 "$port"
