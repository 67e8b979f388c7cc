#!/usr/bin/env bash
# Draws the main window with a sample text under a virtual X server and
# saves it as docs/screenshot.png (or the file given as the first argument).
# Usage: scripts/screenshot.sh [OUTPUT.png]   BUILD_DIR=... to pick the build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
output=${1:-$root/docs/screenshot.png}
mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target window_screenshot

program=$build/tests-bin/window_screenshot
if command -v xvfb-run >/dev/null 2>&1; then
    # A real X server gives the window its ordinary look and fonts.
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x900x24" \
        "$program" "$output"
else
    echo "screenshot.sh: xvfb-run not found, drawing off screen" >&2
    QT_QPA_PLATFORM=offscreen "$program" "$output"
fi
echo "$output"
