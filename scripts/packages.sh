#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its tools use.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev ffmpeg
  portaudio19-dev libasound2-plugins alsa-utils
  libsoundtouch-dev soundstretch libsoxr-dev sox libsox-fmt-all
  libcurl4-openssl-dev libssl-dev libpugixml-dev libjsoncpp-dev libsndfile1-dev
  libboost-regex-dev libboost-filesystem-dev libboost-stacktrace-dev
  qt6-base-dev qt6-svg-dev libfontconfig-dev libxcb1-dev fontconfig
  nyquist fonts-wqy-microhei fonts-liberation2 xvfb openbox xdotool
  xdg-utils dbus-bin ca-certificates
  desktop-file-utils libglib2.0-bin
  exfatprogs exfat-fuse xfsprogs fuse2fs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
