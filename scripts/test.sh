#!/usr/bin/env bash
# Builds and runs every test, warnings as errors, by the workflow preset of
# each tree: the debug build, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, again by clang against libc++, the statically
# linked release build (with bench/), and both Windows builds under wine
# (tests/wine/), the 32-bit one by both routes where this kernel runs 32-bit
# programs.
#
#   scripts/test.sh             every tree: each workflow preset with a test step
#   scripts/test.sh TREE...     those trees only (dev, windows-x64, ...)
#
# It runs in a clean environment (rerun_in_clean_env, scripts/lib.sh); each
# tree is configured afresh from its preset and its tests listed again.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
rerun_in_clean_env "$@"

scripts/deps.sh build tests clang mingw wine rebuild

all=$(workflows test | cut -d' ' -f1)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || mapfile -t trees <<<"$all"
for tree in "${trees[@]}"; do
    grep -qxF -e "$tree" <<<"$all" || die "no tree '$tree'; the trees: ${all//$'\n'/ }"
done

# Every process this run starts carries PWGEN_TEST_RUN in its environment.
# Runs that share the wine cache (one HOME) share its wine servers too, so
# each holds a shared lock on the cache's runs.lock while it lasts; the last
# to end, which can take it alone, stops the wine processes any run left in
# the cache (those with the mark and a wine prefix there).
PWGEN_TEST_RUN=$$.$(date +%s%N)
export PWGEN_TEST_RUN
cache=$(. tests/wine/env.sh && printf '%s\n' "$pwgen_wine_cache")
mkdir -p "$cache"
exec 8>>"$cache/runs.lock"
flock -s 8
# The ids of the processes that runs left in the cache: two greps over
# every process's environment, which take a moment however busy the machine.
leftovers() {
    local files
    # grep's status is 2 when a process ends before it reads its environment.
    files=$(grep -lzF "WINEPREFIX=$cache/" /proc/[0-9]*/environ 2>/dev/null || true)
    [ -n "$files" ] || return 0
    # shellcheck disable=SC2086 # one path a word
    grep -lz '^PWGEN_TEST_RUN=' $files 2>/dev/null | sed 's|^/proc/||; s|/environ$||' || true
}
# TERM, up to 5 s for them to end, then KILL for what is left.
stop_leftovers() {
    local pids tries=50
    flock -xn 8 || return 0
    pids=$(leftovers)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086 # one process id a word
    kill -TERM $pids 2>/dev/null || true
    while [ -n "$(leftovers)" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    pids=$(leftovers)
    # shellcheck disable=SC2086 # one process id a word
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
}
# The wine readying below, in a process group of its own, goes too.
readying=
trap '[ -z "$readying" ] || kill -TERM -- "-$readying" 2>/dev/null; stop_leftovers' EXIT
# The i686 tests run by Debian's 32-bit wine where this kernel runs 32-bit
# programs (the native route), and everywhere by the same wine under qemu's
# emulation (the emulated route), so that neither route breaks unseen.
if sh tests/wine/i386-probe.sh; then
    native=yes
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    scripts/deps.sh wine32:i386
else
    native=no
    echo "note: this kernel cannot run 32-bit programs, so the native route (Debian's 32-bit wine) cannot run here; the emulated route runs the i686 tests"
fi

# Once every test of a tree has passed, the program they ran is recorded in
# build/TREE/tested-program.txt, which check.sh holds what ships against: its
# sum, then a line "not run: <test> (<why>)" for each test ctest did not run
# (skipped, disabled, or ctest's own reason), as the JUnit file the test
# preset has ctest write (outputJUnitFile) gives each test's status.
junit_not_run() {
    [ -f "$1" ] || fail "ctest wrote no $1: the tests did not all run"
    python3 - "$1" "$2" <<'PY'
import signal, sys
import xml.etree.ElementTree as ET
signal.signal(signal.SIGINT, signal.SIG_DFL)  # Ctrl-C ends it without a traceback
results, route = sys.argv[1:]
for case in ET.parse(results).getroot().iter("testcase"):
    status = case.get("status")
    if status == "run":
        continue
    # A test that skipped itself has the message SKIP_RETURN_CODE=...; any
    # other says why ctest did not start it ("Unable to find executable").
    skipped = case.find("skipped")
    message = "" if skipped is None else skipped.get("message", "")
    if status == "disabled":
        why = "disabled"
    elif message.startswith("SKIP_") or not message:
        why = "skipped"
    else:
        why = message
    print(f"not run: {case.get('name')} ({why}{route})")
PY
}
# The first program a launcher runs makes its wine prefix in the cache, and
# the i686 one the emulated wine: slow the first time, which inside ctest
# would pass without a word. ready_wine TREE... runs wine's cmd
# once by each route of each Windows tree's launcher: here, beside the
# builds of the trees before the Windows ones, then again as each Windows
# tree starts, so that its tests find a wine server running.
ready_wine() {
    local tree launcher emulated
    for tree; do
        [[ $tree == windows-* ]] || continue
        launcher=tests/wine/x86_64.sh
        [ "$tree" = windows-x64 ] || launcher=tests/wine/i686.sh
        for emulated in 0 1; do
            [ "$emulated" = 0 ] || [[ $tree == windows-x86 && $native == yes ]] || continue
            PWGEN_I686_EMULATED=$emulated timeout --foreground -k 10 300 sh "$launcher" cmd /c exit 0 </dev/null ||
                { echo "$launcher could not run wine's cmd"; return 1; }
        done
    done
}
if [[ " ${trees[*]}" == *" windows-"* ]]; then
    echo "== readying wine in $cache, beside the builds (slow the first time)"
    mkdir -p build
    set -m
    ready_wine "${trees[@]}" >build/wine-ready.log 2>&1 8>&- &
    readying=$!
    set +m
fi
for tree in "${trees[@]}"; do
    echo "== $tree"
    # A CTestCustom file in the tree could leave tests out of the run
    # (CTEST_CUSTOM_TESTS_IGNORE) whose record says the suite passed; the
    # project writes none.
    rm -f "build/$tree/tested-program.txt" "build/$tree"/ctest-results*.xml "build/$tree"/CTestCustom.{cmake,ctest}
    if [[ $tree == windows-* ]]; then
        echo "== $tree: waiting for wine to be ready"
        [ -z "$readying" ] || wait "$readying" || { cat build/wine-ready.log >&2; fail "wine could not be made ready in $cache (its output is above)"; }
        readying=
        ready_wine "$tree" 8>&- || fail "wine could not be made ready in $cache (its output is above)"
    fi
    # Linked again, against the libraries installed now; the tests listed
    # again; configured afresh from the preset alone.
    relink "$tree"
    find "build/$tree" -name '*\[[0-9]*\]_tests.cmake' -delete 2>/dev/null || true
    cmake --workflow --preset "$tree" --fresh 8>&- || fail "build/$tree: a step of its workflow failed (its output is above)"
    program=$(built_program "$tree")
    sum=$(sha256sum <"$program")
    record=$(printf '%s  %s\n' "${sum%% *}" "$program" &&
        junit_not_run "build/$tree/ctest-results.xml" "")
    if [ "$tree" = windows-x86 ] && [ "$native" = yes ]; then
        echo "== windows-x86, emulated route: the Windows tests"
        ctest --preset windows-x86-emulated 8>&- || fail "build/windows-x86: a Windows test failed by the emulated route (ctest's output is above)"
        record+=$'\n'$(junit_not_run "build/$tree/ctest-results-emulated.xml" ", emulated route")
    fi
    # Whole or not at all.
    printf '%s\n' "$record" | sed '/^$/d' >"build/$tree/tested-program.txt.new"
    mv "build/$tree/tested-program.txt"{.new,}
done
