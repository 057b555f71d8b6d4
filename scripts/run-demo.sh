#!/usr/bin/env bash
# Builds the client, the assets command and the test server, writes the demo installation, starts
# the loopback game server on a free port with the demo web site (the installation's site folder,
# served over HTTP on a free port of its own) and then the client in the demo installation with an
# example launcher line whose web host is that site, saying what it does at each step:
# - without a display the client runs under Xvfb (a virtual screen), and the script presses Print
#   Screen now and then so that the client's own screenshots show what it shows;
# - without a sound device the client plays to SDL's dummy audio driver;
# - when the server cannot start, the client is not started.
# The demo ends when the client is closed, or when the server's time-out passes (the client is then
# closed the way the system closes it).
#
# Environment: RIVVA_DEMO_DIR (the installation, default demo/), RIVVA_SETTINGS_DIR (default
# DEMO/settings), RIVVA_DEMO_PORT (default: a free port), RIVVA_DEMO_WEB_PORT (the web site's port,
# default: a free port), RIVVA_DEMO_TIMEOUT (the server's time-out
# in seconds, default 3600), RIVVA_DEMO_SHOT_SECONDS (the time between screenshots under Xvfb,
# default 60), RIVVA_DEMO_PREBUILT (a build folder whose programs are used instead of building),
# RIVVA_OUTSIDE_WEB (where the outside sites' pages come from, default: the demo site).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "run-demo: $*"; }

if [ -n "${RIVVA_DEMO_PREBUILT:-}" ]; then
  build=$RIVVA_DEMO_PREBUILT
else
  "$here/scripts/install-deps.sh"
  build=${RIVVA_BUILD_DIR:-$here/build}/release
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/rivva-ccache}
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRIVVA_TESTS=OFF -DRIVVA_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target Rivva rivva-assets rivva-server
fi
demo=${RIVVA_DEMO_DIR:-$here/demo}
"$build/tools/assets/rivva-assets" demo "$demo"
settings=${RIVVA_SETTINGS_DIR:-$demo/settings}
say "demo installation in $demo, settings in $settings"

xvfb="" server="" client="" shooter="" serverlog="" displayfile=""
cleanup() {
  for pid in $shooter $client $server $xvfb; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$serverlog" "$displayfile"
}
trap cleanup EXIT

# Sound: a sound server or an ALSA playback device, else SDL's dummy driver.
has_sound() {
  local run=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
  [ -n "${PULSE_SERVER:-}" ] || [ -S "$run/pulse/native" ] || [ -S "$run/pipewire-0" ] || compgen -G '/dev/snd/pcmC*p' >/dev/null
}
if [ -n "${SDL_AUDIODRIVER:-}" ]; then
  say "sound: SDL_AUDIODRIVER=$SDL_AUDIODRIVER, as set"
elif has_sound; then
  say "sound: the system's sound device"
else
  export SDL_AUDIODRIVER=dummy
  say "sound: no sound device found (no sound server, no ALSA playback device); the client plays to SDL's dummy audio driver and nothing is heard"
fi

# The loopback game server, on a free port unless one is asked for. It stops by itself after its
# time-out, or with this script.
timeout=${RIVVA_DEMO_TIMEOUT:-3600}
port=${RIVVA_DEMO_PORT:-0}
serverlog=$(mktemp "${TMPDIR:-/tmp}/rivva-demo-server.XXXXXX")
webport=${RIVVA_DEMO_WEB_PORT:-0}
"$build/tools/server/rivva-server" --port "$port" --timeout "$timeout" --account demo:demo \
  --web "$demo/site" --web-port "$webport" --planets 8 --channels 60 --music "$demo/Music" >"$serverlog" 2>&1 &
server=$!
listening=""
for _ in $(seq 100); do
  listening=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$serverlog" || true)
  [ -n "$listening" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$listening" ]; then
  say "the game server could not start: $(tr '\n' ' ' <"$serverlog")"
  say "the client is not started (RIVVA_DEMO_PORT and RIVVA_DEMO_WEB_PORT pick other ports; unset, free ones are taken)"
  exit 1
fi
port=${listening##*:}
web=$(grep -o 'web on 127.0.0.1:[0-9]*' "$serverlog" || true)
web=${web#web on }
say "game server on 127.0.0.1:$port (account demo, password demo; it stops after $timeout s)"
say "web site on http://$web/ from $demo/site (the notice text, the user list, music, payment and community pages)"
# The pages of outside sites (billing, community, free pass) come from the demo site too.
export RIVVA_OUTSIDE_WEB=${RIVVA_OUTSIDE_WEB:-http://$web}
say "outside pages from $RIVVA_OUTSIDE_WEB (RIVVA_OUTSIDE_WEB)"

# The display: the user's own, or a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if ! command -v Xvfb >/dev/null; then
    say "no display, and Xvfb is not installed (scripts/install-deps.sh installs it)"
    exit 1
  fi
  displayfile=$(mktemp "${TMPDIR:-/tmp}/rivva-demo-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$displayfile" ]; then
    say "no display, and Xvfb could not start"
    exit 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$displayfile")"
  shots=${RIVVA_DEMO_SHOT_SECONDS:-60}
  say "no display: the client runs under Xvfb on $DISPLAY, a virtual screen, so no window appears here"
  say "screenshots: Print Screen is pressed 5 s after the start and then every $shots s; the client saves them as $demo/Save/ScreenShotNNN.jpg"
  (
    nap=""
    trap 'kill $nap 2>/dev/null; exit 0' TERM
    sleep 5 & nap=$!; wait $nap
    while :; do
      xdotool key Print 2>/dev/null || true
      sleep "$shots" & nap=$!; wait $nap
    done
  ) &
  shooter=$!
else
  say "display ${DISPLAY:-$WAYLAND_DISPLAY}: the client opens its window there"
fi

# The launcher's line: no leading words, the first word, the web host (the demo site), eight planet
# server counts, then each planet's server (address and port): planet 0 on the first port, the
# others on the ports the server printed for them.
servers="127.0.0.1 $port"
for k in 1 2 3 4 5 6 7; do
  planet=$(grep -o "planet $k on 127.0.0.1:[0-9]*" "$serverlog" || true)
  servers="$servers 127.0.0.1 ${planet##*:}"
done
say "starting the client"
# shellcheck disable=SC2086  # the servers are words of the line
"$build/src/Rivva" --folder "$demo" --settings "$settings" \
  0 demo "$web" 1 1 1 1 1 1 1 1 $servers &
client=$!

# Whichever ends first ends the demo.
status=0
wait -n "$client" "$server" || true
if kill -0 "$client" 2>/dev/null; then
  say "the game server stopped (its time-out of $timeout s passed); closing the client"
  kill -TERM "$client" 2>/dev/null || true
  wait "$client" || true
else
  wait "$client" || status=$?
  say "the client ended (status $status)"
fi
client=""
exit "$status"
