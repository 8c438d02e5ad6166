#!/bin/sh
# The Windows program under wine, seen from the outside, byte for byte:
# status 0, nothing on standard error, and on standard output exactly what
# the Linux build prints for the same clock second, each line ended by CR LF
# (text mode on a redirected stdout), followed by exactly what cmd's "pause"
# prints on its own. With standard input at end-of-file, cmd's pause returns
# at once.
#
# The second is found by trying, under libfaketime, the whole seconds from
# just before the start to just after the end of the Windows run: wine's
# clock is the host's, and the same second must give the same password on
# both platforms.
# Usage: dialogue_test.sh <wine launcher> <password-generator.exe>
#                         <Linux password-generator> <libfaketime.so.1>
set -u
wine=$1
exe=$2
host=$3
faketime=$4
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp
show_files='out err expected'

# date, not time(): wine's time() reads the precise clock, or, on a kernel
# whose coarse clock moves every millisecond, that one, which lags it by less
# than that millisecond, and is read only once wine has started the program.
before=$(date +%s)
"$wine" "$exe" ignored arguments </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
after=$(date +%s)
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ ! -s "$tmp/err" ] || fail "standard error is not empty after a successful run"

pw=$(password_of <"$tmp/out")
second=$(password_second "$host" "$faketime" "$pw" "$before" "$after") ||
    fail "$second"

linux_run "$host" "$faketime" "$second" >"$tmp/linux" ||
    fail "the Linux build failed at second $second"
sed "s/\$/$cr/" "$tmp/linux" >"$tmp/expected"
"$wine" cmd /c pause </dev/null >>"$tmp/expected" 2>/dev/null
cmp "$tmp/expected" "$tmp/out" ||
    fail "standard output is not the Linux build's at second $second in CR LF lines, then cmd's pause prompt"
echo "ok: $pw, the password of second $second (run from $before to $after), then only the pause prompt"
