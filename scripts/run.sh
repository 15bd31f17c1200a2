#!/usr/bin/env bash
# Sets everything up, then starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
prefix=${TME_PREFIX:-/opt/TallowmereAudioEditor}
if [ ! -x "$prefix/TallowmereAudioEditor" ]; then
  echo "The editor is not built yet: it has no main window."
  exit 0
fi
exec "$prefix/TallowmereAudioEditor"
