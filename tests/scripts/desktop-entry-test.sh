#!/usr/bin/env bash
# The desktop entry of the install step: valid for the desktop's own tools,
# claiming no file types, with the program's icon, and starting the program
# from a folder whose name holds every character the entry's quoting escapes.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

folder="$work/Tallowmere \"Audio\" \$HOME \\ 'Editor' \`date\` (1)"
mkdir -p "$folder"
# The program's stand-in records the path it was started by.
printf '#!/bin/sh\nprintf "%%s" "$0" > "%s/started.tmp" && mv "%s/started.tmp" "%s/started"\n' \
  "$work" "$work" "$work" > "$folder/TallowmereAudioEditor"
chmod +x "$folder/TallowmereAudioEditor"

"$source_dir/scripts/desktop-entry.sh" "$folder" "$work/data"
entry=$work/data/applications/TallowmereAudioEditor.desktop

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
! grep -q '^MimeType=' "$entry" || fail "the entry claims file types"
cmp -s "$source_dir/resources/ICON/ICON_LOGO.svg" \
  "$work/data/icons/hicolor/scalable/apps/TallowmereAudioEditor.svg" || fail "the icon differs"

gio launch "$entry" || fail "gio cannot start the entry"
for _ in $(seq 300); do
  [ -f "$work/started" ] && break
  sleep 0.1
done
[ "$(cat "$work/started" 2>/dev/null)" = "$folder/TallowmereAudioEditor" ] ||
  fail "the entry started '$(cat "$work/started" 2>/dev/null)'"

# A relative program folder could not be started from the menu: refused, nothing written.
if "$source_dir/scripts/desktop-entry.sh" relative/folder "$work/other" 2>/dev/null; then
  fail "a relative program folder was taken"
fi
[ ! -e "$work/other" ] || fail "a refused entry left files"
echo "desktop entry: valid, no file types, program icon, starts the program"
