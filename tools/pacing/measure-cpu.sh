#!/bin/bash
# The processor time a windowed game takes, from /proc/<pid>/stat, under an
# X server of its own (Xvfb): the share of one core over a span of real time
# once the game runs, and the time from the launch to the first picture.
#
#   tools/pacing/measure-cpu.sh GAME SECONDS [game options...]
#
# e.g. tools/pacing/measure-cpu.sh build/release/soulrescue 30 --scale 4
#      SETTLE=8 tools/pacing/measure-cpu.sh build/release/soulrescue 30 \
#          --scale 4 --warp hard 5 --input tools/pacing/start-game.script
# (start-game.script starts the game and leaves the ship where it starts;
# fly-level.script then holds RIGHT for 30 s, so the cave scrolls.)
# SETTLE: seconds of play before the span measured (default 2). The player's
# settings file is neither read nor written (--no-config).
# Prints cpu=<percent of one core> first-picture=<ms from the launch to the
# first picture, from the game's own report with SR_PACING_REPORT=1>, then
# the game's pacing report on standard error.
set -eu
game=$1
seconds=$2
shift 2
settle=${SETTLE:-2}
n=$((200 + $$ % 600))
while [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 200); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
log=$(mktemp)
launched=$(date +%s.%N)
frames=$(((seconds + settle + 5) * 70))
DISPLAY=:$n SDL_VIDEODRIVER=x11 SR_PACING_REPORT=1 "$game" --no-config --frames $frames "$@" 2>"$log" &
pid=$!
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
sleep "$settle"
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
s1=$(date +%s.%N)
kill -TERM $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
hz=$(getconf CLK_TCK)
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$s0" -v e="$s1" 'BEGIN { print (b - a) / hz / (e - s) * 100 }')
at=$(sed -n 's/^pacing: first picture at \([0-9.]*\) s.*/\1/p' "$log" | head -1)
first=$(awk -v a="${at:-$launched}" -v l="$launched" 'BEGIN { print (a - l) * 1000 }')
printf 'cpu=%.2f%% first-picture=%.1fms\n' "$cpu" "$first"
grep "^pacing:" "$log" >&2 || true
rm -f "$log"
