#!/usr/bin/env bash
# Start-up and memory of the game beside a minimal Qt Widgets program, in a
# real X server (Xvfb): the time from launch until the first window is on
# screen (the splash; for the yardstick its only window), and the resident
# memory of the idle menu and of a hot-seat game in play.
# Usage, after building into build/: bash bench/startup.sh [runs]
# Needs: xvfb xauth xdotool (installed when missing, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
game=./build/tavrin
yardstick=./build/bench/minimal_widgets
for program in $game $yardstick; do
  [ -x $program ] || { echo "build first: $program is missing" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { [ "$(id -u)" = 0 ] && apt-get install -y -q xvfb xauth xdotool >/dev/null; break; }
done
display=90; while [ -e /tmp/.X$display-lock ]; do display=$((display+1)); done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
runtime=$(mktemp -d); chmod 700 "$runtime"
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
export DISPLAY=:$display XDG_RUNTIME_DIR=$runtime
# The server takes connections once it has set up its screen.
for i in $(seq 200); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb ended at start" >&2; exit 1; }
  sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb is not answering" >&2; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rss_kb() { awk '/^VmRSS:/ {print $2}' /proc/$1/status; }

# Milliseconds from launch until a window of the process is visible.
time_to_window() {
  local t0 pid
  t0=$(now_ms)
  "$1" >/dev/null 2>&1 & pid=$!
  until xdotool search --onlyvisible --pid $pid >/dev/null 2>&1; do
    kill -0 $pid 2>/dev/null || { echo "$1 ended before showing a window" >&2; exit 1; }
    sleep 0.002
  done
  echo $(( $(now_ms) - t0 ))
  kill $pid; wait $pid 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The two programs take turns, so that a busy moment of the machine weighs
# on both alike.
times=$(for i in $(seq "$runs"); do
  echo "game $(time_to_window $game)"
  echo "yard $(time_to_window $yardstick)"
done)
game_ms=$(echo "$times" | awk '$1 == "game" {print $2}' | median)
yard_ms=$(echo "$times" | awk '$1 == "yard" {print $2}' | median)

$yardstick >/dev/null 2>&1 & pid=$!
sleep 2; yard_rss=$(rss_kb $pid); kill $pid; wait $pid 2>/dev/null || true

$game >/dev/null 2>&1 & pid=$!
sleep 7                                   # the menu opens 6 s after the splash
menu_rss=$(rss_kb $pid)
win=$(xdotool search --onlyvisible --pid $pid | tail -n 1)
xdotool mousemove --window "$win" 400 140 click 1   # the local game entry
sleep 0.5
xdotool mousemove --window "$win" 96 204 click 1    # its Start button
sleep 2.5                                 # two pauses of 626 ms, then the board
for i in $(seq 20); do xdotool key Return; sleep 0.4; done   # a few turns
game_rss=$(rss_kb $pid)
kill $pid; wait $pid 2>/dev/null || true

printf 'Start-up to the first window on screen (median of %d)\n' "$runs"
printf '  tavrin (splash)          %5d ms\n' "$game_ms"
printf '  minimal Qt Widgets       %5d ms\n' "$yard_ms"
printf 'Resident memory\n'
printf '  tavrin, idle menu        %6d KiB\n' "$menu_rss"
printf '  tavrin, game in play     %6d KiB\n' "$game_rss"
printf '  minimal Qt Widgets       %6d KiB\n' "$yard_rss"
