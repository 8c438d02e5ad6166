#!/usr/bin/env bash
# Rebuilds a release from the commit its record names, in a fresh clone, and
# compares it with the release file by file.
#
#   scripts/rebuild.sh FOLDER
#
# FOLDER holds a release's files, its SHA256SUMS (clearsigned or not) and its
# record, password-generator_<version>_<arch>.buildinfo (scripts/release.sh).
# Run it from a clone that has the recorded commit, on the Debian release and
# architecture that made the release (another gives other bytes), as root or
# as a user who may use sudo: it installs the packages it lacks. The full
# accounts go to build/rebuild-report.
#
# Exit status: 0 when every file of SHA256SUMS, and SHA256SUMS, came out
# identical; 1 when one differs, and only then; 2 when the release cannot be
# checked.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
. scripts/lib.sh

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

[ $# -eq 1 ] || die "usage: scripts/rebuild.sh FOLDER (a release's files, SHA256SUMS and its .buildinfo)"
folder=$(cd "$here" && cd "$1" 2>/dev/null && pwd) || die "$1 is not a folder"

# The files first: the record is only trusted when SHA256SUMS vouches for it.
files=$(release_files "$folder")
mapfile -t files <<<"$files"
records=()
for file in "${files[@]}"; do
    [[ -f $folder/$file && ! -L $folder/$file ]] ||
        die "$file, which $folder/SHA256SUMS lists, is missing there or not a regular file"
    [[ $file != *.buildinfo ]] || records+=("$file")
done
[ ${#records[@]} -gt 0 ] || die "$folder/SHA256SUMS lists no build record (*.buildinfo): it cannot be rebuilt"
[ ${#records[@]} -eq 1 ] || die "$folder/SHA256SUMS lists more than one build record: ${records[*]}"
record=$folder/${records[0]}
work=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-rebuild.XXXXXX")
sums_text "$folder" >"$work/SHA256SUMS"
if ! cmp -s "$work/SHA256SUMS" "$folder/SHA256SUMS"; then
    if ! command -v gpg >/dev/null; then
        echo "signature: SHA256SUMS is signed, but not checked: gpg is not installed here"
    else
        gpg --batch --status-fd 1 --verify "$folder/SHA256SUMS" >"$work/gpg" 2>&1 || true
        if signer=$(sed -n 's/^\[GNUPG:\] GOODSIG [0-9A-F]* //p' "$work/gpg") && [ -n "$signer" ]; then
            echo "signature: good, by $signer (whether that key is the project's is for you to judge)"
        elif grep -q '^\[GNUPG:\] NO_PUBKEY ' "$work/gpg"; then
            echo "signature: not checked: the signer's key ($(sed -n 's/^\[GNUPG:\] NO_PUBKEY //p' "$work/gpg")) is not in your keyring"
        else
            grep -v '^\[GNUPG:\]' "$work/gpg" >&2 || true
            die "the signature of $folder/SHA256SUMS does not hold (gpg's output is above)"
        fi
    fi
fi
if ! sums=$(cd "$folder" && LC_ALL=C sha256sum --check --strict "$work/SHA256SUMS" 2>&1); then
    failed=$(grep -v ': OK$' <<<"$sums" | grep -v '^sha256sum: WARNING' | tr '\n' ';')
    die "$folder/SHA256SUMS does not match its files: ${failed%;}"
fi

scripts/deps.sh rebuild || die "the packages it needs could not be installed (apt's output is above)"

commit=$(read_record "$record" commit)
epoch=$(read_record "$record" epoch)
build_arch=$(read_record "$record" arch)
[[ $commit =~ ^[0-9a-f]{40}([0-9a-f]{24})?$ ]] ||
    die "${record##*/} names no commit: its Git-Commit, '$commit', is not a full hex commit id"
[[ $epoch =~ ^[0-9]+$ ]] || die "${record##*/} states no SOURCE_DATE_EPOCH in its Environment field"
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
rebuilt=$work/source/build/packages

# The build environment: each recorded package whose version here, as the
# rebuild's own record found it, is another, or which is not there at all.
recorded_packages() { read_record "$1" packages; }
declare -A now
rebuilt_record=$rebuilt/${record##*/}
if [ -f "$rebuilt_record" ]; then
    while read -r name version; do now[$name]=$version; done < <(recorded_packages "$rebuilt_record")
fi
# Where the full accounts go: this list, and diffoscope's reports below.
reports=$PWD/build/rebuild-report
rm -rf "$reports"
mkdir -p "$reports"
differences=()
while read -r name version; do
    if [ -z "${now[$name]+set}" ]; then
        differences+=("package $name: recorded $version, missing here")
    elif [ "${now[$name]}" != "$version" ]; then
        differences+=("package $name: recorded $version, installed ${now[$name]}")
    fi
    unset "now[$name]"
done < <(recorded_packages "$record")
mapfile -t extra < <(printf '%s\n' "${!now[@]}" | LC_ALL=C sort)
for name in "${extra[@]}"; do
    [ -n "$name" ] || continue
    differences+=("package $name: not recorded, installed ${now[$name]}")
done
changed=${#differences[@]}
if [ "$changed" -eq 0 ]; then
    echo "packages: all $(recorded_packages "$record" | wc -l) recorded versions installed"
else
    # A machine of another release differs in hundreds: the first ten here.
    printf '%s\n' "${differences[@]}" >"$reports/packages.txt"
    printf '%s\n' "${differences[@]:0:10}"
    [ "$changed" -le 10 ] || echo "... and $((changed - 10)) more; all of them in $reports/packages.txt"
fi
# What dpkg-genbuildinfo noted about the machine beyond its packages, such
# as programs in /usr/local, one word a line under Build-Tainted-By.
tainted() { read_record "$1" tainted | tr '\n' ' '; }
was=$(tainted "$record")
here=
[ ! -f "$rebuilt_record" ] || here=$(tainted "$rebuilt_record")
if [ "$was" != "$here" ]; then
    echo "Build-Tainted-By: recorded '${was% }', here '${here% }'"
    changed=$((changed + 1))
fi

# report RELEASED REBUILT: where two files differ, in a few lines: the first
# places diffoscope found, read from its JSON report; its full report goes to
# a file under $reports. diffoscope exits 1 when it found differences; a file
# it cannot read (a .zip whose checksum no longer matches, say) makes it fail,
# and then the first bytes that differ are shown instead.
report() {
    local name=${1##*/} status=0
    diffoscope --no-progress --text "$reports/$name.txt" --json "$reports/$name.json" "$1" "$2" \
        >/dev/null 2>"$reports/$name.err" || status=$?
    if [ "$status" -eq 1 ]; then
        echo "$name: different; where (the release's path inside it, first places only):"
        /usr/bin/python3 - "$reports/$name.json" <<'PY'
import json, sys
def leaves(node, path):
    children = node.get("details") or []
    if not children:
        yield " > ".join(path) or "(the whole file)"
    for child in children:
        name = child.get("source1", "?")
        # A file diffoscope could only read as bytes comes back under its own name.
        yield from leaves(child, path + ["(its bytes)" if name == report["source1"] else name])
report = json.load(open(sys.argv[1]))
found = list(leaves(report, []))
for line in [f"{len(found)} place(s)"] + found[:4]:
    print("    " + line[:160])
PY
        echo "    diffoscope's full report: $reports/$name.txt"
    else
        echo "$name: different; diffoscope could not compare them (status $status: $(tail -n 1 "$reports/$name.err"))."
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
        [ "$file" = SHA256SUMS ] || [ "$file" = "${record##*/}" ] || shipped_differ=$((shipped_differ + 1))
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
