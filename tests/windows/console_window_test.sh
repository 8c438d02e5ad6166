#!/bin/sh
# The Windows program as a user meets it who double-clicks it: on a private
# virtual X display, `start /unix` (the route Explorer takes: a new console
# window) starts it under wine. Checks that
#  - one window appears, titled with the program's Windows path;
#  - its console shows exactly the five lines the Linux build prints, under
#    libfaketime, for one of the whole seconds from just before the start
#    until it was read, then cmd's pause prompt, read from the console's
#    screen buffer by console_screen.exe;
#  - the window and the program are still there seconds later, at the prompt;
#  - one key press closes the window and the program ends with status 0.
# A screenshot of the open window is kept for a person to look at.
# Where the launcher's wine cannot open a window at all (the emulated 32-bit
# wine, where the machine has no i386 X11 libraries), the test is skipped:
# exit status 77.
#
# Usage: console_window_test.sh <password-generator.exe> <console_screen.exe>
#            <screenshot.png> <Linux password-generator> <libfaketime.so.1>
#            <wine launcher> [its arguments]
# The launcher is one of tests/wine/, which sets wine up (tests/wine/env.sh);
# it is handed Windows programs (start, winepath, the two .exe files) and
# their arguments.
set -u
[ $# -ge 6 ] || {
    echo "usage: $0 <program.exe> <console_screen.exe> <shot.png> <Linux program> <libfaketime> <wine launcher>"
    exit 2
}
exe=$1
screen=$2
shot=$3
host=$4
faketime=$5
shift 5
# "$@" is now the wine launcher.

for tool in Xvfb xdotool import timeout; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp
# A wine prefix of this test's own (tests/wine/env.sh): its wine server, and
# with it the desktop that the window opens on, serve no other test or run.
# shellcheck source=tests/wine/env.sh
. "$(dirname "$0")/../wine/env.sh"
PWGEN_WINE_OWN_PREFIX=$tmp/prefix
export PWGEN_WINE_OWN_PREFIX
xvfb_pid=
start_pid=

# Unix process ids of the processes in that prefix, wine's own among them.
in_prefix() {
    grep -lazxF "WINEPREFIX=$PWGEN_WINE_OWN_PREFIX" /proc/[0-9]*/environ 2>/dev/null |
        sed 's|^/proc/||; s|/environ$||'
}

# Those of start.exe, the program, its console and cmd.
our_processes() {
    for pid in $(in_prefix); do
        case $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") in
        *start.exe* | *conhost.exe* | *cmd.exe* | *"${exe##*/}"* | *"${screen##*/}"*)
            echo "$pid"
            ;;
        esac
    done
}

cleanup() {
    for pid in $(in_prefix); do
        kill -KILL "$pid" 2>/dev/null
    done
    [ -n "$start_pid" ] && kill -KILL "$start_pid" 2>/dev/null
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    pwgen_remove_server_folders "$PWGEN_WINE_OWN_PREFIX"
    rm -rf "$tmp"
}
# In the place of make_tmp's, as it removes $tmp too.
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

show_files='screen screen-later screen.err winepath.err start.err import.err key.err xvfb.log'
show_with='cat'

# Polls the command given until it succeeds, for up to $1 tenths of a second.
poll() {
    tenths=$1
    shift
    while ! "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

# A virtual X display of our own: Xvfb picks a free display number and
# writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" \
    >"$tmp/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
display_ready() { [ -s "$tmp/display" ]; }
poll 100 display_ready || fail "Xvfb did not start"
DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
# The launchers give wine no display but the one named here (tests/wine/env.sh).
PWGEN_WINE_DISPLAY=$DISPLAY
export DISPLAY PWGEN_WINE_DISPLAY

title=$(timeout -k 5 120 "$@" winepath -w "$exe" 2>"$tmp/winepath.err" </dev/null | tr -d '\r') ||
    fail "winepath failed"
[ -n "$title" ] || fail "winepath gave no Windows path for $exe"

# A wine that cannot open a window cannot run this test; nor could one whose
# desktop a process without a display opened, but in this test's prefix every
# process has its display.
status=0
timeout -k 5 120 "$@" "$screen" --window </dev/null 2>"$tmp/screen.err" || status=$?
case $status in
0) ;;
3)
    echo "SKIP: this wine cannot open a window (it has no display driver): $*"
    exit 77
    ;;
