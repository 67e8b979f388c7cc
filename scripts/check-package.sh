#!/usr/bin/env bash
# Checks what a user's machine gets from Vornik.
#
#   scripts/check-package.sh [BUILD_DIR]
#       builds the Debian package with CPack, checks it with lintian, unpacks
#       it with dpkg -x into a throwaway root and checks the files there;
#   scripts/check-package.sh --installed [BUILD_DIR]
#       the same checks on what `cmake --install` lays out under /usr in a
#       throwaway root, without building a package.
#
# The checks: every file a desktop expects is there, the programs start and
# report the version, the installed CRYPT encrypts and decrypts a file at its
# real cost, the desktop entry, the metainfo and the manual pages pass their
# validators, and a .crypt file resolves to Vornik's file type and to Vornik.
#
# Exit status: 0 all checks passed, 1 a check failed, 77 a tool the checks
# need is missing (CTest reports the test as skipped).
set -uo pipefail

mode=package
if [ "${1:-}" = --installed ]; then
    mode=installed
    shift
fi
root_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root_dir/build}" && pwd) || exit 1
facts=$build/packaging/package-facts.sh
if [ ! -f "$facts" ]; then
    echo "check-package: $facts not found; configure the build first" >&2
    exit 1
fi
# VORNIK_APPLICATION_ID, VORNIK_VERSION, VORNIK_ICON_SIZES, VORNIK_MIME_TYPE,
# VORNIK_AGE_MIME_TYPE
# shellcheck source=/dev/null
. "$facts"
id=$VORNIK_APPLICATION_ID
version=$VORNIK_VERSION

needed=(desktop-file-validate appstreamcli mandoc groff update-mime-database
        update-desktop-database xdg-mime mimetype gio)
if [ "$mode" = package ]; then
    needed+=(cpack dpkg-deb dpkg lintian)
fi
for tool in "${needed[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "check-package: SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vornik-package-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0

pass() { echo "PASS $*"; }
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: passes when the command succeeds; shows its output otherwise.
check() {
    local what=$1
    shift
    local output
    if output=$("$@" 2>&1); then
        pass "$what"
    else
        fail "$what"
        printf '%s\n' "$output" | sed 's/^/    /'
    fi
}
# silent DESCRIPTION COMMAND...: passes when the command succeeds and prints nothing.
silent() {
    local what=$1
    shift
    local output
    output=$("$@" 2>&1)
    local status=$?
    if [ $status -eq 0 ] && [ -z "$output" ]; then
        pass "$what"
    else
        fail "$what (exit status $status)"
        printf '%s\n' "$output" | sed 's/^/    /'
    fi
}
same() {
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected '$3', got '$2'"; fi
}

# --- Lay out the files ---------------------------------------------------
if [ "$mode" = package ]; then
    if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
        fail "cpack builds the package"
        sed 's/^/    /' "$work/cpack.log"
        exit 1
    fi
    arch=$(dpkg --print-architecture)
    deb=$work/out/vornik_${version}_${arch}.deb
    if [ ! -f "$deb" ]; then
        fail "the package is named vornik_${version}_${arch}.deb"
        ls "$work/out" | sed 's/^/    /'
        exit 1
    fi
    pass "cpack builds vornik_${version}_${arch}.deb"

    depends=$(dpkg-deb --field "$deb" Depends)
    # libqt6multimedia6 comes from the click sound's module.
    # libzxcvbn0 comes from the password strength estimate.
    for library in libc6 libqt6core6 libqt6widgets6 libqt6multimedia6 libsodium23 libssl3 \
        libzxcvbn0 qt6-qpa-plugins; do
        case " $depends," in
            *" $library "* | *" $library,"*) pass "the package depends on $library" ;;
            *) fail "the package depends on $library: Depends: $depends" ;;
        esac
    done
    # The Wayland plug-in, and wl-copy, which clears a secret copy on
    # Wayland while another window has the focus.
    recommends=$(dpkg-deb --field "$deb" Recommends)
    for package in qt6-wayland wl-clipboard; do
        case " $recommends," in
            *" $package "* | *" $package,"*) pass "the package recommends $package" ;;
            *) fail "the package recommends $package: Recommends: $recommends" ;;
        esac
    done

    case $depends in
        *python*) fail "the package pulls in no Python: Depends: $depends" ;;
        *) pass "the package pulls in no Python" ;;
    esac

    # The Nautilus extension, in a package of its own.
    nautilus_deb=$work/out/vornik-nautilus_${version}_all.deb
    if [ -f "$nautilus_deb" ]; then
        pass "cpack builds vornik-nautilus_${version}_all.deb"
        same "vornik-nautilus depends on vornik and python3-nautilus" \
            "$(dpkg-deb --field "$nautilus_deb" Depends)" "vornik (= $version), python3-nautilus"
    else
        fail "cpack builds vornik-nautilus_${version}_all.deb"
        ls "$work/out" | sed 's/^/    /'
    fi

    # Errors and warnings fail; informational tags do not.
    check "lintian reports no error and no warning" \
        lintian --fail-on error,warning --tag-display-limit 0 "$deb"
    check "lintian reports no error and no warning for vornik-nautilus" \
        lintian --fail-on error,warning --tag-display-limit 0 "$nautilus_deb"

    mkdir -p "$root"
    check "dpkg -x unpacks the package" dpkg -x "$deb" "$root"
    check "dpkg -x unpacks vornik-nautilus" dpkg -x "$nautilus_deb" "$root"
