#!/usr/bin/env bash
# Takes the README's course screenshots: each level is played in a real window
# under Xvfb through the gameplay scene, HUD and all, by the autopilot, and shot
# a few seconds into the drive. Writes docs/course_<mode>_<nn>.png (mode 1-3,
# nn the course template, each on one of the five vehicles).
#   tools/make_screenshots.sh [build dir]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
game="$build/app/skyramps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() { # mode course seconds-into-the-level
  local mode=$1 course=$2 frames=$(( $3 * 60 ))
  local out="docs/course_${mode}_${course}.png"
  rm -rf "$work/data"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene 2 --autoplay --mode $(( mode - 1 )) --level $(( 10#$course )) \
    --vehicle $(( (mode + 10#$course) % 5 )) --data-dir "$work/data" --frames "$frames" --screenshot "$out" --quiet \
    2>/dev/null
  echo "$out"
}

shoot 1 00 14
shoot 1 04 22
shoot 1 09 32
shoot 2 01 18
shoot 2 03 24
shoot 2 08 28
shoot 3 02 16
shoot 3 05 22
shoot 3 09 30
