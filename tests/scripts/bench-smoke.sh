#!/usr/bin/env bash
# Runs a benchmark once on a tiny input and checks that it ends with success
# and prints each row it promises with a measurement, not "failed"; times are
# not judged, but none may be negative. An argument {tone.EXT} stands for a 3-second stereo 44.1 kHz
# tone of that type, made here with ffmpeg.
# Usage: bench-smoke.sh 'ROW|ROW|...' PROGRAM [ARGS...]
set -uo pipefail
rows=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

args=()
for arg in "$@"; do
  if [[ $arg =~ ^\{tone\.([a-z0-9]+)\}$ ]]; then
    tone="$work/tone.${BASH_REMATCH[1]}"
    ffmpeg -nostdin -v error -f lavfi \
      -i "aevalsrc=0.4*sin(2*PI*440*t)|0.3*sin(2*PI*554*t):s=44100:d=3" "$tone" ||
      { echo "FAILED: cannot make $tone" >&2; exit 1; }
    arg=$tone
  fi
  args+=("$arg")
done

out=$("${args[@]}")
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ]; then
  echo "FAILED: exited with $status" >&2
  exit 1
fi

# A row is its name, spaces, then a number.
failed=0
IFS='|' read -ra wanted <<< "$rows"
for row in "${wanted[@]}"; do
  found=0
  while IFS= read -r line; do
    rest=${line#"$row"}
    if [ "$rest" != "$line" ] && [[ $rest =~ ^\ +[0-9] ]]; then
      found=1
      break
    fi
  done <<< "$out"
  if [ "$found" -eq 0 ]; then
    echo "FAILED: no measured row \"$row\"" >&2
    failed=1
  fi
done
# A number after a blank or an opening bracket that starts with a minus sign.
if grep -Eq '(^|[[:space:](])-[0-9]' <<< "$out"; then
  echo "FAILED: a negative measurement" >&2
  failed=1
fi
exit "$failed"