else
    if DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
        pass "cmake --install lays out the files"
    else
        fail "cmake --install lays out the files"
        sed 's/^/    /' "$work/install.log"
        exit 1
    fi
fi

usr=$root/usr
share=$usr/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
mime=$share/mime/packages/$id.xml

# --- Files ----------------------------------------------------------------
expected=(
    "$usr/bin/vornik" "$usr/bin/vornik-crypt" "$usr/libexec/vornik/CRYPT" "$usr/libexec/vornik/SHRED"
    "$usr/lib/vornik/modules/libvornik_sound.so"
    "$desktop" "$metainfo" "$mime" "$share/dbus-1/services/$id.service"
    "$share/icons/hicolor/scalable/apps/$id.svg"
    "$share/man/man1/vornik.1.gz" "$share/man/man1/CRYPT.1.gz" "$share/man/man1/SHRED.1.gz"
    "$share/man/man1/vornik-crypt.1.gz"
    "$share/doc/vornik/copyright" "$share/doc/vornik/changelog.gz" "$share/doc/vornik/FORMAT.md"
    "$share/kio/servicemenus/$id.desktop"
    "$share/nemo/actions/vornik-encrypt.nemo_action" "$share/nemo/actions/vornik-decrypt.nemo_action"
    "$share/Thunar/sendto/$id-encrypt.desktop" "$share/Thunar/sendto/$id-decrypt.desktop"
    "$share/nautilus-python/extensions/vornik-nautilus.py"
    "$share/doc/vornik-nautilus/copyright" "$share/doc/vornik-nautilus/changelog.gz"
)
for size in $VORNIK_ICON_SIZES; do
    expected+=("$share/icons/hicolor/${size}x${size}/apps/$id.png")
done
missing=0
for file in "${expected[@]}"; do
    if [ ! -f "$file" ]; then
        fail "installed: ${file#"$root"}"
        missing=1
    fi
done
[ $missing -eq 0 ] && pass "every expected file is installed (${#expected[@]} files)"
[ $missing -eq 0 ] || exit 1

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for size in $VORNIK_ICON_SIZES; do
    same "the ${size}x${size} icon is ${size} px square" \
        "$(png_size "$share/icons/hicolor/${size}x${size}/apps/$id.png")" "${size}x${size}"
done

# --- Programs -------------------------------------------------------------
runtime=$work/runtime
mkdir -m 0700 "$runtime"
same "vornik --version" \
    "$(env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$usr/bin/vornik" --version 2>&1)" \
    "Vornik $version"
crypt=$usr/libexec/vornik/CRYPT
shred=$usr/libexec/vornik/SHRED
# Qt Multimedia comes with the click sound's module, loaded at the first
# click; the program itself does not link it, nor does it start with it.
needed_by_vornik=$(LC_ALL=C readelf -d "$usr/bin/vornik" 2>&1)
case $needed_by_vornik in
    *libQt6Multimedia*) fail "vornik does not link Qt Multimedia" ;;
    *"(NEEDED)"*) pass "vornik does not link Qt Multimedia" ;;
    *) fail "readelf -d reads vornik: $needed_by_vornik" ;;
esac
needed_by_module=$(LC_ALL=C readelf -d "$usr/lib/vornik/modules/libvornik_sound.so" 2>&1)
case $needed_by_module in
    *libQt6Multimedia*) pass "the sound module links Qt Multimedia" ;;
    *) fail "the sound module links Qt Multimedia: $needed_by_module" ;;
