#!/usr/bin/env bash
# Sets everything up, then starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
prefix=${TME_PREFIX:-/opt/TallowmereAudioEditor}
exec "$prefix/TallowmereAudioEditor"
