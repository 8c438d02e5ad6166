#!/usr/bin/env bash
# The quality gates, each a function gate_<name> below, run in the order of
# the table at the end. A gate that fails shows what it found, then one line
# "FAIL: ...", all on standard error; where a tool fails without a finding,
# the gate names the tool and its exit status.
#
#   scripts/check.sh            every gate, in order; stops at the first that fails
#   scripts/check.sh GATE...    those gates only
#   scripts/check.sh --list     the gates, a line each
#
# Before the first gate, it installs the packages that the gates it runs
# need, so that none is installed between the release and its rebuild. The
# gates that read the release make it first, from HEAD, unless this run
# has. It runs in the clean environment (scripts/lib.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
rerun_in_clean_env "$@"

# quietly TOOL [ARGS...]: runs a tool with its output held back; when the tool
# exits non-zero, shows all of it, then the tool's name and status.
quietly() {
    local log status=0
    log=$("$@" 2>&1) || status=$?
    if [ "$status" -ne 0 ]; then
        [ -z "$log" ] || printf '%s\n' "$log" >&2
        fail "$1 exited with status $status"
    fi
}

# same WHAT EXPECTED FOUND: fails when the lists EXPECTED and FOUND (one item
# a line) differ, showing how.
same() {
    [ "$2" = "$3" ] ||
        fail "$1 (-: expected, +: found):"$'\n'"$(diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | grep '^[<>]' | sed 's/^</-/; s/^>/+/')"
}

# The project's own C and C++ sources that a build tree compiles, as its
# compile_commands.json lists them (GoogleTest's sources are not ours).
compiled_sources() {
    python3 - "$1/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
top = sys.argv[2]
files = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(top + os.sep) and not path.startswith(os.path.join(top, "build") + os.sep):
        files.add(os.path.relpath(path, top))
print("\n".join(sorted(files)))
PY
}

# The released trees, configured afresh once a run.
configure_trees() {
    [ -z "${configured:-}" ] || return 0
    local tree
    for tree in $(workflows package | cut -d' ' -f2); do
        configure "$tree"
    done
    configured=yes
}

# The release under check, made by this run, read from itself: deb the one
# .deb its SHA256SUMS lists, version and deb_arch that package's; linux, win64
# and win32 the names the README gives the bare programs and the .zip
# archives of that version (gate_sums holds SHA256SUMS to them).
out=$release_dir
linux='' win64='' win32='' deb='' version='' deb_arch=''
made_release=no
load_names() {
    [ -z "$deb" ] || return 0
    if [ "$made_release" = no ]; then
        echo "== release (made first, from HEAD)"
        gate_release
    fi
    local files
    files=$(release_files "$out" | { grep '\.deb$' || true; })
    [[ -n $files && $files != *$'\n'* ]] || fail "$out/SHA256SUMS lists not one .deb: ${files//$'\n'/ }"
    deb=$out/$files
    version=$(dpkg-deb -f "$deb" Version)
    deb_arch=$(dpkg-deb -f "$deb" Architecture)
    linux=$out/password-generator-$version-linux-$deb_arch
    win64=$out/password-generator-$version-win64
    win32=$out/password-generator-$version-win32
}

# implicit_includes TREE: the include directories of TREE's C++ compiler's
# own, one a line, as it names them; the compiler is the one TREE's first
# compile command runs.
implicit_includes() {
    local cxx
    cxx=$(python3 -c 'import json, shlex, sys; print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])' \
        "$1/compile_commands.json")
    "$cxx" -x c++ -E -v /dev/null 2>&1 | sed -n '/^#include <\.\.\.>/,/^End of search/s/^ //p'
}

# A C or C++ file under an extension the gates do not list (.cc, .hpp, .C,
# .CPP, ...) would be neither formatted nor analysed: it is refused. The
# suffixes are those GCC and clang read as C or C++ (preprocessed and module
# files too), and the usual template and inline ones, in any case.
refuse_other_extensions() {
    local other
    other=$(git ls-files | grep -iE '\.([chi]|ii|cc|cp|cxx|cpp|c\+\+|hh|hp|hxx|hpp|h\+\+|[ti]pp|tcc|txx|inl|ixx|c(pp|c|xx|\+\+)m)$' |
        { grep -Ev '\.(c|cpp|h|tpp)$' || true; })
    [ -z "$other" ] ||
        fail "C or C++ files under an extension the gates do not read; name them .cpp, .c, .h or .tpp: ${other//$'\n'/, }"
}

