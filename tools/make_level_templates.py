#!/usr/bin/env python3
"""Writes the level template prefabs of the gameplay scene.

    tools/make_level_templates.py [resource folder]      (default: resources/)

For each mode (Mode1..Mode3) and template (Level_00..Level_09) it writes
Prefabs/Levels/ModeN/Level_NN.json: the course (the child "Course", whose
CourseBuilder builds Levels/ModeN/Course_NN when the template is placed), the LevelHandler
that hands the level to the gameplay controller, the StartAnimationHandler
(listing no variants of its own, it builds the game's standard start shows on
the course's spawn point), the LevelTurnHint that ends the course's turn hints
when the player steers, and the finish camera, which LevelHandler places beside
the course's finish. The tutorial is the HUD's.

Run it again after changing anything here; the files it writes are not edited
by hand.
"""
import json
import os
import sys

MODES = 3
TEMPLATES = 10


def compact(value, indent=0):
    """JSON with long objects spread over lines and short ones (and plain arrays) kept on one."""
    pad = "  " * indent
    flat = json.dumps(value)
    if isinstance(value, (dict, list)) and len(flat) + len(pad) < 100:
        return flat
    if isinstance(value, dict):
        items = [f'{pad}  {json.dumps(k)}: {compact(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return flat
        items = [f"{pad}  {compact(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return flat


def level_template(mode, index):
    return {
        "//": "Made by tools/make_level_templates.py; edit that, not this.",
        "name": f"Level_{index:02d}",
        "components": [
            {"type": "LevelHandler"},
            {"type": "StartAnimationHandler"},
            {"type": "LevelTurnHint"},
        ],
        "children": [
            # The builder replaces every child of its object: the course gets one of its own.
            {"name": "Course", "components": [{"type": "CourseBuilder", "course": f"Levels/Mode{mode}/Course_{index:02d}"}]},
            {"name": "EndCamera", "active": False,
             "components": [{"type": "Camera", "depth": 10, "fieldOfView": 50, "farClipPlane": 1500}]},
        ],
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for mode in range(1, MODES + 1):
        for index in range(TEMPLATES):
            path = os.path.join(root, f"Prefabs/Levels/Mode{mode}/Level_{index:02d}.json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(compact(level_template(mode, index)) + "\n")


if __name__ == "__main__":
    main()
