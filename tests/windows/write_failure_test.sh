#!/bin/sh
# The Windows program under wine with a standard output the password cannot
# be written to: it must exit with status 1 and say so on standard error,
# one line ending in CR LF (text mode), and nothing else there.
# Usage: write_failure_test.sh <wine launcher> <password-generator.exe> <redirection>
# The redirection is one of tests/write_failures.txt, in the shell's syntax
# (">/dev/full", "1</dev/null").
set -u
# shellcheck disable=SC2034 # both are used in the eval below
wine=$1 exe=$2
redirect=$3
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp

# eval: the redirection is shell syntax, taken from the table as written.
eval "\"\$wine\" \"\$exe\" $redirect 2>\"\$tmp/err\" </dev/null"
status=$?

expected="password-generator: cannot write the password to standard output$(printf '\r')"
show_files=err
if [ "$status" -ne 1 ] || [ "$(cat "$tmp/err")" != "$expected" ] || [ "$(wc -l <"$tmp/err")" -ne 1 ]; then
    fail "with standard output $redirect, expected status 1 and on standard error the one line '${expected%?}' ending in CR LF; got status $status and the standard error below (none when nothing follows)"
fi
echo "ok: with standard output $redirect, status 1 and the message on standard error"
