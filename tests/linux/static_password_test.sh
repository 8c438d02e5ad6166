#!/bin/sh
# The statically linked release binary, whose clock libfaketime cannot set
# (LD_PRELOAD does not reach a static program), run as it is shipped: it must
# end with status 0 and print the very password its dynamically linked twin
# prints, under libfaketime, for one of the whole seconds from just before its
# start to just after its end.
# Usage: static_password_test.sh <static password-generator>
#            <dynamic password-generator> <libfaketime.so.1> <clock_seconds>
set -eu
[ $# -eq 4 ] || {
    echo "usage: $0 <static program> <dynamic program> <libfaketime.so.1> <clock_seconds>"
    exit 2
}
program=$1
twin=$2
faketime=$3
clock=$4
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp
show_files='out err'

# The window is read from the clock the program reads, time(), by
# clock_seconds. Not from `date`: time() lags its precise clock until the
# kernel's next timer tick (docs/security.md), and a run that reads time()
# within that lag after a turn prints the password of the second before.
# And from the kernel's clock: not through a libfaketime the caller may have
# preloaded.
now() {
    seconds=$(env -u LD_PRELOAD "$clock") || return 1
    case $seconds in
    '' | *[!0-9]*) return 1 ;;
    esac
    echo "$seconds"
}
before=$(now) || fail "$clock did not print the clock's seconds"
status=0
"$program" </dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
after=$(now) || fail "$clock did not print the clock's seconds"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
pw=$(password_of <"$tmp/out")
[ -n "$pw" ] || fail "no line '$password_line...'"
second=$(password_second "$twin" "$faketime" "$pw" "$before" "$after") ||
    fail "$second"
echo "ok: $pw, the password of second $second (run from $before to $after)"
