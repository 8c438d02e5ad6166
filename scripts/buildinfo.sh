#!/usr/bin/env bash
# Writes a release's record into build/packages, beside the files it covers:
# password-generator_<version>_<arch>.buildinfo, a Debian .buildinfo made by
# dpkg-genbuildinfo as for a Debian package build, from what the one .deb
# there names.
#
#   scripts/buildinfo.sh COMMIT LIST...
#
# The record holds the checksums of every file in build/packages, the build
# architecture, SOURCE_DATE_EPOCH (in Environment), COMMIT (Git-Commit) and,
# in Installed-Build-Depends, the exact version of every package whose files
# the build uses: those of the LISTs of scripts/packages, build-essential
# and the essential packages, the owners of the plugins that binutils loads
# from /usr/lib/bfd-plugins, and all that those depend on. Build-Date and
# Build-Path are left out, so that the record is the same every build.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

[ $# -ge 2 ] || die "usage: scripts/buildinfo.sh COMMIT LIST..."
commit=$1
shift
[[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is '${SOURCE_DATE_EPOCH:-}', not a number of seconds"

deb=$(find "$release_dir" -maxdepth 1 -name '*.deb')
[[ -n $deb && $deb != *$'\n'* ]] || die "not one .deb in $release_dir: ${deb//$'\n'/ }"
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
maintainer=$(dpkg-deb -f "$deb" Maintainer)
section=$(dpkg-deb -f "$deb" Section)
priority=$(dpkg-deb -f "$deb" Priority)
build_arch=$(dpkg --print-architecture)
record=${package}_${version}_$build_arch.buildinfo

# dpkg-genbuildinfo works on a source package's debian/ folder: one is made
# up that names the packages above as its build dependencies.
info=$(mktemp -d "${TMPDIR:-/tmp}/pwgen-buildinfo.XXXXXX")
trap 'rm -rf "$info"' EXIT
mkdir "$info/debian"
roots=$(list_packages "$@")
mapfile -t roots <<<"$roots"
for plugin in /usr/lib/bfd-plugins/*; do
    [ -e "$plugin" ] || continue
    # "<package>[, <package>...]: <path>", or status 1 when no package has it.
    if owners=$(dpkg-query -S "$plugin" 2>/dev/null | sed '/^diversion /d; s/: .*//; s/,//g'); then
        read -ra owners <<<"$owners"
        roots+=("${owners[@]}")
    else
        echo "note: $plugin, which binutils loads, belongs to no package: the record cannot name it"
    fi
done
depends=$(printf '%s, ' "${roots[@]}")
printf 'Source: %s\nBuild-Depends: %s\n\nPackage: %s\nArchitecture: %s\n' \
    "$package" "${depends%, }" "$package" "$build_arch" >"$info/debian/control"
printf '%s (%s) unstable; urgency=medium\n\n  * Release.\n\n -- %s  %s\n' "$package" "$version" \
    "$maintainer" "$(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")" >"$info/debian/changelog"
find "$release_dir" -maxdepth 1 -type f -name "$shipped_pattern" ! -name '*.buildinfo' \
    -printf "%f $section $priority\n" | LC_ALL=C sort >"$info/debian/files"
out=$PWD/$release_dir
(cd "$info" && env -i PATH="$PATH" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
    dpkg-genbuildinfo --build=any -u"$out" -O) |
    sed -e '/^Build-Date:/d' -e '/^Build-Path:/d' -e "/^Version:/a Git-Commit: $commit" >"$out/$record" ||
    { rm -f "$out/$record"; die "could not write the record $out/$record"; }
