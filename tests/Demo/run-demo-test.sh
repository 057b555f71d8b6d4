#!/usr/bin/env bash
# run-demo.sh without a display and without a sound device: it says that the client runs under
# Xvfb and where the screenshots go, that the sound goes to the dummy driver, starts the server on a
# free port, and ends the client when the server's time-out passes; when the server cannot start,
# it says so and never starts the client.
set -uo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/rivva-demo-test.XXXXXX")
blocker=""
trap '[ -n "$blocker" ] && kill "$blocker" 2>/dev/null; wait; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work/out.txt"; exit 1; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if compgen -G '/dev/snd/pcmC*p' >/dev/null; then
  echo "SKIP: this machine has a sound device"
  exit 77
fi

# What a new user's shell without a display or a sound server looks like. The X libraries keep a
# little memory to the end that the leak checker of a sanitizer build would report.
demo() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u PULSE_SERVER -u RIVVA_TEST \
    XDG_RUNTIME_DIR="$work/runtime" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    RIVVA_DEMO_PREBUILT="$build_dir" RIVVA_DEMO_DIR="$work/demo" "$@" bash "$source_dir/scripts/run-demo.sh" \
    >"$work/out.txt" 2>&1
}
has() { grep -qF -- "$1" "$work/out.txt"; }
mkdir -p "$work/runtime"

demo RIVVA_DEMO_TIMEOUT=10 RIVVA_DEMO_SHOT_SECONDS=1
status=$?
[ "$status" -eq 0 ] || fail "the demo ended with status $status"
has "no display: the client runs under Xvfb on :" || fail "no word of Xvfb"
has "$work/demo/Save/ScreenShotNNN.jpg" || fail "no word of where the screenshots go"
has "SDL's dummy audio driver" || fail "no word of the dummy audio driver"
grep -qE "game server on 127\.0\.0\.1:[0-9]+ " "$work/out.txt" || fail "no word of the server's port"
grep -qE "web site on http://127\.0\.0\.1:[0-9]+/ " "$work/out.txt" || fail "no word of the web site"
has "starting the client" || fail "the client was not started"
has "time-out of 10 s passed); closing the client" || fail "the client was not closed with the server"
compgen -G "$work/demo/Save/ScreenShot*.jpg" >/dev/null || fail "no screenshot in $work/demo/Save"

# A port that is taken: the server cannot listen, and the client must not start.
"$build_dir/tools/server/rivva-server" --port 0 --timeout 60 >"$work/blocker.txt" 2>&1 &
blocker=$!
for _ in $(seq 100); do
  port=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$work/blocker.txt" | sed 's/.*://')
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "FAIL: the blocking server did not start"; exit 1; }
rm -rf "$work/demo/Save"
demo RIVVA_DEMO_PORT="$port"
status=$?
[ "$status" -ne 0 ] || fail "the demo went on without its server"
has "the game server could not start: cannot listen on 127.0.0.1:$port" || fail "no clear word of the server"
has "starting the client" && fail "the client was started without a server"
[ ! -e "$work/demo/Save" ] || fail "a client ran"
echo "PASS"
