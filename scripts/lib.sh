# shellcheck shell=bash
# What the scripts of scripts/ share; each sources it after `cd` to the top
# of the clone:
#
#   . scripts/lib.sh
#
# Failures go to standard error, always: `fail` for a finding (status 1),
# `die` when the script cannot do its work (status 2), both one line
# "FAIL: ..." or "<script>: ..." after whatever the script showed first.

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

die() {
    printf '%s: %s\n' "${0##*/}" "$*" >&2
    exit 2
}

# Ctrl-C (SIGINT), a closed terminal (HUP) or a TERM ends the script once
# the command in hand has returned, with status 130, 129 or 143 and through
# its EXIT trap: nothing after it runs.
trap 'exit 130' INT
trap 'exit 129' HUP
trap 'exit 143' TERM

# clean_env_words: sets the array clean to the environment the scripts run
# in, NAME=VALUE words: only what is named here, whatever the caller's holds. The build trees, the tests and the release see none of
# the caller's compilers, flags, CMake or GoogleTest and CTest variables
# (GTEST_FILTER would shrink the suite whose record says it passed), and no
# PATH that finds other programs first. The locale is C.UTF-8, so that a
# clone's path may hold any letters. HOME, XDG_CONFIG_HOME and SUDO_UID
# still lead git to the user's settings and ownership allowances, which
# change no byte built, and GNUPGHOME gpg to the user's keys.
clean_env_words() {
    local name
    clean=(PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8)
    for name in HOME USER LOGNAME SUDO_UID TERM CI TMPDIR XDG_CACHE_HOME XDG_CONFIG_HOME GNUPGHOME \
        SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL PWGEN_I686_QEMU_FLOOR; do
        [ -z "${!name+set}" ] || clean+=("$name=${!name}")
    done
    # A clock faked by libfaketime (as reprotest's time variation fakes it)
    # still reaches the build, and with it the check that the time of the
    # build leaves no trace. Any other preload does not.
    if [[ ${LD_PRELOAD:-} =~ ^[^:\ ]*/libfaketime(MT)?\.so\.1$ ]]; then
        clean+=("LD_PRELOAD=$LD_PRELOAD")
        for name in $(compgen -e); do
            [[ $name != FAKETIME* && $name != DONT_FAKE_MONOTONIC ]] || clean+=("$name=${!name}")
        done
    fi
}
# rerun_in_clean_env "$@": what each script that builds does first, but for
# checking its arguments: it runs again, with them, in that environment.
# The process keeps its id across exec, and the environment names it
# (PWGEN_CLEAN_ENVIRONMENT), which tells the second run from the first.
rerun_in_clean_env() {
    # mktemp, the build and dpkg-deb write their temporary files there.
    [[ -z ${TMPDIR:-} || (-d $TMPDIR && -w $TMPDIR) ]] ||
        die "TMPDIR is $TMPDIR, which is not a folder this user can write to"
    [ "${PWGEN_CLEAN_ENVIRONMENT:-}" != "$$" ] || return 0
    local clean
    clean_env_words
    exec env -i "${clean[@]}" PWGEN_CLEAN_ENVIRONMENT=$$ /bin/bash "$PWD/scripts/${0##*/}" "$@"
}

# configure TREE: configures build/TREE afresh from its preset alone
# (--fresh: no setting of an earlier configure, by hand or otherwise,
# outlives it), its output shown only when it fails.
configure() {
    local log
    log=$(cmake --preset "$1" --fresh 2>&1) || {
        printf '%s\n' "$log" >&2
        fail "build/$1: cmake --preset $1 failed (its output is above)"
    }
}

# As many build and test jobs as processors, unless the caller says otherwise.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

# list_packages NAME...: the Debian packages of each list of scripts/packages
# named, a line each; a NAME with a colon (wine32:i386) is a package itself.
list_packages() {
    local name line pkgs
    for name; do
        if [[ $name == *:* ]]; then
            echo "$name"
            continue
        fi
        line=$(grep -m1 "^$name:" scripts/packages) || die "no list '$name' in scripts/packages"
        read -ra pkgs <<<"${line#*:}"
        printf '%s\n' "${pkgs[@]}"
    done
}

# as_root COMMAND...: runs it as root, through sudo unless we are root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# built_program TREE: the program build/TREE builds, by the path CMake writes to
# build/TREE/program.
built_program() {
    local path
    read -r path <"build/$1/program" || die "build/$1 is not configured: no build/$1/program"
    printf '%s\n' "$path"
}

# relink TREE...: deletes each tree's program, so that the next build links
# it again, against the libraries installed now: CMake does not link again
# when an installation has changed a static library such as glibc's.
relink() {
    local tree
    for tree in "$@"; do
        [ ! -f "build/$tree/program" ] || rm -f "$(built_program "$tree")"
    done
}

