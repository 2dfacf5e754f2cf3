#!/usr/bin/env bash
# Two real copies of the program, each on its own Xvfb display and with its
# own runtime and data folders, as on two machines: one hosts a game of two,
# the other joins it from its menu; during play the guest's program is
# killed, started again, joins the same host and port from its join panel
# and the game is played to its end. Every click is a mouse click through
# xdotool at the places build/tavrin-points prints. Screenshots go to the
# folder given as the first argument (default: a fresh temporary folder).
#
# Needs a build (tavrin and tavrin-points) and xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
shots=${1:-$(mktemp -d)}
mkdir -p "$shots"
bin=./build/tavrin
points=$(./build/tavrin-points 2>/dev/null)
work=$(mktemp -d)
port=$((40000 + RANDOM % 20000))
pids=()

at() { awk -v n="$1" '$1 == n { print $2, $3; exit }' <<<"$points"; }
spots=$(awk '$1 == "spot" { printf "mousemove --window WIN %d %d click 1 ", $2, $3 }' <<<"$points")

cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display() { # a free display number
  local d=$1
  while [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
  echo $d
}
hd=$(display 120); Xvfb :$hd -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 0.5
gd=$(display $((hd + 1))); Xvfb :$gd -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 0.5

# start NAME DISPLAY: a copy with its own folders; prints its process id.
start() {
  mkdir -p "$work/$1-run" "$work/$1-data"
  chmod 700 "$work/$1-run"
  DISPLAY=:$2 XDG_RUNTIME_DIR="$work/$1-run" XDG_DATA_HOME="$work/$1-data" "$bin" >>"$work/$1.log" 2>&1 &
  echo $!
}
# newest DISPLAY PID: the newest visible window of that copy.
newest() { DISPLAY=:$1 xdotool search --onlyvisible --pid "$2" 2>/dev/null | tail -n 1; }
# click DISPLAY WINDOW NAME: a click at the named place of the window.
click() { DISPLAY=:$1 xdotool mousemove --window "$2" $(at "$3") click 1; sleep 0.15; }
# typeinto DISPLAY WINDOW NAME TEXT: click a text box, select all, type.
typeinto() {
  click "$1" "$2" "$3"
  DISPLAY=:$1 xdotool key ctrl+a type --delay 20 "$4"
  sleep 0.1
}
# waitwindow DISPLAY PID OLD: waits for a visible window other than OLD.
waitwindow() {
  for _ in $(seq 100); do
    local w; w=$(newest "$1" "$2")
    if [ -n "$w" ] && [ "$w" != "${3:-}" ]; then echo "$w"; return 0; fi
    sleep 0.2
  done
  echo "no new window on :$1" >&2; return 1
}
windows() { DISPLAY=:$1 xdotool search --onlyvisible --pid "$2" 2>/dev/null | wc -l; }
shot() { DISPLAY=:$1 import -window root "$shots/$2.png"; }

join() { # join GUEST-PID: the join panel's Start with 127.0.0.1 and the port
  sleep 7 # the splash's two pictures, then the menu
  local menu; menu=$(newest "$gd" "$1")
  click "$gd" "$menu" menu-entry-3
  typeinto "$gd" "$menu" txtJHost 127.0.0.1
  click "$gd" "$menu" chkJPort
  typeinto "$gd" "$menu" txtJPort "$port"
  click "$gd" "$menu" cmdJStart
  waitwindow "$gd" "$1" "$menu"
}

echo "host on :$hd, guest on :$gd, port $port, screenshots in $shots"
host=$(start host "$hd"); pids+=($host)
sleep 7
hmenu=$(newest "$hd" "$host")
click "$hd" "$hmenu" menu-entry-2
click "$hd" "$hmenu" vsbHCount-lower
click "$hd" "$hmenu" vsbHCount-lower
click "$hd" "$hmenu" chkHPort
typeinto "$hd" "$hmenu" txtHPort "$port"
click "$hd" "$hmenu" cmdHStart
hboard=$(waitwindow "$hd" "$host" "$hmenu")
echo "host board $hboard"

guest=$(start guest "$gd"); pids+=($guest)
gboard=$(join "$guest")
echo "guest board $gboard"
sleep 1

# One round: each copy clicks its roll button, then every spot of the
# board; off its turn nothing it does counts.
round() {
  click "$hd" "$hboard" roll-1
  DISPLAY=:$hd xdotool ${spots//WIN/$hboard}
  sleep 0.8
  click "$gd" "$gboard" roll-3
  DISPLAY=:$gd xdotool ${spots//WIN/$gboard}
  sleep 0.8
}
# The game is over on a copy when its end message stands beside its board.
over() { [ "$(windows "$1" "$2")" -ge 2 ]; }

for _ in $(seq 12); do round; done
shot "$hd" 1-host-before-the-kill
shot "$gd" 2-guest-before-the-kill
ls "$work/guest-data/tavrin/"rejoin.json >/dev/null
stat -c '%a' "$work/guest-data/tavrin/rejoin.json" | grep -qx 600

echo "killing the guest's program (pid $guest)"
kill -9 "$guest"
sleep 1
shot "$hd" 3-host-waiting-for-its-guest
guest=$(start guest "$gd"); pids+=($guest)
gboard=$(join "$guest")
echo "guest board again $gboard"
sleep 1
shot "$hd" 4-host-after-the-rejoin
shot "$gd" 5-guest-after-the-rejoin

rounds=0
until over "$hd" "$host" && over "$gd" "$guest"; do
  rounds=$((rounds + 1))
  [ $rounds -le 400 ] || { echo "the game did not end" >&2; exit 1; }
  round
  if [ $((rounds % 25)) = 0 ]; then # where the game stands, for a run that seems long
    shot "$hd" "host-round-$rounds"
    shot "$gd" "guest-round-$rounds"
  fi
done
shot "$hd" 6-host-at-the-end
shot "$gd" 7-guest-at-the-end
[ ! -e "$work/guest-data/tavrin/rejoin.json" ] || { echo "the secret outlived the game" >&2; exit 1; }
echo "the game ended on both copies after $rounds more rounds; screenshots in $shots"
