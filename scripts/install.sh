#!/usr/bin/env bash
# The install step: the program folder, the program-data folder with its
# settings file (UTF-16LE with BOM) and temp folder, and the desktop entry with
# the program's icon. Existing settings stay.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
prefix=${TME_PREFIX:-/opt/TallowmereAudioEditor}

mkdir -p "$prefix"
# The desktop entry starts the program by its absolute path.
prefix=$(cd -- "$prefix" && pwd)
# The Nyquist interpreter's Lisp library is laid down afresh beside the program.
rm -rf "$prefix/Nyquist"
cmake --install "$build" --prefix "$prefix"

# The program reads XDG_DATA_HOME only when it is absolute, as the XDG rules say.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
data=$data_home/TallowmereAudioEditor
mkdir -p "$data/temp"
if [ ! -f "$data/config.ini" ]; then
  { printf '\xff\xfe'; printf '[App]\r\nguide=0\r\n' | iconv -f UTF-8 -t UTF-16LE; } > "$data/config.ini"
fi

scripts/desktop-entry.sh "$prefix" "$data_home"
