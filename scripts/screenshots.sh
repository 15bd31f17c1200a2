#!/usr/bin/env bash
# Writes pictures of the program's windows, drawn by a real X server (Xvfb), for
# a person to look at: the toast over a window, the progress window, guide
# pages, the export dialog, the option dialogs and the main window's start and
# editing pages, at 100 % in OUT_DIR/100 and at 150 % in OUT_DIR/150.
#   scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]
# OUT_DIR defaults to screenshots/, BUILD_DIR to build/asan (made if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
build=${2:-build/asan}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTME_SANITIZE=ON
fi
cmake --build "$build" --target kit_tests
# The pictures are taken by test cases that run only when TME_SCREENSHOT_DIR is set.
# The same environment the test runner gives them, on a real X server.
for scale in 100 150; do
  mkdir -p "$out/$scale"
  env TME_SCREENSHOT_DIR="$out/$scale" TME_SCREENSHOT_SCALE="$scale" QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 TME_SOURCE_DIR="$PWD" TME_PROGRAM_DIR="$(realpath "$build")/program" \
    ALSA_CONFIG_PATH="$PWD/tests/alsa-null.conf" \
    xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/tests/kit_tests" --gtest_filter='Screenshots*' --gtest_brief=1
done
ls -1 "$out"/*/*.png
