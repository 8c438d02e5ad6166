#!/bin/sh
# The statically linked release binary, whose clock libfaketime cannot set
# (LD_PRELOAD does not reach a static program), run as it is shipped: it must
# end with status 0 and print the very password its dynamically linked twin
# prints, under libfaketime, for one of the whole seconds from just before its
# start to just after its end.
# Usage: static_password_test.sh <static password-generator>
#            <dynamic password-generator> <libfaketime.so.1>
set -u
program=$1
twin=$2
faketime=$3
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

fail() {
    printf 'FAIL: %s\n' "$*"
    echo "--- standard output:"
    cat "$tmp/out"
    exit 1
}

# The window is read from the kernel's clock, as the static program reads
# it: not through a libfaketime the caller may have preloaded.
now() { env -u LD_PRELOAD date +%s; }
before=$(now)
"$program" </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
after=$(now)
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
pw=$(sed -n 's/^Your password is: //p' "$tmp/out")
[ -n "$pw" ] || fail "no line 'Your password is: ...'"
second=$(sh "$(dirname "$0")/password_second.sh" "$twin" "$faketime" "$pw" "$before" "$after") ||
    fail "$second"
echo "ok: $pw, the password of second $second (run from $before to $after)"
