# shellcheck shell=sh
# What the shell tests share. A test in tests/linux or tests/windows sources
# it so (one in bench names ../tests/lib.sh):
#     # shellcheck source=tests/lib.sh
#     . "$(dirname "$0")/../lib.sh"
# It offers:
#   make_tmp        makes the private folder $tmp, removed when the script
#                   exits. A script with more to clean up sets its own EXIT
#                   trap afterwards, which removes $tmp too.
#   fail MESSAGE    prints "FAIL: MESSAGE", then each file named in
#                   $show_files (names in $tmp) that is not empty, under a
#                   line "--- <name>:", as od -c shows its start or as the
#                   command in $show_with shows it (cat, say), all on
#                   standard error as scripts/lib.sh's fail; exits 1.
#   password_line   the start of the program's password line.
#   cr              a carriage return.
#   password_of     the password on the password line of a run's output
#                   read from standard input, without a CR that ends it.
#   linux_run HOST FAKETIME SECOND
#                   runs the Linux build HOST with libfaketime (FAKETIME) setting
#                   its clock to SECOND: its output and status.
#   linux_password HOST FAKETIME SECOND
#                   the password HOST prints at SECOND.
#   password_second HOST FAKETIME PASSWORD FIRST LAST
#                   checks PASSWORD's form (6 to 16 letters and digits, 3 of
#                   them digits) and prints the second from FIRST to LAST
#                   whose Linux password it is, or prints why there is none
#                   and returns 1.

# A sed pattern too: it holds nothing sed reads as special.
password_line='Your password is: '
cr=$(printf '\r')

make_tmp() {
    tmp=$(mktemp -d) || { echo "FAIL: mktemp -d made no folder"; exit 1; }
    trap 'rm -rf "$tmp"' EXIT
    # sh runs the EXIT trap on exit, not when a signal ends it.
    trap 'exit 130' INT
    trap 'exit 129' HUP
    trap 'exit 143' TERM
}

# The start of a file, every byte visible.
bytes() {
    od -c "$1" | head -20
}

fail() {
    {
        printf 'FAIL: %s\n' "$*"
        for f in ${show_files-}; do
            [ -s "$tmp/$f" ] || continue
            echo "--- $f:"
            "${show_with-bytes}" "$tmp/$f"
        done
    } >&2
    exit 1
}

# The Windows runs end their lines in CR LF.
password_of() {
    sed -n "s/^$password_line//p" | sed "s/$cr\$//"
}

linux_run() {
    LD_PRELOAD=$2 FAKETIME_FMT=%s FAKETIME=$3 "$1" </dev/null
}

linux_password() {
    linux_run "$@" | password_of
}

# Its body is a subshell: its variables stay its own, and exit ends only it.
password_second() (
    printf '%s' "$3" | grep -Eq '^[A-Za-z0-9]{6,16}$' || {
        echo "password '$3' is not 6-16 letters and digits"
        exit 1
    }
    digits=$(printf '%s' "$3" | tr -cd 0-9 | wc -c)
    [ "$digits" -eq 3 ] || {
        echo "password '$3' has $digits digits, expected 3"
        exit 1
    }
    at=$4
    while [ "$at" -le "$5" ]; do
        if [ "$(linux_password "$1" "$2" "$at")" = "$3" ]; then
            echo "$at"
            exit 0
        fi
        at=$((at + 1))
    done
    echo "password '$3' is not the Linux build's for any second from $4 to $5"
    exit 1
)
