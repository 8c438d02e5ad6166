#!/bin/sh
# The replay prints, for a clock second, the password the program prints when
# its clock reads that second: the seconds 0 and 1, the last of 32 bits, and
# the first past them, where only the low 32 bits seed.
# Usage: replay_test.sh <replay> <dynamically linked password-generator> <libfaketime.so.1>
set -u
replay=$1
program=$2
faketime=$3
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"

status=0
for second in 0 1 4294967295 4294967296; do
    expected=$(linux_password "$program" "$faketime" "$second")
    got=$("$replay" --show "$second")
    if [ -z "$expected" ] || [ "$got" != "$expected" ]; then
        echo "FAIL: second $second: the replay prints '$got', the program '$expected'"
        status=1
    else
        echo "ok: second $second: $got"
    fi
done
exit "$status"
