#!/bin/sh
# The Windows program under wine with its clock set past 32 bits of seconds:
# it must print the very password the Linux build prints, under libfaketime,
# for the same second, as the seed is the clock's low 32 bits on every build.
#
# The clock is set by the preload given: libfaketime for the 64-bit wine;
# for Debian's 32-bit wine, which reads the clock through glibc's
# __clock_gettime64 (not replaced by libfaketime 0.9.10), fixed_clock.c's
# library, chosen by the dynamic linker's $LIB (tests/windows/CMakeLists.txt).
#
# Usage: clock_test.sh <wine launcher> <password-generator.exe>
#            <Linux password-generator> <libfaketime.so.1> <preload> <second>
set -u
wine=$1
exe=$2
host=$3
faketime=$4
preload=$5
second=$6
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp
show_files='out err'
utc=$(date -u -d "@$second" +%Y-%m-%dT%H:%M:%SZ)

# The dynamic linker splits LD_PRELOAD at spaces: a preload in a folder whose
# path has one (a clone in "My Projects") is named through a link in the
# temporary folder. The part from "/$LIB/" on stays for the linker to fill.
case $preload in
*' '*)
    case $tmp in *' '*) fail "the preload's path and the temporary folder $tmp both hold a space" ;; esac
    # shellcheck disable=SC2016 # $LIB is the dynamic linker's, not ours
    base=${preload%%/\$LIB/*}
    ln -s "$base" "$tmp/preload"
    preload=$tmp/preload${preload#"$base"}
    ;;
esac

# wine's server and its background processes serve every run in the prefix,
# other tests' too. A run on the real clock first makes sure that they are
# up, so that the faked clock below reaches only this run's own processes;
# the server is never faked, should it start anyway.
"$wine" "$exe" </dev/null >/dev/null 2>&1

before=$(date +%s)
LD_PRELOAD=$preload FAKETIME_FMT=%s FAKETIME=$second FAKETIME_DONT_FAKE_MONOTONIC=1 \
    FAKETIME_SKIP_CMDS=wineserver,wineserver32,wineserver64,qemu-i386 \
    "$wine" "$exe" </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
after=$(date +%s)
[ "$status" -eq 0 ] || fail "exit status $status at second $second ($utc), expected 0"
windows=$(password_of <"$tmp/out")

linux=$(linux_password "$host" "$faketime" "$second")
[ -n "$linux" ] || fail "the Linux build printed no password for second $second"

if [ "$windows" = "$linux" ]; then
    echo "ok: $windows at second $second ($utc), as the Linux build"
    exit 0
fi
if real=$(password_second "$host" "$faketime" "$windows" "$before" "$after"); then
    fail "the clock faked to second $second ($utc) did not reach this wine: the program printed $windows, the password of second $real of the real clock"
fi
fail "password '$windows' at second $second ($utc); the Linux build's is '$linux'"
