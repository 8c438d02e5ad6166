#!/usr/bin/env bash
# Checks that every shipped file is the same bytes however it is built, with
# the Reproducible Builds project's own tools: reprotest runs the release
# command (scripts/release.sh) twice on a fresh clone of the commit at HEAD,
# once as a control and once with everything it can vary here changed, and
# diffoscope compares the Linux program, the .deb, both .exe, both .zip, the
# release's record (.buildinfo) and SHA256SUMS. reprotest's output is kept
# in build/reprotest.log and, on a difference, diffoscope's report in
# build/reprotest.
#
# Varied: environment (compiler and linker flags among it), build path,
# kernel name, ASLR, number of CPUs, time (faketime), file order
# (disorderfs), host and domain name, HOME, locale, PATH, time zone and
# umask. Not varied: the user and group, because reprotest switches users
# with `sudo -h localhost`, which Debian 12's sudo refuses; the file order
# where the machine has no FUSE; the host and domain name where no user
# namespace can be made (inside a chroot, as in scripts/in-debian.sh).
#
# Six of the variations reach the release command through its environment:
# environment, PATH, locale, time zone, HOME, and time, whose faketime works
# through LD_PRELOAD. release.sh's clean environment passes on HOME and a
# clock faked by libfaketime, so those two reach the build; the other four
# stop at its first step, and what the check shows of them is that they do
# not get through to the files. Where the machine has one CPU, both builds
# use it (reprotest warns in its output). Each build makes the packages
# alone, none of the tests. Uncommitted changes are not tested.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

# The release command's packages (release_lists) too, so that neither
# build installs anything (the second would do so under a faked clock).
scripts/deps.sh "${release_lists[@]}" reprotest

own_repository
rev=$(git rev-parse HEAD)
if [ -n "$(tree_differences)" ]; then
    echo "note: uncommitted changes are not tested; building $rev"
fi
report=$PWD/build/reprotest
rm -rf "$report" "$report.log"
mkdir -p build
work=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-reprotest.XXXXXX")
trap 'rm -rf "$work"' EXIT
fresh_clone "$work/source" "$rev"

# Beside reprotest's own variable, the experiment build gets what a
# builder's shell may export: compiler and linker flags and CMake's build
# type, none of which may reach the release.
vary=(--vary=-user_group
    '--vary=environment.variables+=CFLAGS=-fno-omit-frame-pointer;CXXFLAGS=-fno-omit-frame-pointer;CPPFLAGS=-DPWGEN_FROM_THE_ENVIRONMENT;LDFLAGS=-Wl\x2c-O1;CMAKE_BUILD_TYPE=Debug')
if ! [ -c /dev/fuse ] || ! command -v fusermount >/dev/null; then
    echo "note: no FUSE here, so the file order is not varied"
    vary+=(--vary=-fileordering)
fi
# reprotest sets another host and domain name in a user namespace of its
# own, which a process in a chroot may not make.
if ! unshare -r --uts true 2>/dev/null; then
    echo "note: no user namespace can be made here (in a chroot, say), so the host and domain name are not varied"
    vary+=(--vary=-domain_host)
fi
# Times come from the commit (SOURCE_DATE_EPOCH is unset for the test).
log=$report.log
if ! (cd "$work/source" && env -u SOURCE_DATE_EPOCH reprotest --store-dir "$report" "${vary[@]}" \
    -c scripts/release.sh . \
    'build/packages/SHA256SUMS build/packages/password-generator*') >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    if ls "$report"/*.diffoscope.out >/dev/null 2>&1; then
        echo "diffoscope's report: $(ls "$report"/*.diffoscope.out)" >&2
    fi
    fail "two builds of $rev differ, or a build failed; reprotest's output is in $log"
fi
# reprotest's verdict and the sums, without its hint to vary what cannot be.
sed -n '/^No differences in/,$p' "$log" | grep -v '^However, other factors'
