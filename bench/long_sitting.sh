#!/bin/sh
# A long sitting: a new player goes back and forth between the wood and the barrow (the HUD's
# forward and back arrows) many times, then back to the main menu through the in-game menu. The
# real program, headless, on the stepped clock. For each number of round trips it prints the
# peak resident memory, the size of the main thread's stack, and the passes from the click that
# asks for the main menu to the menu's first step again (the menu's music starts there).
#   bench/long_sitting.sh BUILD-FOLDER [PROGRAM] [ROUND-TRIPS...]   (e.g. build/release)
# PROGRAM is the game program to time (by default BUILD-FOLDER/game/orvexgame), for timing an
# older build on the same game folder; the round trips are 1, 100 and 1000 unless named.
set -eu
build=$(cd "$1" && pwd)
shift
program="$build/game/orvexgame"
if [ $# -gt 0 ] && [ -x "$1" ] && [ -f "$1" ]; then
    program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    shift
fi
[ $# -gt 0 ] || set -- 1 100 1000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Passes between two location changes, enough for the location's blend-in to take clicks.
gap=20

write_script() { # ROUND-TRIPS FILE; prints the pass of the main-menu click
    {
        printf '30 click 512 384\n100 click 512 384\n200 type Ann\n260 click 420 510\n'
        printf '320 click 120 310\n'
        # On to the barrow; its first visit's dialogue clicked through.
        printf '420 click 674 728\n570 click 512 300\n620 click 512 300\n760 click 512 300\n'
        pass=900
        trip=0
        while [ "$trip" -lt "$1" ]; do
            printf '%d click 620 728\n%d click 674 728\n' "$pass" $((pass + gap))
            pass=$((pass + 2 * gap))
            trip=$((trip + 1))
        done
        # The in-game menu, then its "main menu" button.
        printf '%d click 990 34\n%d click 512 500\n' $((pass + 40)) $((pass + 120))
    } > "$2"
    echo $((pass + 120))
}

printf '%-12s %14s %12s %22s\n' "round trips" "peak RSS (KB)" "stack (KB)" "passes to the menu"
for trips in "$@"; do
    script="$work/script-$trips.txt"
    quit=$(write_script "$trips" "$script")
    # Room for a menu that comes back one nested game process per pass.
    end=$((quit + 4 * trips + 300))
    profile="$work/profile-$trips"
    mkdir -p "$profile"
    (cd "$build/orvex" && XDG_DATA_HOME="$profile" SDL_VIDEODRIVER=offscreen \
        SDL_AUDIODRIVER=dummy ORVEX_INSTANCE="orvex-sitting-$$-$trips" ORVEX_MESSAGE_BOX=ok \
        ORVEX_SEED=1 ORVEX_STEP_CLOCK=1 ORVEX_SCRIPT="$script" ORVEX_END="$end" \
        ORVEX_SOUNDS="$work/sounds-$trips.txt" exec "$program") >/dev/null 2>&1 &
    pid=$!
    hwm=0
    stack=0
    # Both figures only grow; the last reading before the end is the sitting's.
    while [ -r "/proc/$pid/status" ]; do
        read_hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        read_stack=$(awk '/^VmStk:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        [ -n "$read_hwm" ] && hwm=$read_hwm
        [ -n "$read_stack" ] && stack=$read_stack
        sleep 0.2
    done
    status=0
    wait $pid || status=$?
    menu=$(awk -v q="$quit" '$1 > q && $2 == "music" && $3 ~ /main_menu/ { print $1 - q; exit }' \
        "$work/sounds-$trips.txt")
    [ "$status" -eq 0 ] || menu="(exit $status)"
    printf '%-12s %14s %12s %22s\n' "$trips" "$hwm" "$stack" "${menu:-never}"
done
