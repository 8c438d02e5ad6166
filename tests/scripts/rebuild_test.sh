#!/usr/bin/env bash
# scripts/rebuild.sh on small made-up releases, in seconds: a clone of a
# made-up project holds this tree's rebuild.sh and what it sources, and a
# release.sh of its own that makes a release of three files. Each case
# changes a copy of that release as a download could be changed, then checks
# rebuild.sh's exit status and its word, that what the download names never
# runs as code, and whether anything was built.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/lib.sh
. "$top/tests/lib.sh"
make_tmp
arch=$(dpkg --print-architecture)
program=password-generator-1.0-linux-$arch
record=password-generator_1.0_$arch.buildinfo

project=$tmp/project
mkdir -p "$project/scripts"
cp "$top"/scripts/{rebuild.sh,lib.sh,deps.sh,packages} "$project/scripts/"
printf 'Notes, as the commit holds them.\n' >"$project/notes.txt"
# Its release: the program, a text file of the commit, and a record.
cat >"$project/scripts/release.sh" <<SH
#!/usr/bin/env bash
set -euo pipefail
cd "\$(dirname "\$0")/.."
touch "$tmp/built"
echo "== the made-up release"
mkdir -p build/packages
cd build/packages
printf 'the program\n' >$program
cp ../../notes.txt password-generator-notes.txt
cat >$record <<REC
Format: 1.0
Source: password-generator
Binary: password-generator
Architecture: $arch
Version: 1.0
Git-Commit: \$(git rev-parse HEAD)
Build-Architecture: $arch
Installed-Build-Depends:
 gcc (= 4:12.2.0-3),
 libc6:$arch (= 2.36-9+deb12u9)
Environment:
 DEB_BUILD_OPTIONS="parallel=2"
 SOURCE_DATE_EPOCH="\$SOURCE_DATE_EPOCH"
REC
sha256sum $program password-generator-notes.txt $record >SHA256SUMS
SH
chmod +x "$project/scripts/release.sh"
git -C "$project" init -q
git -C "$project" add .
git -C "$project" -c user.name=t -c user.email=t@example.org commit -qm project
(cd "$project" && SOURCE_DATE_EPOCH=315576060 bash scripts/release.sh >/dev/null)
genuine=$tmp/genuine
mv "$project/build/packages" "$genuine"

# Ways to change a download: each runs in the copy's folder. The text
# written is a download's, which must never run: single quotes keep it so.
# shellcheck disable=SC2016
pwn='$(touch '"$tmp"'/owned)'
resum() { sha256sum "$@" >SHA256SUMS; }
edit_record() { sed -i "$1" "$record" && resum "$program" password-generator-notes.txt "$record"; }
changed_byte() { printf 'the progran\n' >"$program" && resum "$program" password-generator-notes.txt "$record"; }
unsummed_byte() { printf 'the progran\n' >"$program"; }
# shellcheck disable=SC2016
extra_file() { touch 'extra $(touch owned)'; }
renamed_record() { mv "$record" "$record.rec.buildinfo" && resum "$program" password-generator-notes.txt "$record.rec.buildinfo"; }
foreign_record() { sed -i 's/^Source: .*/Source: hello/' "$record" && mv "$record" "hello_1.0_$arch.buildinfo" &&
    resum "$program" password-generator-notes.txt "hello_1.0_$arch.buildinfo"; }
two_records() { cp "$record" "password-generator_1.1_$arch.buildinfo" &&
    resum "$program" password-generator-notes.txt "$record" "password-generator_1.1_$arch.buildinfo"; }
signed_head() { printf -- '-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n'; }
unclosed_signature() { { signed_head; cat SHA256SUMS; } >s && mv s SHA256SUMS; }
line_after_signature() { { signed_head; cat SHA256SUMS
    printf -- '-----BEGIN PGP SIGNATURE-----\n\nx\n-----END PGP SIGNATURE-----\n'; tail -n 1 SHA256SUMS; } >s && mv s SHA256SUMS; }
hostile_file_name() { printf '%s  %s\n' "$(sha256sum <"$program" | cut -c 1-64)" "$pwn" >>SHA256SUMS; }

