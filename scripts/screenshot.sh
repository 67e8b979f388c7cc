#!/usr/bin/env bash
# Draws the main window with a sample text under a virtual X server with a
# window manager (openbox) and saves it, light, dark and in German:
#   docs/screenshot.png, docs/screenshot-dark.png and docs/screenshot-de.png
# Usage: scripts/screenshot.sh [OUTPUT-FOLDER]   BUILD_DIR=... to pick the build.
# scripts/screenshot.sh --check WIDTHxHEIGHT [SCALE [--dark] [--sequence] [--sheet]]
# saves the whole screen of that size instead (to /tmp) and says whether the
# framed window fits.
# scripts/screenshot.sh --review [FOLDER]
# saves the whole screen for review at 1280×800, 1024×600 and 1280×800 at
# twice the size, light and dark, in English and German: the window with
# either method, the failure sheet, Keyboard Shortcuts and the file dialog
# (to FOLDER, /tmp/vornik-review unless given), and prints what each one says.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target window_screenshot
program=$build/tests-bin/window_screenshot

# Runs the program under a fresh X server of the given size, with openbox.
under_x() {
    local size=$1
    shift
    xvfb-run --auto-servernum --server-args="-screen 0 ${size}x24" \
        bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; "$@"; status=$?; kill $wm; exit $status' \
        run "$@"
}

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
    echo "screenshot.sh: needs xvfb-run and openbox (scripts/install-deps.sh)" >&2
    exit 1
fi

if [ "${1:-}" = "--check" ]; then
    size=${2:?size, e.g. 1024x600}
    scale=${3:-1}
    output=/tmp/vornik-screen-${size}-x${scale}.png
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale under_x "$size" "$program" "$output" --screen \
        "${@:4}"
    echo "$output"
    exit 0
fi

if [ "${1:-}" = "--review" ]; then
    folder=${2:-/tmp/vornik-review}
    mkdir -p "$folder"
    for screen in 1280x800:1 1024x600:1 1280x800:2; do
        size=${screen%:*}
        scale=${screen#*:}
        for language in C.UTF-8 de_DE.UTF-8; do
            for theme in light dark; do
                for view in password sequence sheet shortcuts files; do
                    options=()
                    [ "$theme" = dark ] && options+=(--dark)
                    [ "$view" = password ] || [ "$view" = sequence ] || options+=("--$view")
                    [ "$view" = sequence ] && options+=(--sequence)
                    name=$folder/${size}-x${scale}-${language%%.*}-${theme}-${view}.png
                    echo "$(basename "$name"): $(
                        unset LANGUAGE LC_ALL LC_MESSAGES
                        LANG=$language QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
                            under_x "$size" "$program" "$name" --screen "${options[@]}" |
                            tr '\n' ' ')"
                done
            done
        done
    done
    exit 0
fi

folder=${1:-$root/docs}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
# The program speaks the language of the environment: English unless asked.
in_language() (
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=$1
    shift
    "$@"
)
QT_QPA_PLATFORM=xcb in_language C.UTF-8 under_x 1280x900 "$program" "$folder/screenshot.png"
QT_QPA_PLATFORM=xcb in_language C.UTF-8 under_x 1280x900 "$program" \
    "$folder/screenshot-dark.png" --dark --sequence
QT_QPA_PLATFORM=xcb in_language de_DE.UTF-8 under_x 1280x900 "$program" \
    "$folder/screenshot-de.png"
echo "$folder/screenshot.png $folder/screenshot-dark.png $folder/screenshot-de.png"
