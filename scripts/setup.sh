#!/usr/bin/env bash
# Installs every dependency, builds the release program and lays down the
# program folder and the program-data folder. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTME_TESTS=OFF
cmake --build build/release
scripts/install.sh build/release