other=$tmp/other
git init -q -b mywork "$other"
git -C "$other" -c user.name=t -c user.email=t@example.org commit -q --allow-empty -m other
mkdir -p "$tmp/config/git"
echo 'notes.txt working-tree-encoding=UTF-16LE' >"$tmp/config/git/attributes"

# check NAME STATUS SAID BUILT CHANGE...: rebuild.sh on a copy of the release
# changed by CHANGE, with the variables of run_env, exits with STATUS and
# says SAID; BUILT (yes or no) tells whether it got as far as the build.
failures=0 cases=0 run_env=()
check() {
    local name=$1 status=$2 said=$3 built=$4 download=$tmp/download got=0 why=
    shift 4
    cases=$((cases + 1))
    rm -rf "$download" "$tmp/built"
    find "$tmp" -name owned -delete
    cp -a "$genuine" "$download"
    (cd "$download" && "$@") || fail "$name: the download could not be changed"
    env "${run_env[@]}" bash "$project/scripts/rebuild.sh" "$download" >"$tmp/out" 2>&1 </dev/null || got=$?
    [ "$got" = "$status" ] || why="exit status $got, expected $status"
    grep -qF -- "$said" "$tmp/out" || why+="${why:+; }it did not say '$said'"
    [ -z "$(find "$tmp" -name owned)" ] || why+="${why:+; }text of the download ran as code"
    [ "$([ -e "$tmp/built" ] && echo yes || echo no)" = "$built" ] || why+="${why:+; }built: expected $built"
    if [ -n "$why" ]; then
        printf 'FAIL: %s: %s; its output:\n' "$name" "$why"
        sed 's/^/    /' "$tmp/out"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

check "genuine" 0 "ok: all 4 files are identical" yes :
# shellcheck disable=SC2016
check "an unlisted file" 0 'not checked, as SHA256SUMS does not list them: extra\ $(touch\ owned)' yes extra_file
check "one changed byte" 1 "files differ from the rebuild" yes changed_byte
check "a sum that does not hold" 2 "SHA256SUMS does not match its files" no unsummed_byte
check "an unclosed signature block" 2 "is not one clearsigned block" no unclosed_signature
check "a line after the signature block" 2 "is not one clearsigned block" no line_after_signature
check "a file name that is code" 2 "SHA256SUMS, line 4, is not" no hostile_file_name
check "a renamed record" 2 "a record renamed" no renamed_record
check "another package's record" 2 "is the record of another package" no foreign_record
check "two records" 2 "lists 2 build records" no two_records
check "an entry that is code" 2 "has an Installed-Build-Depends entry" no edit_record "s|^ gcc (=| $pwn,\n gcc (=|"
check "a package name that is code" 2 "has an Installed-Build-Depends entry" no \
    edit_record "s|^ gcc (=| $pwn (= 1.0),\n gcc (=|"
check "a version that is code" 2 "has an Installed-Build-Depends entry" no edit_record "s|4:12.2.0-3|4:12$pwn|"
check "a commit that is code" 2 "has a Git-Commit field" no edit_record "s|^Git-Commit: .*|Git-Commit: $pwn|"
check "an epoch that is code" 2 "states no SOURCE_DATE_EPOCH" no edit_record "s|=\"315576060\"|=\"1;touch $tmp/owned\"|"
check "an architecture that is code" 2 "has a Build-Architecture field" no edit_record "s|^Build-Architecture: .*|&$pwn|"
check "a version field that is code" 2 "has a Version field" no edit_record "s|^Version: .*|&$pwn|"
check "a tainted-by word that is code" 2 "has a Build-Tainted-By word" no \
    edit_record "s|^Build-Architecture: .*|&\nBuild-Tainted-By: usr-local-has-programs $pwn|"
run_env=(GIT_DIR="$other/.git")
check "GIT_DIR naming another repository" 0 "ok: all 4 files are identical" yes :
[ "$(git -C "$other" symbolic-ref --short HEAD)" = mywork ] ||
    fail "the repository GIT_DIR named is no longer on its branch mywork"
run_env=(XDG_CONFIG_HOME="$tmp/config")
check "the user's git attributes" 0 "ok: all 4 files are identical" yes :
[ "$failures" -eq 0 ] || fail "$failures of $cases cases"
