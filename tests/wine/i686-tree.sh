#!/bin/sh
# Makes the tree that runs Debian's 32-bit wine loader under qemu user-mode
# emulation, for kernels that cannot run 32-bit code themselves, and the wine
# prefix that goes with it. Nothing is installed: the packages are downloaded
# through a private apt configuration (apt checks each one against the
# archive's signed indexes) and unpacked. They are those of the machine's own
# Debian release (its codename from /etc/os-release): the i386 wine at the
# version of the installed wine64, whose wine server it talks to, and
# qemu-user from that release's backports suite.
#
#   <dir>/root/                   the unpacked i386 wine, its i386 libraries
#                                 and qemu-i386; qemu's -L root for the guest
#   <dir>/root/usr/lib/wine/wine  a script: qemu-i386 running wine.elf. wine
#                                 starts every child (wineboot, services, the
#                                 cmd behind "pause") through this path
#   <dir>/prefix/                 the 32-bit wine prefix, made while trying
#   <dir>/manifest                package, version, architecture and sha256 of
#                                 every .deb the tree came from
#
# Usage: i686-tree.sh <dir> <lowest qemu version>
# <dir> is made anew; the caller (i686.sh) locks. qemu-user is the one of the
# backports suite, which must be no older than the lowest version given (an
# upstream version such as 10.0.2). The tree works when the emulated loader
# answers, makes the prefix and runs a program whose exit status comes back
# (cmd /c exit 3); a tree that does not work is removed, so that the next
# call makes it again. Meanwhile <dir>.new holds the tree being put together
# and <dir>.apt apt's private configuration and downloads; both are removed
# when it ends. Its last line says what it made; on a failure, the last line
# is the complaint of what failed.
set -eu
[ $# -eq 2 ] || {
    echo "usage: $0 <dir> <lowest qemu version>" >&2
    exit 2
}
dir=$1
floor=$2
# shellcheck source=tests/wine/env.sh
. "$(dirname "$0")/env.sh"

# The i386 loader talks to the machine's native 64-bit wineserver, so it has
# to be the very same wine version.
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || {
    echo "i686-tree: the wine64 package is not installed" >&2
    exit 1
}
[ -x /usr/lib/wine/wineserver64 ] || {
    echo "i686-tree: /usr/lib/wine/wineserver64 is missing" >&2
    exit 1
}
# The i386 libraries wine needs for console programs; the rest of libwine's
# dependencies (sound, gstreamer, ...) are for what the tests never use.
# Not FreeType: under the emulation wine's font set-up with FreeType jumps to
# address 0 in every process that loads fonts, and each then starts a new
# explorer.exe that fails the same way. Nor X11: from the tree alone wine
# opens no windows, and with X11 but no FreeType a console window cannot
# work, as its conhost.exe divides by the font's cell size, zero without
# FreeType. Where the machine has Debian's i386 libraries installed (the
# native route's wine32:i386 brings them), qemu finds them outside the tree,
# and there the console window has been seen to work. The versions are
# whatever the signed indexes offer; the manifest records them.
packages="wine32:i386=$wine_version libwine:i386=$wine_version
libz-mingw-w64 libc6:i386 libgcc-s1:i386"

. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

work=$dir.new
apt_dir=$dir.apt
rm -rf "$work" "$apt_dir"
# A tree that does not work is not left behind.
made=no
trap 'rm -rf "$work" "$apt_dir"; [ "$made" = yes ] || rm -rf "$dir"' EXIT
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/preferences.d" \
    "$apt_dir/debs"

# The machine's own mirrors: the one serving "$codename" also serves the
# backports suite; the security suite comes from where the machine gets it.
# shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
targets=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' | sort -u)
main_uri=$(printf '%s\n' "$targets" | awk -v s="$codename" '$2 == s { print $1; exit }')
security_uri=$(printf '%s\n' "$targets" | awk -v s="$codename-security" '$2 == s { print $1; exit }')
[ -n "$main_uri" ] || {
    echo "i686-tree: no apt source serves $codename" >&2
    exit 1
}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    echo "deb [signed-by=$keyring] $main_uri $codename main"
    echo "deb [signed-by=$keyring] $main_uri $codename-backports main"
    [ -z "$security_uri" ] || echo "deb [signed-by=$keyring] $security_uri $codename-security main"
} >"$apt_dir/sources.list"

