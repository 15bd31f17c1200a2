#!/usr/bin/env bash
# Installs every package, then builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTME_SANITIZE=ON
cmake --build build/asan
ctest --test-dir build/asan --output-on-failure -j"$(nproc)"
