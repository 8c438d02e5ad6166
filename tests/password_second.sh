#!/bin/sh
# Checks a password a Windows run printed against the Linux build: it must be
# 6 to 16 letters and digits, exactly three of them digits, and the very
# password the Linux build prints, under libfaketime, for one of the whole
# seconds from <first> to <last>. Prints that second, or why there is none
# (and exits 1).
# Usage: password_second.sh <Linux password-generator> <libfaketime.so.1>
#                           <password> <first> <last>
set -u
host=$1
faketime=$2
pw=$3
second=$4
last=$5

printf '%s' "$pw" | grep -Eq '^[A-Za-z0-9]{6,16}$' || {
    echo "password '$pw' is not 6-16 letters and digits"
    exit 1
}
digits=$(printf '%s' "$pw" | tr -cd 0-9 | wc -c)
[ "$digits" -eq 3 ] || {
    echo "password '$pw' has $digits digits, expected 3"
    exit 1
}
while [ "$second" -le "$last" ]; do
    linux=$(LD_PRELOAD=$faketime FAKETIME_FMT=%s FAKETIME=$second "$host" </dev/null |
        sed -n 's/^Your password is: //p')
    if [ "$linux" = "$pw" ]; then
        echo "$second"
        exit 0
    fi
    second=$((second + 1))
done
echo "password '$pw' is not the Linux build's for any second from $4 to $last"
exit 1