esac
same "CRYPT --version" "$("$crypt" --version 2>&1)" "CRYPT $version"
same "vornik-crypt on the PATH is a relative link to CRYPT" \
    "$(readlink "$usr/bin/vornik-crypt")" "../libexec/vornik/CRYPT"
same "vornik-crypt --version" "$("$usr/bin/vornik-crypt" --version 2>&1)" "CRYPT $version"
same "vornik-crypt(1) is CRYPT(1)" "$(readlink "$share/man/man1/vornik-crypt.1.gz")" "CRYPT.1.gz"

# A round trip at the installed cost, in both forms; the r forms remove
# their input with the installed SHRED.
files=$work/files
mkdir "$files"
printf 'A letter\nwith two lines and a byte \377 outside ASCII.\n' >"$files/original"
cp "$files/original" "$files/letter"
check "CRYPT -e writes letter.crypt" "$crypt" -e 'pass word' "$files/letter"
same "letter.crypt begins with the native magic" "$(head -c 8 "$files/letter.crypt")" "Salted-V"
rm "$files/letter"
check "CRYPT -d restores letter" "$crypt" -d 'pass word' "$files/letter.crypt"
check "the decrypted letter equals the original" cmp "$files/original" "$files/letter"
mv "$files/letter.crypt" "$files/binary-form.bin"
check "CRYPT -er writes the text form and removes the input with SHRED" \
    env SHRED="$shred" "$crypt" -er '"pass word"' "$files/letter"
same "after -er the input is gone" "$([ -e "$files/letter" ] && echo present || echo gone)" gone
same "the text form's first line is the magic" "$(head -n 1 "$files/letter.crypt")" "Salted-V"
cp "$files/letter.crypt" "$files/text-form.crypt"
check "CRYPT -dr decrypts the text form with the unquoted password" \
    env SHRED="$shred" "$crypt" -dr 'pass word' "$files/letter.crypt"
check "the letter decrypted from the text form equals the original" cmp "$files/original" "$files/letter"
same "after -dr the encrypted input is gone" \
    "$([ -e "$files/letter.crypt" ] && echo present || echo gone)" gone

# --- Validators -----------------------------------------------------------
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
for direction in encrypt decrypt; do
    check "desktop-file-validate accepts Thunar's $direction entry" \
        desktop-file-validate "$share/Thunar/sendto/$id-$direction.desktop"
done
check "the Nautilus extension compiles" \
    python3 -c 'import sys; compile(open(sys.argv[1]).read(), sys.argv[1], "exec")' \
    "$share/nautilus-python/extensions/vornik-nautilus.py"
# Hints are fine; a warning or an error is not.
silent "desktop-file-validate has no warning" \
    sh -c 'desktop-file-validate "$1" | grep -E "(error|warning):" || true' sh "$desktop"
check "appstreamcli validate --no-net --strict accepts the metainfo" \
    appstreamcli validate --no-net --strict "$metainfo"
for page in vornik CRYPT SHRED; do
    file=$share/man/man1/$page.1.gz
    silent "mandoc -T lint: $page(1)" mandoc -T lint -W style "$file"
    silent "groff -ww: $page(1)" sh -c 'zcat "$1" | groff -ww -man -z' sh "$file"
done

desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
same "the desktop entry takes files and folders" "$(desktop_key Exec)" "vornik %F"
same "the desktop entry names the icon by the application id" "$(desktop_key Icon)" "$id"
same "the desktop entry is started over the session bus" "$(desktop_key DBusActivatable)" "true"
service=$share/dbus-1/services/$id.service
same "the D-Bus service file names the application id" "$(sed -n 's/^Name=//p' "$service")" "$id"
same "the D-Bus service file starts the installed program" "$(sed -n 's/^Exec=//p' "$service")" \
    "/usr/bin/vornik"
same "the desktop entry lists the file types" "$(desktop_key MimeType)" \
    "$VORNIK_MIME_TYPE;$VORNIK_AGE_MIME_TYPE;"
same "the metainfo launches the desktop entry" \
    "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")" "$id.desktop"
same "the metainfo's newest release is the version built" \
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)" "$version"
same "the changelog's newest entry is the version built" \
    "$(zcat "$share/doc/vornik/changelog.gz" | sed -n '1s/^vornik (\([^)]*\)).*/\1/p')" "$version"

