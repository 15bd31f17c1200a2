#!/usr/bin/env bash
# Puts the editor in the desktop's application menu: a desktop entry and the
# program's icon under the XDG data folder, so it starts like any other program.
#   desktop-entry.sh PROGRAM_FOLDER DATA_HOME
# The program folder must be absolute. The editor opens no file named on its
# command line, so the entry claims no file types.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
data_home=$2
name=TallowmereAudioEditor

if [[ $folder != /* || $folder == *[[:cntrl:]]* ]]; then
  echo "desktop-entry.sh: the program folder must be an absolute path without control characters: $folder" >&2
  exit 1
fi

# Exec's program, quoted as desktop entries ask: inside double quotes ", `, $
# and \ take a backslash; the value's own escaping then doubles every
# backslash, and % is written %%.
quote_exec() {
  local text=$1
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//\`/\\\`}
  text=${text//\$/\\\$}
  text=${text//\\/\\\\}
  text=${text//%/%%}
  printf '"%s"' "$text"
}

# Written beside the target under a temp name and renamed, so a desktop
# watching the folder never reads half a file.
install_file() {
  local target=$1
  mkdir -p "$(dirname "$target")"
  cat > "$target.tmp"
  chmod 644 "$target.tmp"
  mv -f "$target.tmp" "$target"
}

install_file "$data_home/icons/hicolor/scalable/apps/$name.svg" < resources/ICON/ICON_LOGO.svg

install_file "$data_home/applications/$name.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Tallowmere Audio Editor
GenericName=Audio Editor
Comment=Edit, play and export audio files
Exec=$(quote_exec "$folder/$name")
Icon=$name
Terminal=false
Categories=AudioVideo;Audio;AudioVideoEditing;
Keywords=audio;sound;editor;cut;music;
StartupWMClass=$name
EOF
