#!/usr/bin/env bash
# Takes the README's course screenshots: each course is built in a small scene
# of its own, driven by the autopilot for a few seconds under the chase camera,
# and shot in a real window under Xvfb. Writes docs/course_<mode>_<nn>.png.
#   tools/make_screenshots.sh [build dir]     (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
game="$build/app/skyramps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r resources "$work/res"

shoot() { # mode course sky seconds
  local mode=$1 course=$2 sky=$3 frames=$(( $4 * 60 ))
  cat > "$work/res/Scenes/Shot.json" <<JSON
{ "name": "Shot", "objects": [
  { "name": "Main Camera", "components": [
      { "type": "Camera", "fieldOfView": 60, "farClipPlane": 2500 },
      { "type": "ChaseCamera", "cinematicCamera": "CinematicCamera" } ] },
  { "name": "CinematicCamera", "components": [ { "type": "CinematicCamera" } ] },
  { "name": "Sun", "rotation": [50, 30, 0], "components": [ { "type": "Light" } ] },
  { "name": "Environment", "components": [ { "type": "RenderSettings", "skybox": "Materials/Sky_$sky" } ] },
  { "name": "Course", "components": [ { "type": "CourseBuilder", "course": "Levels/Mode$mode/Course_$course" } ] },
  { "name": "Drive", "components": [ { "type": "VehicleSpawner", "vehicle": "Prefabs/Vehicles/Vehicle_0",
      "chaseCamera": "Main Camera", "keyboard": false, "autopilot": true,
      "carComponents": ["DriveEffects"] } ] } ] }
JSON
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --resources "$work/res" --scene Shot --data-dir "$work/data" \
    --frames "$frames" --screenshot "docs/course_${mode}_${course}.png" --quiet
  echo "docs/course_${mode}_${course}.png"
}

shoot 1 00 0 12
shoot 1 04 1 20
shoot 1 09 0 30
shoot 2 01 0 16
shoot 2 03 1 22
shoot 2 08 3 26
shoot 3 02 2 14
shoot 3 05 2 20
shoot 3 09 3 28