# fresh_clone DIR REV: a clone of this one in DIR, REV checked out detached.
# No git setting or attributes file of the system's or the user's
# (core.autocrlf, working-tree-encoding) changes what it holds. Its callers
# have read this clone by the user's settings (own_repository), so this
# clone may be another user's where the user allows that (safe.directory).
# Its first branch is named, so that git has no hint to give about a
# detached HEAD.
fresh_clone() {
    local objects config
    # A partial clone (--filter) lacks blobs, and a clone of it checks the
    # commit out without them, saying so but with status 0.
    objects=$(git rev-list --objects --no-walk --missing=print "$2^{commit}" 2>/dev/null) ||
        die "commit $2 is not in this clone ($PWD); fetch it, then run again"
    ! grep -q '^?' <<<"$objects" ||
        die "this clone ($PWD) lacks objects of commit $2, as a partial clone does: fetch them (git fetch --refetch --no-filter) or use a full clone, then run again"
    # The clone's reading of this one ends in a git of its own, which takes
    # no -c setting: the allowance goes in a global settings file of its own.
    config=$(mktemp)
    git config -f "$config" safe.directory "$(pwd -P)/.git"
    GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$config git -c init.defaultBranch=release \
        clone -q --template= --no-hardlinks --no-checkout "$(pwd -P)" "$1" || { rm -f "$config"; return 1; }
    rm -f "$config"
    GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_ATTR_NOSYSTEM=1 git -C "$1" \
        -c core.attributesFile=/dev/null -c advice.detachedHead=false checkout -q --detach "$2"
}

# own_repository: dies unless this folder is the top of a git clone with a
# commit. Sources that sit inside another project's repository (a vendored
# copy) are not what that repository's commit names as this project.
own_repository() {
    local top
    top=$(git rev-parse --show-toplevel 2>&1) ||
        die "git cannot read $PWD as a clone (${top//$'\n'/ }); what this command builds is named by its commit: work in a clone of the project"
    [ "$top" = "$(pwd -P)" ] ||
        die "$PWD is not the top of a git clone of its own but a folder inside the repository at $top, whose commits do not name these sources; work in a clone of the project"
    git rev-parse --verify -q HEAD >/dev/null || die "the clone at $PWD has no commit yet"
}

# commit_epoch: the time of HEAD's commit, in seconds, read from the commit
# itself (no setting of git's changes it): what SOURCE_DATE_EPOCH is when
# the caller does not set it.
commit_epoch() {
    git cat-file commit HEAD | sed -n '/^$/q; s/^committer .* \([0-9][0-9]*\) [-+][0-9]\{4\}$/\1/p'
}