gate_format() {
    local files
    refuse_other_extensions
    mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.tpp')
    quietly clang-format --dry-run --Werror "${files[@]}"
}

# Every C and C++ file of ours is read with the compile command of each
# tree that builds it: the host tree's, both Windows trees' (code built only
# for one of them included) and the 32-bit wine's clock preload's, a file to
# each processor (xargs -P; LLVM 14's run-clang-tidy answers Ctrl-C by
# killing its whole process group, this script with it). clang's count of
# the warnings it suppressed ("N warnings generated.") is left out. Every
# finding fails (WarningsAsErrors in .clang-tidy), once every tree has been
# read, so that all findings show at once.
# shellcheck disable=SC2016 # expanded by the bash that xargs runs
tidy_one='set -o pipefail
echo "clang-tidy: ${!#}, as $1 builds it"
clang-tidy --quiet -p "$1" "${@:2:$#-2}" "${!#}" 2>&1 | { grep -Ev "^[0-9]+ warnings? generated\.$" || true; } >&2'
gate_tidy() {
    refuse_other_extensions
    configure_trees
    local tree args dir sources read=() failed=()
    for tree in build/release-test build/windows-x64 build/windows-x86 build/windows-x86/fixed-clock; do
        [ -f "$tree/compile_commands.json" ] || fail "no $tree/compile_commands.json: is the tree configured with its tests?"
        args=()
        if [[ $tree == build/windows-x?? ]]; then
            # clang reads mingw-w64's C and C++ headers, but not GCC's own
            # intrinsics.
            while read -r dir; do
                args+=("--extra-arg=-isystem$dir")
            done < <(implicit_includes "$tree" | grep -E '/c\+\+|mingw32/include$')
            [ ${#args[@]} -ge 2 ] || fail "the mingw-w64 C and C++ include directories are not among $tree's compiler's"
        fi
        mapfile -t sources < <(compiled_sources "$tree")
        [ ${#sources[@]} -gt 0 ] || fail "$tree/compile_commands.json lists none of our sources"
        read+=("${sources[@]}")
        printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 1 bash -c "$tidy_one" bash "$tree" "${args[@]}" ||
            failed+=("clang-tidy found something in $tree, or failed (xargs exited with status $?)")
    done
    local unread
    unread=$(git ls-files '*.c' '*.cpp' | grep -vxF -f <(printf '%s\n' "${read[@]}") || true)
    [ -z "$unread" ] || failed+=("clang-tidy read no compile command for: ${unread//$'\n'/, }")
    [ ${#failed[@]} -eq 0 ] || fail "$(printf '%s\n' "${failed[@]}")"
}

gate_cppcheck() {
    configure_trees
    local files
    mapfile -t files < <({ compiled_sources build/release-test && compiled_sources build/windows-x64; } | sort -u)
    quietly cppcheck --std=c++17 --enable=warning,style,performance,portability \
        --inline-suppr --error-exitcode=1 --quiet -I src --suppress=missingIncludeSystem \
        --suppress=normalCheckLevelMaxBranches --library=googletest \
        "${files[@]}"
}

gate_shellcheck() {
    local files
    mapfile -t files < <(git ls-files '*.sh')
    quietly shellcheck -x "${files[@]}" .ci/run
}

# The page as it ships in the .deb: its header names the package's version.
gate_manual() {
    load_names
    local page=build/check/password-generator.1 warnings text
    mkdir -p build/check
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man1/password-generator.1.gz |
        gzip -dc >"$page" || fail "could not read the manual page from $deb"
    [[ $(head -n 1 "$page") == '.TH PASSWORD-GENERATOR 1 '*' "password-generator '"$version"'" "User Commands"' ]] ||
        fail "the manual page's header does not name version $version: $(head -n 1 "$page")"
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff exited with status $?:"$'\n'"$warnings"
    [ -z "$warnings" ] || fail "groff's warnings on $page:"$'\n'"$warnings"
    text=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man exited with status $?:"$'\n'"$text"
    grep -q '^EXIT STATUS' <<<"$text" || fail "$page has no EXIT STATUS section"
}

# What a release ships, made by the release command from the commit: the
# .deb, both Windows archives, the bare programs and SHA256SUMS. The Windows
# programs carry no symbol table or debug sections (they keep the compilers'
# version strings that the statically linked runtimes bring in their data),
# as Debian's pefile reads their headers. The Linux program is the .deb's
# (gate tested), which lintian holds to Debian's rules (gate deb).
gate_release() {
    local log status=0
    log=$(scripts/release.sh 2>&1) || status=$?
    if [ "$status" -ne 0 ]; then
        printf '%s\n' "$log" >&2
        fail "scripts/release.sh exited with status $status"
    fi
    made_release=yes
    # Its notes and the sums; the workflows' own output only on a failure.
    grep -E '^note: |^[0-9a-f]{64}  ' <<<"$log"
    load_names
    log=$(/usr/bin/python3 - "$win64.exe" "$win32.exe" 2>&1 <<'PY'
import re, sys
import pefile
faults = []
for exe in sys.argv[1:]:
    pe = pefile.PE(exe, fast_load=True)
    names = [section.Name.rstrip(b"\0").decode("ascii", "replace") for section in pe.sections]
    if ".text" not in names:
        faults.append(f"{exe}: no .text section read")
    # A long section name ("/4") points into the COFF string table, which
    # comes with a symbol table; a PE file's symbol table lies outside its
    # sections.
    faults += [f"{exe} has debug sections: {n}" for n in names if re.match(r"\.debug_|\.stab|/", n)]
    if pe.FILE_HEADER.PointerToSymbolTable or pe.FILE_HEADER.NumberOfSymbols:
        faults.append(f"{exe} has a symbol table ({pe.FILE_HEADER.NumberOfSymbols} symbols)")
print("\n".join(faults))
sys.exit(1 if faults else 0)
PY
) || fail "the Windows programs in $out are not as they should ship:"$'\n'"$log"
    echo "ok: the Windows programs in $out are stripped"
}

# SHA256SUMS names exactly the files that ship, by the README's names for
# the .deb's version, each once, and every sum in it holds: a file left out
# would be one a user cannot check.
gate_sums() {
    load_names
    local shipped listed check
    shipped=$(printf '%s\n' "password-generator_${version}_$deb_arch."{deb,buildinfo} "$linux" "$win64.zip" "$win64.exe" \
        "$win32.zip" "$win32.exe" | sed 's|.*/||' | LC_ALL=C sort)
    listed=$(release_files "$out" | LC_ALL=C sort)
    same "the files $out/SHA256SUMS lists" "$shipped" "$listed"
    same "what $out holds, which is published whole" "$(printf '%s\nSHA256SUMS\n' "$shipped" | LC_ALL=C sort)" \
        "$(find "$out" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)"
    check=$(cd "$out" && sha256sum --check --strict SHA256SUMS 2>&1) ||
        fail "sha256sum --check $out/SHA256SUMS:"$'\n'"$check"
    echo "ok: $out/SHA256SUMS lists the $(wc -l <<<"$shipped") files that ship, and each sum holds"
}

# holds_tested FILE TREE SUM: FILE holds a program whose bytes have SUM (as
# sha256sum prints it); TREE's tests must have passed on those very bytes:
# the record scripts/test.sh writes once they have holds the program's sum
# on its first line, then a line "not run: <test> (<why>)" for each test
# ctest did not run.
holds_tested() {
    local record=build/$2/tested-program.txt tested sum=${3%% *}
    { [ -f "$record" ] && read -r tested _ <"$record"; } ||
        fail "$1: no passing test run of build/$2 is recorded ($record); scripts/test.sh $2 records one"
    [ "$sum" = "$tested" ] ||
        fail "$1 holds a program (sha256 $sum) that is not the one whose tests passed in build/$2 (sha256 $tested): the tests ran on other sources than the commit's (uncommitted changes?) or before the libraries changed; scripts/test.sh $2 on the clean commit tests it"
    echo "ok: $1 holds the program whose tests passed in build/$2"
    sed -n 's/^not run: /    but this test of it did not run: /p' "$record"
}

gate_tested() {
    local hash
    load_names
    hash=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/password-generator | sha256sum) ||
        fail "dpkg-deb or tar could not read usr/bin/password-generator from $deb (status $?)"
    holds_tested "$deb" release-test "$hash"
    holds_tested "$linux" release-test "$(sha256sum <"$linux")"
    for arch in "$win64:windows-x64" "$win32:windows-x86"; do
        hash=$(unzip -p "${arch%%:*}.zip" password-generator.exe | sha256sum) ||
            fail "unzip could not read password-generator.exe from ${arch%%:*}.zip (status $?)"
        holds_tested "${arch%%:*}.zip" "${arch#*:}" "$hash"
        holds_tested "${arch%%:*}.exe" "${arch#*:}" "$(sha256sum <"${arch%%:*}.exe")"
    done
}

gate_deb() {
    local found fields findings status=0
    load_names
    # Exactly what the install rules put in place, as cmake --install runs
    # them for the tree the .deb is packed from, and the package's own
    # lintian override, which a plain install leaves out; no maintainer
    # scripts.
    configure_trees
    quietly cmake --build --preset deb
    local stage=build/check/install
    rm -rf "$stage"
    quietly cmake --install build/release-test --prefix "$stage/usr"
    [ ! -e "$stage/usr/share/lintian" ] || fail "cmake --install put the package's lintian override in $stage/usr/share/lintian"
    quietly cmake --install build/release-test --prefix "$stage/usr" --component deb
    found=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | LC_ALL=C sort) ||
        fail "dpkg-deb or tar could not list $deb (status $?)"
    same "what $deb installs, against cmake --install" \
        "$(cd "$stage" && find . -printf '%p%y\n' | sed 's|d$|/|; s|[^/]$||' | LC_ALL=C sort)" "$found"
    found=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | LC_ALL=C sort) ||
        fail "dpkg-deb or tar could not list the control files of $deb (status $?)"
    same "$deb's control files" $'./\n./control\n./md5sums' "$found"
    # Exactly these control fields: a fully static binary needs nothing, so
    # no Depends, Pre-Depends or the like.
    # The control file, in Debian's control-file format: a field's name
    # starts a line, its continuation lines start with a space.
    fields=$(dpkg-deb -f "$deb" 2>&1) || fail "dpkg-deb -f $deb failed with status $?:"$'\n'"$fields"
    same "$deb's control fields" \
        $'Architecture\nDescription\nInstalled-Size\nMaintainer\nPackage\nPriority\nSection\nVersion' \
        "$(sed -n 's/^\([A-Za-z0-9-]*\):.*/\1/p' <<<"$fields" | LC_ALL=C sort)"
    [ "$(dpkg-deb -f "$deb" Package)" = password-generator ] || fail "$deb is not the package password-generator:"$'\n'"$fields"
    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "$deb's section is not utils:"$'\n'"$fields"
    # Installed-Size as dpkg-gencontrol counts the files it installs
    # (deb-substvars(5)): each file's KiB rounded up, 1 for each folder.
    found=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv |
        awk '{ kib += /^-/ ? int(($3 + 1023) / 1024) : 1 } END { print kib }')
    [ "$(dpkg-deb -f "$deb" Installed-Size)" = "$found" ] || fail "$deb's Installed-Size is not $found:"$'\n'"$fields"
    # Any lintian finding fails, informational notes included. lintian exits
    # non-zero on an error-level finding; its complaint about running as root
    # goes to standard error, which is shown only when it finds nothing. It
    # leaves files (mldbm-elf-*) in its temporary folder: that folder is
    # build/check/lintian-tmp, emptied each run.
    local err=build/check/lintian.err tmp=$PWD/build/check/lintian-tmp
    rm -rf "$tmp"
    mkdir -p "$tmp"
    findings=$(TMPDIR=$tmp lintian --pedantic --display-info "$deb" 2>"$err") || status=$?
    if [ -n "$findings" ]; then
        printf '%s\n' "$findings" >&2
        fail "lintian's findings on $deb (status $status)"
    fi
    [ "$status" -eq 0 ] || fail "lintian exited with status $status on $deb:"$'\n'"$(cat "$err")"
    echo "ok: $deb, lintian --pedantic --display-info clean"
}

gate_zips() {
    local entry zip system processor commit expected text listing lines crlf others
    load_names
    commit=$(read_record "$out/password-generator_${version}_$deb_arch.buildinfo" commit)
    for entry in "$win64.zip|win64|64-bit (x86_64)" "$win32.zip|win32|32-bit (i686)"; do
        IFS='|' read -r zip system processor <<<"$entry"
        # README.txt: packaging/windows/README.txt of the release's commit,
        # filled in for this version and processor (in CRLF lines: below).
        expected=$(git show "$commit:packaging/windows/README.txt" | sed -e "s/@PWGEN_VERSION@/$version/g" \
            -e "s/@PWGEN_WINDOWS_ARCH@/$processor/g" -e "s/@PWGEN_WINDOWS_SYSTEM@/$system/g") ||
            fail "git cannot show packaging/windows/README.txt of the release's commit '$commit'"
        text=$(unzip -p "$zip" README.txt | tr -d '\r')
        same "$zip: README.txt against packaging/windows/README.txt filled in" "$expected" "$text"
        # It names this version, and no other, wherever it names one.
        others=$(grep -oE '\b[0-9]+\.[0-9]+\.[0-9]+(\+[A-Za-z0-9.]*[A-Za-z0-9])?' <<<"$text" | grep -vxF "$version" || true)
        [ -z "$others" ] || fail "$zip: README.txt names versions other than $version: $others"
        listing=$(unzip -Z1 "$zip" 2>&1) || fail "unzip -Z1 $zip failed with status $?:"$'\n'"$listing"
        same "the files $zip holds" $'LICENSE.txt\nREADME.txt\npassword-generator.exe' "$(LC_ALL=C sort <<<"$listing")"
        # Text files for Windows: every line ends in CRLF.
        for f in LICENSE.txt README.txt; do
            lines=$(unzip -p "$zip" "$f" | wc -l)
            crlf=$(unzip -p "$zip" "$f" | grep -c $'\r$' || true)
            [[ $lines -gt 0 && $lines -eq $crlf ]] || fail "$zip: $f has $lines lines, $crlf of them ending in CRLF"
        done
        echo "ok: $zip"
    done
}

gate_reproducible() {
    load_names
    scripts/reproducible.sh
}

# The gates in order, each with the lists of scripts/packages it needs and
# what it checks. The gates that read the release may make it first, and so
# need the release gate's lists too.
build_lists="build tests mingw"
release_gate_lists="${release_lists[*]} record programs"
gates=(
    "format|format|clang-format on every C and C++ file in git; files under another C or C++ extension refused"
    "tidy|$build_lists tidy|clang-tidy on every C and C++ file of ours, with each build's compile command; any finding fails"
    "cppcheck|$build_lists cppcheck|cppcheck on the files the host and Windows builds compile"
    "shellcheck|shellcheck|shellcheck -x on every shell script and .ci/run"
    "release|$release_gate_lists|scripts/release.sh succeeds; the Windows programs it made are stripped"
    "sums|$release_gate_lists|SHA256SUMS lists exactly the files that ship, each sum holds, build/packages holds nothing else"
    "tested|$release_gate_lists zips|each shipped program is the one whose tests passed; the tests of it that did not run are named"
    "deb|$release_gate_lists build deb|the .deb holds what cmake --install puts in place; its control files and fields; lintian --pedantic has nothing to report"
    "manual|$release_gate_lists manual|the manual page as it ships: its version, no groff warnings, an EXIT STATUS section"
    "zips|$release_gate_lists zips|each .zip holds the program, LICENSE.txt and README.txt (the commit's, filled in for its version and processor), in CRLF lines"
    "reproducible|$release_gate_lists rebuild reprotest|scripts/reproducible.sh: scripts/rebuild.sh, varied by reprotest, rebuilds the release from its record to its very bytes"
)
if [ "${1:-}" = --list ]; then
    printf '%s\n' "${gates[@]}" | awk -F'|' '{ printf "%-13s %s\n", $1, $3 }'
    exit 0
fi
names=$(printf '%s\n' "${gates[@]}" | cut -d'|' -f1)
selected=("$@")
[ ${#selected[@]} -gt 0 ] || mapfile -t selected <<<"$names"
lists=()
for gate in "${selected[@]}"; do
    needs=$(printf '%s\n' "${gates[@]}" | awk -F'|' -v gate="$gate" '$1 == gate { print $2 }')
    [ -n "$needs" ] || die "no gate '$gate'; the gates: ${names//$'\n'/ } (scripts/check.sh --list)"
    read -ra needs <<<"$needs"
    lists+=("${needs[@]}")
done
# The gates read what git tracks, or the commit.
own_repository
scripts/deps.sh "${lists[@]}"
for gate in "${selected[@]}"; do
    echo "== $gate"
    "gate_$gate"
done
