#!/usr/bin/env bash
# Installs every dependency, builds the release program and lays down the
# program folder and the program-data folder. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev ffmpeg
  portaudio19-dev libasound2-plugins alsa-utils
  libsoundtouch-dev soundstretch libsoxr-dev sox libsox-fmt-all
  libcurl4-openssl-dev libssl-dev libpugixml-dev libjsoncpp-dev libsndfile1-dev
  libboost-regex-dev libboost-filesystem-dev libboost-stacktrace-dev
  qt6-base-dev qt6-svg-dev libfontconfig-dev libxcb1-dev fontconfig
  nyquist fonts-wqy-microhei fonts-liberation2 xvfb
  libssl-dev xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTME_TESTS=OFF
cmake --build build/release
scripts/install.sh build/release
