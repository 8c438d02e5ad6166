#!/usr/bin/env bash
# Builds and runs every test, warnings as errors, one workflow preset a tree:
# the debug build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, again built by clang against libc++, the
# statically linked release build (with bench/), and both Windows builds under
# wine: x86_64, and the 32-bit i686 one through tests/wine/i686.sh, by both of
# its routes where this kernel runs 32-bit programs. Each Windows build is
# also run in a console window of its own on a virtual X display; ctest
# reports that test skipped where the wine cannot open a window (the emulated
# 32-bit one without the machine's i386 X11 libraries), and the record of
# the tested program names it.
#
#   scripts/test.sh             all six trees
#   scripts/test.sh TREE...     those trees only: dev asan clang release-test
#                               windows-x64 windows-x86
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

all=(dev asan clang release-test windows-x64 windows-x86)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=("${all[@]}")
for tree in "${trees[@]}"; do
    one_of "$tree" "${all[@]}" || die "no tree '$tree'; the trees: ${all[*]}"
done

scripts/deps.sh build tests clang mingw wine
parallel_jobs

# tests/wine/i686.sh runs the i686 build by one of two routes: Debian's own
# 32-bit wine where this kernel runs 32-bit programs (the native route), or
# the same wine under qemu-user's emulation, fetched into the cache once (the
# emulated route). Where the kernel runs 32-bit programs, the Windows tests
# run by the emulated route too, so that neither route breaks unseen.
#
# Every process this run starts carries PWGEN_TEST_RUN in its environment;
# at the end, the wine servers and wine's background processes that carry
# this run's mark are stopped, and nothing that another run started.
PWGEN_TEST_RUN=$$.$(date +%s%N)
export PWGEN_TEST_RUN
# The ids of this run's processes but the search's own (its grep without
# the mark).
ours() {
    env -u PWGEN_TEST_RUN grep -lzxF "PWGEN_TEST_RUN=$PWGEN_TEST_RUN" /proc/[0-9]*/environ 2>/dev/null |
        sed 's|^/proc/\([0-9]*\)/environ$|\1|' || true
}
stop_ours() {
    local pids tries=50
    pids=$(ours)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086 # one process id a word
    kill -TERM $pids 2>/dev/null || true
    while [ -n "$(ours)" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    pids=$(ours)
    # shellcheck disable=SC2086 # one process id a word
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
}
trap stop_ours EXIT
if sh tests/wine/i386-probe.sh; then
    native=yes
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    scripts/deps.sh wine32:i386
else
    native=no
    echo "note: this kernel cannot run 32-bit programs, so the native route (Debian's 32-bit wine) cannot run here; the emulated route runs the i686 tests"
fi

# Once every test of a tree has passed, the program they ran is recorded
# (record_tested, scripts/lib.sh), with each test ctest did not run: skipped
# (the test said so), disabled, or not run for another reason. These are read
# from the JUnit file the test preset has ctest write (outputJUnitFile), where
# each test case carries its status. release.sh and check.sh hold what ships
# against the record and name what did not run.
junit_not_run() {
    python3 - "$1" "$2" <<'PY'
import sys
import xml.etree.ElementTree as ET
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
    print(f"{case.get('name')} ({why}{route})")
PY
}
for tree in "${trees[@]}"; do
    echo "== $tree"
    rm -f "$(tested_record "$tree")" "build/$tree"/ctest-results*.xml
    # Linked again, as release.sh links it.
    relink "$tree"
    cmake --workflow --preset "$tree" || fail "build/$tree: a step of its workflow failed (its output is above)"
    record=$(junit_not_run "build/$tree/ctest-results.xml" "")
    if [ "$tree" = windows-x86 ] && [ "$native" = yes ]; then
        echo "== windows-x86, emulated route: the Windows tests"
        ctest --preset windows-x86-emulated || fail "build/windows-x86: a Windows test failed by the emulated route (ctest's output is above)"
        record+=$'\n'$(junit_not_run "build/$tree/ctest-results-emulated.xml" ", emulated route")
    fi
    record_tested "$tree" <<<"$record"
done