# --- The file type, as a file manager resolves it --------------------------
# A throwaway data folder with only the installed definition and desktop
# entry, ahead of the system's own (which knows text/plain).
xdg=$work/xdg
mkdir -p "$xdg/data/mime/packages" "$xdg/data/applications" "$xdg/home" "$xdg/config"
cp "$mime" "$xdg/data/mime/packages/"
cp "$desktop" "$xdg/data/applications/"
check "update-mime-database builds the throwaway database" update-mime-database "$xdg/data/mime"
check "update-desktop-database indexes the desktop entry" update-desktop-database "$xdg/data/applications"
in_xdg() {
    env -i PATH="$PATH" HOME="$xdg/home" XDG_DATA_HOME="$xdg/home/.local/share" \
        XDG_DATA_DIRS="$xdg/data:/usr/share" XDG_CONFIG_HOME="$xdg/config" \
        XDG_CONFIG_DIRS="$xdg/config-dirs" "$@"
}
printf 'not encrypted\n' >"$files/plain.txt"
printf 'Salted__\001\002\003\004\005\006\007\010' >"$files/b.tar.enc"
printf 'Salted__\001\002\003\004\005\006\007\010' >"$files/openssl.crypt"
printf 'Salted caramel; my PIN is 4711\n' >"$files/caramel"
printf 'Salted-Vanilla is a flavour\n' >"$files/vanilla"
printf 'a plain text\n' >"$files/notes.CRYPT"
{ printf 'Salted-V\r\n'; tail -n +2 "$files/text-form.crypt"; } >"$files/crlf-text-form"
# filetype FILE: the type as xdg-mime and as GIO (gio info) resolve it, the
# same or both shown.
filetype() {
    local by_xdg by_gio
    by_xdg=$(in_xdg xdg-mime query filetype "$1")
    by_gio=$(in_xdg gio info --attributes=standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p')
    if [ "$by_xdg" = "$by_gio" ]; then echo "$by_xdg"; else echo "xdg-mime $by_xdg, gio $by_gio"; fi
}
same "a text-form .crypt file resolves to $VORNIK_MIME_TYPE" \
    "$(filetype "$files/text-form.crypt")" "$VORNIK_MIME_TYPE"
same "an encrypted file without the .crypt name resolves by its magic" \
    "$(filetype "$files/binary-form.bin")" "$VORNIK_MIME_TYPE"
same "the text form with CRLF line ends and no .crypt name resolves by its magic" \
    "$(filetype "$files/crlf-text-form")" "$VORNIK_MIME_TYPE"
same "an OpenSSL-compatible file named .crypt resolves by its name" \
    "$(filetype "$files/openssl.crypt")" "$VORNIK_MIME_TYPE"
same "openssl enc output without the .crypt name is not claimed" \
    "$(filetype "$files/b.tar.enc")" "application/octet-stream"
same "a text beginning with Salted is not claimed" \
    "$(filetype "$files/caramel")" "text/plain"
same "a text beginning with Salted-V and a word is not claimed" \
    "$(filetype "$files/vanilla")" "text/plain"
# xdg-mime outside a desktop session asks File::MimeInfo (mimetype), which
# reads only the old globs list and matches every name in lower case too;
# GIO and Qt, which the file managers use, honour the case.
same "the .crypt name is case-sensitive: notes.CRYPT stays text/plain (gio)" \
    "$(in_xdg gio info --attributes=standard::content-type "$files/notes.CRYPT" |
        sed -n 's/^ *standard::content-type: //p')" "text/plain"
same "a plain text stays text/plain" \
    "$(filetype "$files/plain.txt")" "text/plain"
same "Vornik is the default application for $VORNIK_MIME_TYPE" \
    "$(in_xdg xdg-mime query default "$VORNIK_MIME_TYPE")" "$id.desktop"
"$crypt" --format age -e 'pass word' "$files/original" >/dev/null
mv "$files/original.age" "$files/age-binary.bin"
printf -- '-----BEGIN AGE ENCRYPTED FILE-----\nYWdl\n-----END AGE ENCRYPTED FILE-----\n' \
    >"$files/armored.age"
same "an .age file resolves to $VORNIK_AGE_MIME_TYPE" \
    "$(in_xdg xdg-mime query filetype "$files/armored.age")" "$VORNIK_AGE_MIME_TYPE"
same "a binary age file without the .age name resolves by its magic" \
    "$(in_xdg xdg-mime query filetype "$files/age-binary.bin")" "$VORNIK_AGE_MIME_TYPE"
same "Vornik is the default application for $VORNIK_AGE_MIME_TYPE" \
    "$(in_xdg xdg-mime query default "$VORNIK_AGE_MIME_TYPE")" "$id.desktop"

if [ $failures -ne 0 ]; then
    echo "check-package: $failures check(s) failed"
    exit 1
fi
echo "check-package: all checks passed ($mode)"