# apt-get or apt-cache with the private configuration.
apt_private() {
    tool=$1
    shift
    "$tool" -q \
        -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=- \
        -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::State::Status=/dev/null \
        -o Dir::Cache="$apt_dir/cache" \
        -o APT::Architectures::=amd64 -o APT::Architectures::=i386 \
        -o APT::Sandbox::User="$(id -un)" "$@"
}
apt_private apt-get --error-on=any update >/dev/null

echo "i686-tree: downloading the i386 wine $wine_version, its libraries and qemu-user from $codename-backports" >&2
# shellcheck disable=SC2086 # the package list splits on white space
(cd "$apt_dir/debs" && apt_private apt-get download $packages "qemu-user/$codename-backports" >/dev/null)
qemu_version=$(dpkg-deb -f "$apt_dir"/debs/qemu-user_*.deb Version)
dpkg --compare-versions "${qemu_version#*:}" ge "$floor" || {
    echo "i686-tree: qemu-user $qemu_version of $codename-backports is older than $floor" >&2
    exit 1
}

final_root=$dir/root
loader=$final_root/usr/lib/wine/wine
server=$final_root/usr/lib/wine/wineserver

# Makes the tree in $work and moves it to $dir.
make_tree() {
    rm -rf "$work" "$dir"
    mkdir -p "$work/root"
    for deb in "$apt_dir"/debs/*.deb; do
        case $deb in
        */qemu-user_*) dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$work/root" ./usr/bin/qemu-i386 ;;
        *) dpkg-deb -x "$deb" "$work/root" ;;
        esac
        printf '%s %s %s %s\n' "$(dpkg-deb -f "$deb" Package)" "$(dpkg-deb -f "$deb" Version)" \
            "$(dpkg-deb -f "$deb" Architecture)" "$(sha256sum <"$deb" | cut -d' ' -f1)"
    done >"$work/manifest"

    root=$work/root
    wine_dir=$root/usr/lib/wine

    # Debian 13's packages put the i386 loader and libraries under /usr alone
    # (/usr/lib/ld-linux.so.2), where a system's /lib is a link to usr/lib;
    # qemu looks for the loader at the path the program names,
    # /lib/ld-linux.so.2. Debian 12's put them in /lib itself.
    for top in bin lib sbin; do
        [ -e "$root/$top" ] || [ ! -d "$root/usr/$top" ] || ln -s "usr/$top" "$root/$top"
    done

    # What libwine's maintainer script would do: zlib1.dll from mingw-w64's
    # zlib, marked as a wine builtin.
    zlib=$root/usr/i686-w64-mingw32/lib/zlib1.dll
    {
        head -c 64 "$zlib"
        printf 'Wine builtin DLL'
        head -c 16 /dev/zero
        tail -c +97 "$zlib"
    } >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"

    # The guest's dynamic linker finds the i386 libraries through a cache of
    # its own (made after the move below); the machine's /etc/ld.so.cache
    # knows none.
    printf '%s\n' "$final_root/lib/i386-linux-gnu" "$final_root/usr/lib/i386-linux-gnu" \
        >"$root/etc/ld.so.conf"

    mv "$wine_dir/wine" "$wine_dir/wine.elf"
    # shellcheck disable=SC2016 # "$0" and "$@" belong to the script written
    printf '#!/bin/sh\nexec "%s" -L "%s" -0 "$0" "%s" "$@"\n' "$final_root/usr/bin/qemu-i386" \
        "$final_root" "$final_root/usr/lib/wine/wine.elf" >"$wine_dir/wine"
    chmod 755 "$wine_dir/wine"
    rm -f "$wine_dir/wineserver" "$wine_dir/wineserver32"
    ln -s /usr/lib/wine/wineserver64 "$wine_dir/wineserver"

    mv "$work" "$dir"
    /sbin/ldconfig -X -f "$final_root/etc/ld.so.conf" -C "$final_root/etc/ld.so.cache"
}

make_tree
version=$("$loader" --version 2>&1) || {
    printf '%s\n' "$version" >&2
    echo "i686-tree: its wine loader does not start" >&2
    exit 1
}
echo "i686-tree: $version under $("$final_root/usr/bin/qemu-i386" --version | head -n 1)" >&2
pwgen_wine_prefix "$dir/prefix" "$loader" "$server" win32
export WINEPREFIX="$dir/prefix"
status=0
(cd / && "$loader" cmd /c exit 3 </dev/null >&2) || status=$?
"$server" -w
[ "$status" -eq 3 ] || {
    echo "i686-tree: cmd /c exit 3 gave status $status" >&2
    exit 1
}
made=yes
echo "i686-tree: made $dir with qemu-user $qemu_version" >&2