# The release, made by scripts/release.sh: every file that ships, and
# SHA256SUMS, in build/packages, which holds nothing else. It is packed by
# the workflows of workflows package, built with the packages of
# release_lists (lists of scripts/packages), which its record names.
# shellcheck disable=SC2034 # used by the scripts that source this file
release_dir=build/packages
# The names of the files it ships, as a pattern of find and of the shell.
# shellcheck disable=SC2034 # used by the scripts that source this file
shipped_pattern='password-generator[-_]*'
# workflows STEP: the workflow presets of CMakePresets.json with a STEP step
# (test, package), "<workflow> <tree>" a line: the trees test.sh tests and
# the packages release.sh packs, named there alone.
workflows() {
    python3 - "$1" <<'PY'
import json, sys
for workflow in json.load(open("CMakePresets.json"))["workflowPresets"]:
    if any(step["type"] == sys.argv[1] for step in workflow["steps"]):
        print(workflow["name"], workflow["steps"][0]["name"])
PY
}
# shellcheck disable=SC2034 # used by the scripts that source this file
release_lists=(build tests mingw release)
# sums_text FOLDER: FOLDER/SHA256SUMS's lines, or where it is clearsigned
# (OpenPGP, as release managers publish it), the lines its signature covers.
# Dies on lines outside the signed block, which sha256sum -c would check too.
sums_text() {
    local sums=$1/SHA256SUMS marks
    marks=$(grep -nx -e '-----BEGIN PGP SIGNED MESSAGE-----' -e '-----END PGP SIGNATURE-----' "$sums" |
        cut -d: -f1 | paste -sd ' ') || true
    if [ -z "$marks" ]; then
        cat "$sums"
    elif [ "$marks" = "1 $(grep -c '' "$sums")" ]; then
        sed -n '1,/^$/d; /^-----BEGIN PGP SIGNATURE-----$/q; s/^- //; p' "$sums"
    else
        die "$sums is not one clearsigned block from its first line to its last: lines outside it, which sha256sum -c would check, are not signed"
    fi
}
# release_files FOLDER: the files FOLDER/SHA256SUMS lists, one a line. Dies
# on the first line that is not "<SHA-256 sum>  <name>" naming a file in
# FOLDER itself, as sha256sum writes them for the release's files.
release_files() {
    local line n=0
    [[ -f $1/SHA256SUMS && ! -L $1/SHA256SUMS ]] || die "$1/SHA256SUMS is missing, or not a regular file"
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        [[ $line =~ ^[0-9a-f]{64}\ \ ([A-Za-z0-9_+~-][A-Za-z0-9._+~-]*)$ ]] ||
            die "$1/SHA256SUMS, line $n, is not '<SHA-256 sum>  <file name>' naming a file of that folder: $(LC_ALL=C printf %q "$line")"
        printf '%s\n' "${BASH_REMATCH[1]}"
    done < <(sums_text "$1")
    wait $! || exit
    [ "$n" -gt 0 ] || die "$1/SHA256SUMS lists no file"
}
# read_record FILE WHAT: what a release's record holds, once every field it
# is read for has the form Debian gives it: its commit, epoch
# (SOURCE_DATE_EPOCH), arch or name (the one it
# must have, <Source>_<Version>_<arch>.buildinfo). A record may come from
# anyone: a field of another form ends it, naming the field, with status 2.
# read_record FILE differences OTHER: how OTHER's packages
# (Installed-Build-Depends) and Build-Tainted-By differ from FILE's.
read_record() {
    /usr/bin/python3 - "${0##*/}" "$@" <<'PY'
import re, signal, sys
from debian.deb822 import Deb822
signal.signal(signal.SIGINT, signal.SIG_DFL)
NAME = r"[a-z0-9][a-z0-9+.-]+(?::[a-z0-9][a-z0-9-]*)?"
VERSION = r"(?:[0-9]+:[0-9][A-Za-z0-9.+~:-]*|[0-9][A-Za-z0-9.+~-]*)"
FORMS = {"Source": NAME, "Version": VERSION, "Build-Architecture": r"[a-z0-9][a-z0-9-]*",
         "Git-Commit": r"[0-9a-f]{40}(?:[0-9a-f]{24})?"}
def refuse(path, why):
    print(f"{sys.argv[1]}: the record {path.rsplit('/', 1)[-1]!a} {why}", file=sys.stderr)
    sys.exit(2)
def read(path):
    try:
        with open(path, "rb") as f:
            data = f.read((1 << 20) + 1)
        if len(data) > 1 << 20:
            refuse(path, "is larger than a record can be (1 MiB)")
        fields = Deb822(data.decode("utf-8"))
    except (OSError, ValueError) as e:
        refuse(path, f"cannot be read: {e}")
    got = {}
    for field, form in FORMS.items():
        value = fields.get(field, "")
        if not re.fullmatch(form, value):
            refuse(path, f"has a {field} field, {value[:80]!a}, not of the form a {field} has")
        got[field] = value
    epochs = re.findall(r'^\s*SOURCE_DATE_EPOCH="([^"]*)"$', fields.get("Environment", ""), re.M)
    if len(epochs) != 1 or not re.fullmatch(r"[0-9]{1,10}", epochs[0]):
        refuse(path, "states no SOURCE_DATE_EPOCH=\"<seconds>\" in its Environment field")
    got["epoch"] = epochs[0]
    got["packages"] = {}
    for entry in fields.get("Installed-Build-Depends", "").split(","):
        m = re.fullmatch(rf"\s*({NAME}) \(= ({VERSION})\)\s*", entry)
        if not m:
            refuse(path, f"has an Installed-Build-Depends entry, {entry.strip()[:80]!a}, that is not '<package> (= <version>)'")
        got["packages"][m[1]] = m[2]
    got["tainted"] = fields.get("Build-Tainted-By", "").split()
    for word in got["tainted"]:
        if not re.fullmatch(r"[a-z0-9][a-z0-9-]*", word):
            refuse(path, f"has a Build-Tainted-By word, {word[:80]!a}, that is not a tainted-by word")
    return got
path, what, *other = sys.argv[2:]
record = read(path)
if what == "differences":
    now = read(other[0])
    was, here = record["packages"], now["packages"]
    for name in sorted(was.keys() | here.keys()):
        if name not in here:
            print(f"package {name}: recorded {was[name]}, missing here")
        elif name not in was:
            print(f"package {name}: not recorded, installed {here[name]}")
        elif was[name] != here[name]:
            print(f"package {name}: recorded {was[name]}, installed {here[name]}")
    if record["tainted"] != now["tainted"]:
        print(f"Build-Tainted-By: recorded '{' '.join(record['tainted'])}', here '{' '.join(now['tainted'])}'")
elif what == "name":
    print(f"{record['Source']}_{record['Version']}_{record['Build-Architecture']}.buildinfo")
else:
    print(record[{"commit": "Git-Commit", "arch": "Build-Architecture"}.get(what, what)])
PY
}
