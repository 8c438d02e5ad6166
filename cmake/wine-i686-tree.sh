#!/bin/sh
# Makes the tree that runs Debian's 32-bit wine loader under qemu user-mode
# emulation, for kernels that cannot run 32-bit code themselves. Nothing is
# installed: the packages are downloaded through a private apt configuration
# (apt checks each one against the archive's signed indexes) and unpacked.
#
#   <dir>/root/                   the unpacked i386 wine, its i386 libraries
#                                 and qemu-i386; qemu's -L root for the guest
#   <dir>/root/usr/lib/wine/wine  a script: qemu-i386 running wine.elf. wine
#                                 starts every child (wineboot, services, the
#                                 cmd behind "pause") through this path
#   <dir>/manifest                package, version, architecture and sha256 of
#                                 every .deb the tree came from
#
# Usage: wine-i686-tree.sh <dir>    (<dir> is made anew; the caller locks)
set -eu
dir=$1

# qemu-user from the backports suite: the 7.2 of Debian 12's own suite fails
# on wine's fixed-address mappings. Pinned to the version this was tried with.
qemu_version='1:10.0.2+ds-2+deb13u1~bpo12+1'
# The i386 loader talks to the machine's native 64-bit wineserver, so it has
# to be the very same wine version.
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || {
    echo "wine-i686-tree: the wine64 package is not installed" >&2
    exit 1
}
[ -x /usr/lib/wine/wineserver64 ] || {
    echo "wine-i686-tree: /usr/lib/wine/wineserver64 is missing" >&2
    exit 1
}
# The i386 libraries wine needs for console programs; the rest of libwine's
# dependencies (sound, X11, gstreamer, ...) are for what the tests never use.
# Not FreeType either: under the emulation wine's font set-up with FreeType
# jumps to address 0 in every process that loads fonts (cmd among them), and
# each then starts a new explorer.exe that fails the same way. The versions are
# whatever the signed indexes offer; the manifest records them.
packages="wine32:i386=$wine_version libwine:i386=$wine_version
qemu-user=$qemu_version libz-mingw-w64 libc6:i386 libgcc-s1:i386"

. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

work=$dir.new
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/preferences.d" \
    "$work/debs" "$work/root"

# The machine's own mirrors: the one serving "$codename" also serves the
# backports suite; the security suite comes from where the machine gets it.
targets=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' | sort -u)
main_uri=$(printf '%s\n' "$targets" | awk -v s="$codename" '$2 == s { print $1; exit }')
security_uri=$(printf '%s\n' "$targets" | awk -v s="$codename-security" '$2 == s { print $1; exit }')
[ -n "$main_uri" ] || {
    echo "wine-i686-tree: no apt source serves $codename" >&2
    exit 1
}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    echo "deb [signed-by=$keyring] $main_uri $codename main"
    echo "deb [signed-by=$keyring] $main_uri $codename-backports main"
    [ -z "$security_uri" ] || echo "deb [signed-by=$keyring] $security_uri $codename-security main"
} >"$work/apt/sources.list"

apt_get() {
    apt-get -q \
        -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=- \
        -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$work/apt/preferences.d" \
        -o Dir::State::Lists="$work/apt/lists" -o Dir::State::Status=/dev/null \
        -o Dir::Cache="$work/apt/cache" \
        -o APT::Architectures::=amd64 -o APT::Architectures::=i386 \
        -o APT::Sandbox::User="$(id -un)" "$@"
}
echo "wine-i686-tree: downloading the i386 wine $wine_version, its libraries and qemu-user" >&2
apt_get --error-on=any update >/dev/null
# shellcheck disable=SC2086 # the package list splits on white space
(cd "$work/debs" && apt_get download $packages >/dev/null)

for deb in "$work"/debs/*.deb; do
    case $deb in
    */qemu-user_*) dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$work/root" ./usr/bin/qemu-i386 ;;
    *) dpkg-deb -x "$deb" "$work/root" ;;
    esac
    printf '%s %s %s %s\n' "$(dpkg-deb -f "$deb" Package)" "$(dpkg-deb -f "$deb" Version)" \
        "$(dpkg-deb -f "$deb" Architecture)" "$(sha256sum <"$deb" | cut -d' ' -f1)"
done >"$work/manifest"
rm -rf "$work/apt" "$work/debs"

root=$work/root
final_root=$dir/root
wine_dir=$root/usr/lib/wine

# What libwine's maintainer script would do: zlib1.dll from mingw-w64's zlib,
# marked as a wine builtin.
zlib=$root/usr/i686-w64-mingw32/lib/zlib1.dll
{
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
} >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

# The guest's dynamic linker finds the i386 libraries through a cache of its
# own (made after the move below); the machine's /etc/ld.so.cache knows none.
printf '%s\n' "$final_root/lib/i386-linux-gnu" "$final_root/usr/lib/i386-linux-gnu" \
    >"$root/etc/ld.so.conf"

mv "$wine_dir/wine" "$wine_dir/wine.elf"
cat >"$wine_dir/wine" <<EOF
#!/bin/sh
exec "$final_root/usr/bin/qemu-i386" -L "$final_root" -0 "\$0" "$final_root/usr/lib/wine/wine.elf" "\$@"
EOF
chmod 755 "$wine_dir/wine"
rm -f "$wine_dir/wineserver" "$wine_dir/wineserver32"
ln -s /usr/lib/wine/wineserver64 "$wine_dir/wineserver"

rm -rf "$dir"
mv "$work" "$dir"
/sbin/ldconfig -X -f "$final_root/etc/ld.so.conf" -C "$final_root/etc/ld.so.cache"

# The tree works when the loader answers.
version=$("$final_root/usr/lib/wine/wine" --version) || {
    echo "wine-i686-tree: the emulated wine loader does not start" >&2
    rm -rf "$dir"
    exit 1
}
echo "wine-i686-tree: $version under $("$final_root/usr/bin/qemu-i386" --version | head -n 1), in $dir" >&2
