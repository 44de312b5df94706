#!/usr/bin/env bash
# What a game run costs a desktop, next to a peer tile game on the same screen.
# Called by `./run measure [PLAY_SECONDS]` after the build: starts its own X server (1280 x 1024)
# with openbox, plays the intro, the title and PLAY_SECONDS (default 10) of level 1 with an
# arrow held half the time, sound and music on, then the peer's first level the same way.
# Prints each stage's share of one core (the program's and the X server's) and the resident
# memory, and the ratio to the peer. Screenshots of every stage stay in build/measure/.
set -euo pipefail

play_seconds=${1:-10}
game=$(readlink -f build/bin/Zephyrvale1)
shots=$(readlink -f build)/measure
mkdir -p "$shots"
peer=$(command -v tworld || echo /usr/games/tworld)
tmp=$(mktemp -d /tmp/zv-measure.XXXXXX)
pids=()

cleanup() {
    local p
    cp "$tmp"/game.log "$tmp"/peer.log "$shots"/ 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Sound and music run as on a desktop; without a sound card the dummy driver still asks for
# every buffer on time, so mixing and synthesis cost what they would.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Both programs start as on a new account: no remembered choices, no saved games.
export HOME=$tmp/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
mkdir -p "$HOME"

# The X server takes the first free display and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "measure: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

ticks() {  # ticks PID: CPU time of all the program's threads, in microseconds
    [ -r "/proc/$1/stat" ] || { echo "measure: the program ($1) has ended early; its output is in $shots" >&2; exit 1; }
    # Each thread's scheduler account is kept in nanoseconds, finer than the clock ticks.
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s / 1000}'
}
now() { date +%s.%N; }

# begin / finish around a stage; finish NAME PID prints and records the stage's shares.
begin() {
    t0=$(now)
    g0=$(ticks "$1")
    x0=$(ticks "$xvfb")
}
declare -A share
finish() {
    local name=$1 pid=$2 t1 g1 x1
    t1=$(now)
    g1=$(ticks "$pid")
    x1=$(ticks "$xvfb")
    read -r g x < <(awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t="$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')" \
        'BEGIN{printf "%.2f %.2f\n", g/1e4/t, x/1e4/t}')
    share[$name]=$(awk -v g="$g" -v x="$x" 'BEGIN{printf "%.2f", g+x}')
    printf '%-28s program %6.2f %%   X server %6.2f %%   together %6.2f %% of a core\n' \
        "$name" "$g" "$x" "${share[$name]}"
}
memory() {  # memory PID: resident and anonymous resident memory in MB
    awk '/^VmRSS/{r=$2} /^RssAnon/{a=$2} END{printf "%.1f MB resident (%.1f MB anonymous)", r/1024, a/1024}' \
        "/proc/$1/status"
}
stop() {  # stop PID: waits up to 5 s for the program to end, then ends it
    local i
    for i in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; [ "$i" = 20 ] && kill "$1" 2>/dev/null; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }

# Holds an arrow half the time: right for a second, nothing for a second, left, nothing.
play() {
    local seconds=$1 i=0
    while [ $i -lt "$seconds" ]; do
        case $((i % 4)) in
            0) xdotool keydown Right ;;
            1) xdotool keyup Right ;;
            2) xdotool keydown Left ;;
            3) xdotool keyup Left ;;
        esac
        sleep 1
        i=$((i + 1))
    done
    xdotool keyup Right keyup Left
}

echo "measure: display $DISPLAY, audio driver $SDL_AUDIODRIVER, $play_seconds s of play," \
    "sound ${ZV_MEASURE_SOUND:-on}, music ${ZV_MEASURE_MUSIC:-on}"

# ---- The game ----
"$game" >"$tmp/game.log" 2>&1 &
zv=$!
pids+=("$zv")
launcher=$(xdotool search --sync --onlyvisible --name '^Zephyrvale Launcher$' | head -n1)
sleep 0.5
# ZV_MEASURE_SOUND=off or ZV_MEASURE_MUSIC=off clears that box (both are on by default), to
# see what each costs; then "Run Zephyrvale".
[ "${ZV_MEASURE_SOUND:-on}" = off ] && xdotool mousemove --window "$launcher" 266 94 click 1
[ "${ZV_MEASURE_MUSIC:-on}" = off ] && xdotool mousemove --window "$launcher" 266 116 click 1
xdotool mousemove --window "$launcher" 356 190 click 1
sleep 1
begin "$zv"
sleep 8
finish "intro" "$zv"
shot intro
sleep 11  # the intro lasts about 18 s
begin "$zv"
sleep 8
finish "title screen" "$zv"
shot title
xdotool mousemove 640 512 click 1
sleep 3
start_memory=$(memory "$zv")
begin "$zv"
play "$play_seconds" &
player=$!
sleep $((play_seconds / 2))
shot level
wait "$player"
finish "level 1 being played" "$zv"
zv_play=${share["level 1 being played"]}
echo "    at the start of play: $start_memory"
echo "    at the end of play:   $(memory "$zv")"
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
sleep 2
shot launcher
# "Quit Zephyrvale"; SDL takes SIGTERM for itself, so only a program that will not quit is killed.
xdotool mousemove --window "$launcher" 356 230 click 1
stop "$zv"

# ---- The peer: level 1 of its intro set ----
"$peer" -r intro-ms.dac 1 >"$tmp/peer.log" 2>&1 &
tw=$!
pids+=("$tw")
sleep 3
shot peer
begin "$tw"
play "$play_seconds" &
player=$!
sleep $((play_seconds / 4))
shot peer-level
wait "$player"
finish "peer: level 1 being played" "$tw"
echo "    $(memory "$tw")"
stop "$tw"

awk -v a="$zv_play" -v b="${share["peer: level 1 being played"]}" \
    'BEGIN{ if (b > 0) printf "play against the peer: %.2f times its share of a core\n", a/b; else print "play against the peer: the peer took no measurable time" }'
echo "screenshots: $shots"
