#!/usr/bin/env bash
# Rebuilds a release from the commit its record names, in a fresh clone, and
# compares it with the release file by file.
#
#   scripts/rebuild.sh FOLDER
#
# FOLDER holds a release's files, its SHA256SUMS (clearsigned or not) and its
# record, password-generator_<version>_<arch>.buildinfo. Run it from a clone
# that has the recorded commit, on the Debian release and architecture that
# made the release (another gives other bytes), as root or as a user who may
# use sudo: it installs the packages it lacks. The full accounts and the
# rebuilt release go to build/rebuild-report.
#
# Nothing of FOLDER is trusted: a name or value not of its form (a file
# name, a sum, the record's fields) is refused, naming it, before anything
# is built, and none reaches the shell as code; files SHA256SUMS does not
# list are named, not checked. It runs in the clean environment
# (scripts/lib.sh), so the caller's git variables reach no repository.
#
# Exit status: 0 when every file of SHA256SUMS, and SHA256SUMS, came out
# identical; 1 when one differs, and only then; 2 when the release cannot be
# checked.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
. scripts/lib.sh
[ $# -eq 1 ] || die "usage: scripts/rebuild.sh FOLDER (a release's files, SHA256SUMS and its .buildinfo)"
folder=$(cd "$here" && cd -- "$1" 2>/dev/null && pwd) || die "$1 is not a folder"
rerun_in_clean_env "$folder"

# Status 1 is the verdict "a file differs" alone: any other failure is 2.
verdict=
work=
trap 'status=$?
[ -z "$work" ] || rm -rf "$work"
if [ "$status" -eq 1 ] && [ "$verdict" != differ ]; then
    echo "rebuild.sh: stopped by a failure (its output, if any, is above)" >&2
    status=2
fi
exit "$status"' EXIT
own_repository

files=$(release_files "$folder")
mapfile -t files <<<"$files"
records=()
for file in "${files[@]}"; do
    [[ -f $folder/$file && ! -L $folder/$file ]] ||
        die "$file, which $folder/SHA256SUMS lists, is missing there or not a regular file"
    [[ $file != *.buildinfo ]] || records+=("$file")
done
[ ${#records[@]} -eq 1 ] || die "$folder/SHA256SUMS lists ${#records[@]} build records (*.buildinfo), not one: ${records[*]}"
record=$folder/${records[0]}
# Files of the folder that SHA256SUMS does not list, their names as ls -b
# escapes them: named, not checked.
# shellcheck disable=SC2010 # ls -b gives each name one line of its own
unlisted=$(cd "$folder" && { LC_ALL=C ls -Ab | grep -vxF -e SHA256SUMS "${files[@]/#/-e}" | head -n 10 || true; })
[ -z "$unlisted" ] || echo "note: not checked, as SHA256SUMS does not list them: ${unlisted//$'\n'/ }"
work=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-rebuild.XXXXXX")
sums_text "$folder" >"$work/SHA256SUMS"
if ! cmp -s "$work/SHA256SUMS" "$folder/SHA256SUMS"; then
    if ! command -v gpg >/dev/null; then
        echo "signature: SHA256SUMS is signed, but not checked: gpg is not installed here"
    else
        gpg --batch --status-fd 1 --verify "$folder/SHA256SUMS" >"$work/gpg" 2>&1 || true
        if signer=$(sed -n 's/^\[GNUPG:\] GOODSIG [0-9A-F]* //p' "$work/gpg" | LC_ALL=C tr -d '\000-\037\177') && [ -n "$signer" ]; then
            echo "signature: good, by $signer (whether that key is the project's is for you to judge)"
        elif grep -q '^\[GNUPG:\] NO_PUBKEY ' "$work/gpg"; then
            echo "signature: not checked: the signer's key ($(sed -n 's/^\[GNUPG:\] NO_PUBKEY //p' "$work/gpg")) is not in your keyring"
        else
            grep -v '^\[GNUPG:\]' "$work/gpg" | head -n 20 | LC_ALL=C tr -d '\000-\010\013-\037\177' >&2 || true
            die "the signature of $folder/SHA256SUMS does not hold (gpg's output is above)"
        fi
    fi
fi
if ! sums=$(cd "$folder" && LC_ALL=C sha256sum --check --strict "$work/SHA256SUMS" 2>&1); then
    failed=$(grep -v ': OK$' <<<"$sums" | grep -v '^sha256sum: WARNING' | head -n 5 | tr '\n' ';')
    die "$folder/SHA256SUMS does not match its files: ${failed%;}"
fi

scripts/deps.sh rebuild || die "the packages it needs could not be installed (apt's output is above)"
record_name=$(read_record "$record" name)
[[ $record_name == password-generator_* ]] || die "${record##*/} is the record of another package: its fields name it $record_name"
[ "$record_name" = "${record##*/}" ] || die "${record##*/} is named otherwise than its fields say, $record_name: a record renamed"
commit=$(read_record "$record" commit)
epoch=$(read_record "$record" epoch)
build_arch=$(read_record "$record" arch)
[ "$build_arch" = "$(dpkg --print-architecture)" ] ||
    die "${record##*/} was built on $build_arch; this machine is $(dpkg --print-architecture)"
fresh_clone "$work/source" "$commit"

echo "Rebuilding $commit with SOURCE_DATE_EPOCH=$epoch in a fresh clone"
# Its steps shown as they start; the rest of its output only on a failure.
if ! (cd "$work/source" && SOURCE_DATE_EPOCH=$epoch scripts/release.sh) 2>&1 | tee "$work/release.log" |
    sed -un '/^== /p'; then
    tail -n 30 "$work/release.log" >&2
    die "the rebuild of $commit failed (its scripts/release.sh; the end of its output is above)"
fi

# Where the full accounts go, beside the rebuilt release: the list of how
# the build environment differs (each recorded package at another version
# here, or missing, and what dpkg-genbuildinfo noted beyond the packages,
# such as programs in /usr/local), and diffoscope's reports below.
reports=$PWD/build/rebuild-report
rm -rf "$reports"
mkdir -p "$reports"
rebuilt=$reports/release
mv "$work/source/build/packages" "$rebuilt"
changed=0
if [ ! -f "$rebuilt/$record_name" ]; then
    echo "packages: not compared, as the rebuild made no $record_name"
else
    read_record "$record" differences "$rebuilt/$record_name" >"$reports/packages.txt"
    changed=$(wc -l <"$reports/packages.txt")
    if [ "$changed" -eq 0 ]; then
        echo "packages: all recorded versions installed"
    else
        # A machine of another release differs in hundreds: the first ten here.
        head -n 10 "$reports/packages.txt"
        [ "$changed" -le 10 ] || echo "... and $((changed - 10)) more; all of them in $reports/packages.txt"
    fi
fi

# report RELEASED REBUILT: where two files differ, in a few lines: the paths
# and changed lines that start diffoscope's report (no context lines), whose
# full text goes to a file under $reports.
# diffoscope exits 1 when it found differences; a file it cannot read (a
# .zip whose checksum no longer matches, say) makes it fail, and then the
# first bytes that differ are shown instead.
report() {
    local name=${1##*/} status=0
    diffoscope --no-progress --text "$reports/$name.txt" "$1" "$2" >/dev/null 2>"$reports/$name.err" || status=$?
    if [ "$status" -eq 1 ]; then
        echo "$name: different; the first changed lines of diffoscope's report, $reports/$name.txt:"
        tail -n +3 "$reports/$name.txt" | sed -E '/^(│ )*[ @]/d' | head -n 8 | cut -c 1-160 | tr -d '\000-\010\013-\037\177' | sed 's/^/    /'
    else
        echo "$name: different; diffoscope could not compare them (status $status: $(tail -n 1 "$reports/$name.err" | cut -c 1-200))."
        echo "    The first bytes that differ (byte number, the release's, the rebuild's, in octal):"
        cmp -l "$1" "$2" 2>&1 | head -n 3 | sed 's/^/    /' || true
    fi
}

differ=0 shipped_differ=0
for file in "${files[@]}" SHA256SUMS; do
    released=$folder/$file
    # A signed SHA256SUMS is compared by the lines it signs.
    [ "$file" != SHA256SUMS ] || released=$work/SHA256SUMS
    if [ ! -f "$rebuilt/$file" ]; then
        echo "$file: different: the rebuild made no such file"
        differ=$((differ + 1))
    elif cmp -s "$released" "$rebuilt/$file"; then
        echo "$file: identical"
    else
        report "$released" "$rebuilt/$file"
        differ=$((differ + 1))
        [ "$file" = SHA256SUMS ] || [ "$file" = "$record_name" ] || shipped_differ=$((shipped_differ + 1))
    fi
done
if [ "$differ" -gt 0 ]; then
    if [ "$changed" -gt 0 ] && [ "$shipped_differ" -eq 0 ]; then
        echo "(the files that ship are identical; the record, and so SHA256SUMS, differ because this machine differs from the recorded one as shown above: docs/releasing.md says what that means)" >&2
    elif [ "$changed" -gt 0 ]; then
        echo "(this machine differs from the recorded one as shown above: docs/releasing.md says what that means)" >&2
    fi
    verdict=differ
    fail "$differ of $((${#files[@]} + 1)) files differ from the rebuild of $commit"
fi
echo "ok: all $((${#files[@]} + 1)) files are identical to the rebuild of $commit"