*) fail "console_screen --window ended with status $status" ;;
esac

# Double-clicked: a new console window. start /wait returns the program's
# exit status once it has ended.
before=$(date +%s)
"$@" start /wait /unix "$exe" </dev/null >/dev/null 2>"$tmp/start.err" &
start_pid=$!

# cmd's pause prompt, as this wine's cmd prints it: its words are wine's, not
# Windows' own, and may change from one wine to the next.
prompt=$("$@" cmd /c pause </dev/null 2>/dev/null | tr -d '\r')
[ -n "$prompt" ] || fail "this wine's cmd /c pause printed no prompt"
timeout -k 5 120 "$@" "$screen" "${exe##*/}" "$prompt" 60 </dev/null >"$tmp/screen" \
    2>>"$tmp/screen.err" ||
    fail "the pause prompt '$prompt' (what this wine's cmd /c pause prints) did not appear in the program's console"
after=$(date +%s)

window_found() {
    windows=$(xdotool search --onlyvisible --name 'password-generator' 2>/dev/null)
    [ -n "$windows" ]
}
poll 300 window_found || fail "no visible window titled password-generator appeared"
[ "$(printf '%s\n' "$windows" | wc -l)" -eq 1 ] || fail "more than one window: $windows"
window=$windows
[ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ] ||
    fail "window title '$(xdotool getwindowname "$window" 2>/dev/null)', expected '$title'"

# The screen: the five lines the Linux build prints for the same second,
# then the prompt with the cursor after it.
pw=$(sed -n 5p "$tmp/screen" | password_of)
second=$(password_second "$host" "$faketime" "$pw" "$before" "$after") ||
    fail "$second"
linux=$(linux_run "$host" "$faketime" "$second") ||
    fail "the Linux build failed at second $second"
[ "$(cat "$tmp/screen")" = "$linux
$prompt" ] || fail "the console does not show the Linux build's five lines of second $second, then the prompt"

# Seconds later the window still stands at the prompt and the program waits.
sleep 3
kill -0 "$start_pid" 2>/dev/null || fail "the program ended without a key press"
xdotool getwindowname "$window" >/dev/null 2>&1 || fail "the window closed without a key press"
timeout -k 5 60 "$@" "$screen" "${exe##*/}" "$prompt" 10 </dev/null >"$tmp/screen-later" \
    2>>"$tmp/screen.err" ||
    fail "the console no longer shows the prompt"
cmp -s "$tmp/screen" "$tmp/screen-later" || fail "the console changed while it waited"
import -window root "$shot" 2>"$tmp/import.err" || fail "no screenshot"

# One key closes the window; the program then ends, with status 0. The
# window may be gone before the key comes up again: the release may miss it.
xdotool keydown --window "$window" space 2>"$tmp/key.err" || fail "xdotool could not press a key"
xdotool keyup --window "$window" space 2>/dev/null
start_ended() { ! kill -0 "$start_pid" 2>/dev/null; }
poll 200 start_ended || fail "the program did not end after a key press"
wait "$start_pid"
status=$?
start_pid=
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
window_gone() { ! xdotool getwindowname "$window" >/dev/null 2>&1; }
poll 100 window_gone || fail "the window stayed open after the program ended"
none_left() { [ -z "$(our_processes)" ]; }
poll 100 none_left || fail "processes left behind: $(our_processes)"

printf 'ok: %s (second %s) in a window titled %s, closed by one key; screenshot %s\n' \
    "$pw" "$second" "$title" "$shot"
