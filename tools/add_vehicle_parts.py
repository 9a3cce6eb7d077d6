#!/usr/bin/env python3
"""Adds the gameplay parts to the vehicle templates (Prefabs/Vehicles/Vehicle_N.json).

    tools/add_vehicle_parts.py [resource folder]      (default: resources/)

Every vehicle gets its VehicleTriggerHandler (the trigger zones' effects, the
nitrous flames and the brake light) with the objects it names: its body
"Model" and its flames "NosFlames". No speed read-out floats above the car
(the HUD shows the speed, out of the road's way); a "SpeedText" left from
earlier runs is taken out. Vehicle 0 also gets "FlipModels", the substitute models the flip and
alignment zones show in place of the car: child 0 rolls over, child 1 flips end
over end, child 4 rocks into an alignment turn (children 2 and 3 are unused
slots), each a copy of the car's body and wheels with a short animation of its
own (Animations/Vehicles/Vehicle_0_<model>.json).

The parts are replaced each run, so the script can follow any change to the
vehicles' own bodies. Everything else in the files is left as it is.
"""
import copy
import json
import os
import sys

PARTS = ("SpeedText", "FlipModels")
HANDLER = {"type": "VehicleTriggerHandler", "NosParticales": "NosFlames", "flipCar": "FlipModels",
           "realCar": "Model"}
# The car turns about its middle, a little above the wheel centres.
PIVOT = [0.0, 0.75, 0.0]

FLIPS = [
    # name, length (s), keys (time, hop up in metres, angle in degrees), the axis it turns about
    ("RollFlip", 1.2, [(0.0, 0.0, 0), (0.3, 1.2, -90), (0.6, 1.7, -180), (0.9, 1.2, -270), (1.2, 0.0, -360)], "roll"),
    ("VerticalFlip", 1.4, [(0.0, 0.0, 0), (0.35, 1.5, 90), (0.7, 2.1, 180), (1.05, 1.5, 270), (1.4, 0.0, 360)], "pitch"),
    ("Spare_2", 0, [], None),
    ("Spare_3", 0, [], None),
    ("Alignment", 1.0, [(0.0, 0.0, 0), (0.3, 0.25, -12), (0.65, 0.1, 5), (1.0, 0.0, 0)], "pitch"),
]


def read(path):
    with open(path) as f:
        return json.load(f)


def dumps(value, level=0):
    """The vehicle files' own layout: one space a level, plain arrays on one line."""
    pad = " " * (level + 1)
    if isinstance(value, dict) and value:
        items = [f"{pad}{json.dumps(k)}: {dumps(v, level + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * level + "}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        items = [pad + dumps(v, level + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * level + "]"
    return json.dumps(value)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data) + "\n")


def child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    return None


def shifted(node, by):
    """A copy of `node` moved by `by` (its position only)."""
    n = copy.deepcopy(node)
    pos = n.get("position", [0, 0, 0])
    n["position"] = [round(pos[i] + by[i], 4) for i in range(3)]
    return n


def car_copy(vehicle):
    """The car's body and wheel models as plain meshes, around PIVOT."""
    parts = []
    body = child(vehicle, "Model")
    for part in (body or {}).get("children", []):
        parts.append(shifted(part, [-PIVOT[i] for i in range(3)]))
    wheels = child(vehicle, "Wheels")
    for wheel in (wheels or {}).get("children", []):
        model = child(wheel, "Model")
        if not model:
            continue
        at = list(wheel.get("position", [0, 0, 0]))
        # Drawn where the wheel stands at rest: below its mount by the spring's
        # length less the sag under the car's weight (as the garage shows it).
        collider = next((c for c in wheel.get("components", []) if c.get("type") == "WheelCollider"), {})
        at[1] -= 0.9 * collider.get("suspensionDistance", 0.3)
        w = copy.deepcopy(model)
        w["name"] = "Wheel" + wheel.get("name", "")
        w["position"] = [round(at[i] - PIVOT[i], 4) for i in range(3)]
        parts.append(w)
    return parts


def flip_clip(length, keys, axis):
    position, rotation = [], []
    for t, hop, angle in keys:
        position.append({"time": t, "value": [PIVOT[0], round(PIVOT[1] + hop, 3), PIVOT[2]]})
        rotation.append({"time": t, "value": [angle, 0, 0] if axis == "pitch" else [0, 0, angle]})
    return {"type": "AnimationClip", "length": length, "loop": False,
            "tracks": [{"path": "Pivot", "position": position, "rotation": rotation}]}


def flip_models(root, vehicle, index):
    models = []
    for name, length, keys, axis in FLIPS:
        node = {"name": name, "active": False}
        if keys:
            clip = f"Animations/Vehicles/Vehicle_{index}_{name}"
            write(os.path.join(root, clip + ".json"), flip_clip(length, keys, axis))
            node["components"] = [{"type": "Animator", "clip": clip}]
            node["children"] = [{"name": "Pivot", "position": PIVOT, "children": car_copy(vehicle)}]
        models.append(node)
    return {"name": "FlipModels", "children": models}


def add_parts(root, index):
    path = os.path.join(root, f"Prefabs/Vehicles/Vehicle_{index}.json")
    vehicle = read(path)
    vehicle["components"] = [c for c in vehicle.get("components", []) if c.get("type") != HANDLER["type"]]
    vehicle["components"].append(dict(HANDLER) if index == 0 else {k: v for k, v in HANDLER.items() if k != "flipCar"})
    vehicle["children"] = [c for c in vehicle.get("children", []) if c.get("name") not in PARTS]
    if index == 0:
        vehicle["children"].append(flip_models(root, vehicle, index))
    write(path, vehicle)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    index = 0
    while os.path.exists(os.path.join(root, f"Prefabs/Vehicles/Vehicle_{index}.json")):
        add_parts(root, index)
        index += 1


if __name__ == "__main__":
    main()
