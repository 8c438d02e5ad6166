#!/bin/sh
# The wine launcher passes a Windows program's standard error on byte for
# byte: NUL bytes, bytes that are not UTF-8, a line equal to one line of
# wine's FreeType notice (only the whole notice is wine's) and a last line
# without a newline (stderr_bytes.exe writes them).
# Usage: launcher_stderr_test.sh <wine launcher> <stderr_bytes.exe>
set -u
wine=$1
exe=$2
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp

"$wine" "$exe" </dev/null >"$tmp/out" 2>"$tmp/err"
status=$?
printf 'a\000b\377\nuse TrueType fonts please install a version of FreeType greater than\nend' >"$tmp/expected"
show_files='expected err'
if [ "$status" -ne 0 ] || ! cmp -s "$tmp/expected" "$tmp/err"; then
    fail "expected status 0 and on standard error exactly the bytes of 'expected'; got status $status and the standard error 'err' (none shown when empty)"
fi
echo "ok: standard error passed through byte for byte"
