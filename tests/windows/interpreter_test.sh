#!/bin/sh
# The Windows program hands "pause" to the interpreter that system() starts,
# exactly once, after all five lines stand, and keeps its own status when the
# interpreter fails. A fake interpreter (fake_interpreter.exe) records its
# command line and a snapshot of the program's redirected output, then
# returns 7.
#
# msvcrt's system() runs the program named by the environment variable
# COMSPEC. Set in the Unix environment it does not reach a Windows program
# under wine, so it is set inside wine's cmd, which then starts the program.
#
# Usage: interpreter_test.sh <wine launcher> <password-generator.exe> <fake_interpreter.exe>
set -u
wine=$1
exe=$2
fake=$3
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../lib.sh"
make_tmp
show_files='out.txt calls.txt snapshot.txt err'

# wine's drive Z: is the Unix root.
windows_path() {
    printf 'Z:%s' "$1" | sed 's,/,\\,g'
}

cp "$fake" "$tmp/fake.exe"
fake_path=$(windows_path "$tmp/fake.exe")

# cmd runs the program from its own folder, by its bare name: a path with a
# space (a clone in "My Projects") would split in cmd's command line.
(cd "$(dirname "$exe")" && "$wine" cmd /c "set COMSPEC=$fake_path&& ${exe##*/}") \
    </dev/null >"$tmp/out.txt" 2>"$tmp/err"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0 although the interpreter returned 7"

[ -f "$tmp/calls.txt" ] || fail "the interpreter was never called"
[ "$(cat "$tmp/calls.txt")" = "$fake_path /c pause" ] ||
    fail "the interpreter was not called exactly once as '$fake_path /c pause'"

# The snapshot is the whole output: all five lines stood before the
# interpreter started, and nothing was written after it.
lines=$(grep -c "$cr\$" "$tmp/snapshot.txt")
[ "$lines" -eq 5 ] || fail "the interpreter saw $lines lines, expected 5"
sed -n 5p "$tmp/snapshot.txt" | grep -q "^${password_line}[A-Za-z0-9]*$cr\$" ||
    fail "the fifth line the interpreter saw is not the password line"
cmp -s "$tmp/snapshot.txt" "$tmp/out.txt" || fail "output changed after the interpreter was called"

# printf, not echo: dash's echo reads the path's backslashes as escapes.
printf "ok: '%s /c pause' once, after the five lines; status 0\n" "$fake_path"
