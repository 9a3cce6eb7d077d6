#!/usr/bin/env python3
"""Builds the looks of the five vehicles (Prefabs/Vehicles/Vehicle_N.json).

    tools/make_vehicle_bodies.py [resource folder]      (default: resources/)

Each vehicle's body "Model", its wheels' "Model"s and its exhaust flames
"NosFlames" are written from the tables below, and the car gets its
VehicleLooks (brake, reverse and nitrous lights; it also merges the body's
parts into one mesh per material when the car is made). Then
tools/add_vehicle_parts.py runs, so the flip models copy the new body.

Only looks are written: the car's mass, colliders, wheel colliders (their
positions and suspension) and tuning are left exactly as they are.

The five, each with a character of its own:
  0  the red coupe: sleek cabin, hood and rear wing, twin pipes
  1  the yellow buggy: open roll cage, driver in a helmet, knobbly wheels, spare tyre
  2  the blue muscle car: long hood with a scoop, chrome bumpers, ducktail, racing stripes
  3  the green monster truck: tall cabin, truck bed, bull bar, roof lamps, exhaust stacks
  4  the white supercar: low raked glass, side intakes, light bars, big wing, diffuser
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import add_vehicle_parts as parts_tool  # noqa: E402

GLASS = "#2b4257"
GLASS_LIGHT = "#40627f"
TRIM = "#141416"
CHROME = "#c9ccd3"
HEAD = ("#fff8e0", "#fff3c4")
BRAKE = ("#c0141c", "#400000")
REVERSE = ("#e4e4e4", "#000000")
PLATE = "#f0f0ea"


def r4(v):
    return [round(x, 4) for x in v]


def part(name, mesh, pos, size, color, rot=None, emission=None, unlit=None, scale=None):
    comp = {"type": "MeshRenderer", "mesh": mesh, "size": r4(size), "color": color}
    if emission:
        comp["emission"] = emission
    if unlit:
        comp["unlit"] = True
    node = {"name": name, "position": r4(pos), "components": [comp]}
    if rot:
        node["rotation"] = r4(rot)
    if scale:
        node["scale"] = r4(scale)
    return node


def box(name, pos, size, color, **kw):
    return part(name, "box", pos, size, color, **kw)


def slanted(name, front, back, width, thick, color):
    """A flat panel from the point `front` (y, z) to `back` (y, z): windscreens."""
    (yf, zf), (yb, zb) = front, back
    length = math.hypot(zf - zb, yf - yb)
    # Tilted about X: a positive angle takes the panel's front end down.
    angle = math.degrees(math.atan2(yb - yf, zf - zb))
    return box(name, [0, (yf + yb) / 2, (zf + zb) / 2], [width, thick, length], color, rot=[angle, 0, 0])


def arches(wheels, radius, width, top, color, flare=None):
    """A lip over each wheel (and a body-coloured flare under it)."""
    out = []
    for name, (x, _, z) in wheels.items():
        side = 1 if x > 0 else -1
        out.append(box("Arch" + name, [x + side * 0.05, top, z], [width, 0.07, radius * 2.5], color))
        if flare:
            out.append(box("Flare" + name, [x - side * 0.02, top - 0.07, z], [width - 0.04, 0.08, radius * 2.7], flare))
    return out


def lights(x, y, front, rear, size, inner=0.0, reverse_size=None):
    """Head, brake and reverse lights on the car's nose and tail."""
    out = [box("Headlight" + s, [sx * x, y, front], size, HEAD[0], emission=HEAD[1]) for s, sx in (("L", -1), ("R", 1))]
    out += [box("BrakeLight" + s, [sx * x, y, rear], size, BRAKE[0], emission=BRAKE[1]) for s, sx in (("L", -1), ("R", 1))]
    rs = reverse_size or [size[0] * 0.4, size[1] * 0.8, size[2]]
    rx = inner or max(x - size[0] / 2 - rs[0] / 2 - 0.04, 0.1)
    out += [box("ReverseLight" + s, [sx * rx, y, rear], rs, REVERSE[0], emission=REVERSE[1]) for s, sx in (("L", -1), ("R", 1))]
    return out


def exhausts(xs, y, z, diameter, length, color=CHROME):
    return [part(f"Exhaust{i}", "cylinder", [x, y, z], [diameter, length, diameter], color, rot=[90, 0, 0])
            for i, x in enumerate(xs)]


def flames(pipes, y, z, diameter, rot=None):
    """Two cones of fire per pipe: an orange sheath and a hot core, along the
    holder's Z (backwards out of the car unless `rot` turns it)."""
    out = []
    for i, x in enumerate(pipes):
        out.append(part(f"Flame{i}", "sphere", [x, 0, 0], [diameter * 2.3] * 3, "#ff6a10", emission="#7a2000",
                        unlit=True, scale=[1, 1, 3.6]))
        out.append(part(f"Core{i}", "sphere", [x, 0, -0.05], [diameter * 1.2] * 3, "#ffe9a0", emission="#806a30",
                        unlit=True, scale=[1, 1, 4.2]))
    node = {"name": "NosFlames", "active": False, "position": r4([0, y, z]), "children": out}
    if rot:
        node["rotation"] = r4(rot)
    return node


def wheel(radius, width, tyre, rim, hub, outside, knobbly=False):
    """A tyre, its rim and a cross of spokes (so the spin shows)."""
    d = radius * 2
    o = outside * 0.02
    out = [
        part("Tyre", "cylinder", [0, 0, 0], [d, width, d], tyre, rot=[0, 0, 90]),
        part("Rim", "cylinder", [o, 0, 0], [d * 0.62, width + 0.02, d * 0.62], rim, rot=[0, 0, 90]),
        box("Hub", [o * 2, 0, 0], [width + 0.06, d * 0.09, d * 0.5], hub),
        box("Spoke", [o * 2, 0, 0], [width + 0.06, d * 0.5, d * 0.09], hub),
    ]
    if knobbly:
        # Tread blocks standing proud of the tyre: a buggy's knobbly look.
        out.append(box("Tread", [0, 0, 0], [width * 0.9, d * 1.04, d * 0.16], tyre))
        out.append(box("Tread2", [0, 0, 0], [width * 0.9, d * 0.16, d * 1.04], tyre))
    return out


# --------------------------------------------------------------- the five bodies

def coupe():
    paint = "#d7262e"
    body = [
        box("Body", [0, 0.66, 0], [1.9, 0.5, 4.3], paint),
        part("Hood", "wedge", [0, 0.91, 1.45], [1.84, 0.2, 1.3], paint, rot=[0, 180, 0]),
        box("Cabin", [0, 1.14, -0.25], [1.58, 0.46, 1.9], GLASS),
        box("Roof", [0, 1.39, -0.3], [1.5, 0.05, 1.5], paint),
        slanted("Windshield", (1.06, 1.02), (1.38, 0.48), 1.5, 0.04, GLASS_LIGHT),
        slanted("RearWindow", (1.38, -1.05), (0.93, -1.55), 1.46, 0.04, GLASS_LIGHT),
        box("PillarB", [0, 1.15, -0.3], [1.6, 0.42, 0.08], paint),
        box("Sill", [0, 0.93, -0.25], [1.62, 0.06, 1.94], paint),
        box("Spoiler", [0, 1.22, -2.0], [1.8, 0.07, 0.36], TRIM),
        box("StrutL", [-0.6, 1.02, -2.0], [0.06, 0.34, 0.12], TRIM),
        box("StrutR", [0.6, 1.02, -2.0], [0.06, 0.34, 0.12], TRIM),
        box("Stripe", [0, 0.915, 0.4], [0.32, 0.01, 3.4], "#ffffff"),
        box("StripeRoof", [0, 1.417, -0.3], [0.32, 0.01, 1.5], "#ffffff"),
        box("Grille", [0, 0.56, 2.16], [0.9, 0.16, 0.04], TRIM),
        box("Splitter", [0, 0.42, 2.12], [1.9, 0.05, 0.22], TRIM),
        box("Diffuser", [0, 0.44, -2.14], [1.5, 0.08, 0.1], TRIM),
        box("Plate", [0, 0.58, -2.165], [0.44, 0.13, 0.03], PLATE),
        box("SideSkirtL", [-0.96, 0.44, 0], [0.04, 0.08, 2.0], TRIM),
        box("SideSkirtR", [0.96, 0.44, 0], [0.04, 0.08, 2.0], TRIM),
        box("MirrorL", [-0.9, 1.06, 0.55], [0.18, 0.1, 0.1], paint),
        box("MirrorR", [0.9, 1.06, 0.55], [0.18, 0.1, 0.1], paint),
    ]
    body += lights(0.62, 0.72, 2.16, -2.16, [0.34, 0.12, 0.06])
    body += exhausts([-0.45, 0.45], 0.47, -2.18, 0.13, 0.16)
    wheels = {"FL": [-0.9, 0, 1.35], "FR": [0.9, 0, 1.35], "RL": [-0.9, 0, -1.3], "RR": [0.9, 0, -1.3]}
    body += arches(wheels, 0.36, 0.22, 0.89, TRIM)
    return body, dict(radius=0.36, width=0.28, tyre="#1b1b1e", rim="#c9ccd3", hub="#2a2a30"), flames([-0.45, 0.45], 0.47, -2.62, 0.13)


def buggy():
    paint, cage = "#f2b705", TRIM
    body = [
        box("Floor", [0, 0.72, -0.05], [1.5, 0.16, 3.6], cage),
        part("Nose", "wedge", [0, 0.9, 1.5], [1.4, 0.3, 0.9], paint, rot=[0, 180, 0]),
        box("Tank", [0, 0.95, -1.45], [1.3, 0.45, 0.8], paint),
        box("SideL", [-0.72, 0.95, -0.2], [0.08, 0.3, 1.6], paint),
        box("SideR", [0.72, 0.95, -0.2], [0.08, 0.3, 1.6], paint),
        box("Seat", [0, 0.98, -0.35], [0.7, 0.4, 0.6], TRIM),
        box("SeatBack", [0, 1.3, -0.62], [0.7, 0.6, 0.12], TRIM),
        part("Helmet", "sphere", [0, 1.55, -0.3], [0.42, 0.42, 0.42], "#e8e8ea"),
        box("Visor", [0, 1.56, -0.1], [0.3, 0.12, 0.06], "#1d2a36"),
        box("Torso", [0, 1.2, -0.32], [0.44, 0.42, 0.3], "#1e5fb3"),
        part("SteeringWheel", "cylinder", [0, 1.22, 0.05], [0.32, 0.04, 0.32], TRIM, rot=[60, 0, 0]),
        box("BarFL", [-0.62, 1.35, 0.45], [0.08, 0.9, 0.08], cage, rot=[-20, 0, 0]),
        box("BarFR", [0.62, 1.35, 0.45], [0.08, 0.9, 0.08], cage, rot=[-20, 0, 0]),
        box("BarRL", [-0.62, 1.35, -0.95], [0.08, 0.9, 0.08], cage),
        box("BarRR", [0.62, 1.35, -0.95], [0.08, 0.9, 0.08], cage),
        box("BarTop", [0, 1.78, -0.3], [1.32, 0.08, 1.5], cage),
        box("BarCross", [0, 1.55, -0.95], [1.3, 0.08, 0.08], cage),
        box("NudgeBar", [0, 0.82, 2.0], [1.3, 0.08, 0.08], cage),
        box("NudgePostL", [-0.5, 0.78, 1.9], [0.08, 0.2, 0.2], cage),
        box("NudgePostR", [0.5, 0.78, 1.9], [0.08, 0.2, 0.2], cage),
        box("LightBar", [0, 1.86, 0.35], [1.0, 0.1, 0.1], HEAD[0], emission=HEAD[1]),
        box("Number", [0, 1.181, -1.45], [0.5, 0.01, 0.5], "#ffffff"),
        box("NumberMark", [0, 1.186, -1.45], [0.08, 0.01, 0.34], TRIM),
        part("SpareTyre", "cylinder", [0, 1.05, -1.95], [0.7, 0.24, 0.7], "#1b1b1e", rot=[90, 0, 0]),
        part("SpareRim", "cylinder", [0, 1.05, -1.96], [0.4, 0.26, 0.4], paint, rot=[90, 0, 0]),
        box("Plate", [0, 0.78, -1.87], [0.34, 0.12, 0.03], PLATE),
    ]
    body += lights(0.5, 0.95, 1.72, -1.86, [0.2, 0.12, 0.05], inner=0.33, reverse_size=[0.1, 0.1, 0.05])
    # Round lamps on the nose.
    body += [part("Headlamp" + s, "cylinder", [sx * 0.45, 1.1, 1.55], [0.2, 0.06, 0.2], HEAD[0], emission=HEAD[1],
                  rot=[90, 0, 0]) for s, sx in (("L", -1), ("R", 1))]
    body = [p for p in body if not p["name"].startswith("Headlight")]
    body += [part("ExhaustUp", "cylinder", [0.5, 1.25, -1.7], [0.12, 0.6, 0.12], CHROME, rot=[-35, 0, 0])]
    wheels = {"FL": [-0.9, 0, 1.3], "FR": [0.9, 0, 1.3], "RL": [-0.9, 0, -1.25], "RR": [0.9, 0, -1.25]}
    body += arches(wheels, 0.45, 0.4, 1.1, TRIM)
    return body, dict(radius=0.45, width=0.36, tyre="#1b1b1e", rim="#f2b705", hub="#2a2a30", knobbly=True), \
        flames([0.5], 1.79, -2.28, 0.12, rot=[35, 0, 0])


def muscle():
    paint, stripe = "#1e3f8f", "#f4f4f4"
    body = [
        box("Body", [0, 0.68, 0], [2.0, 0.56, 4.7], paint),
        box("Scoop", [0, 1.0, 1.2], [0.7, 0.14, 1.0], TRIM),
        box("ScoopMouth", [0, 1.0, 1.71], [0.6, 0.08, 0.03], "#000000"),
        box("Cabin", [0, 1.18, -0.45], [1.68, 0.44, 2.0], GLASS),
        box("Roof", [0, 1.41, -0.5], [1.6, 0.05, 1.6], paint),
        slanted("Windshield", (0.97, 0.95), (1.4, 0.3), 1.6, 0.04, GLASS_LIGHT),
        slanted("RearWindow", (1.4, -1.3), (0.97, -1.75), 1.56, 0.04, GLASS_LIGHT),
        box("PillarB", [0, 1.19, -0.55], [1.7, 0.4, 0.1], paint),
        box("StripeL", [-0.25, 0.965, 0], [0.18, 0.01, 4.6], stripe),
        box("StripeR", [0.25, 0.965, 0], [0.18, 0.01, 4.6], stripe),
        box("RoofStripeL", [-0.25, 1.437, -0.5], [0.18, 0.01, 1.6], stripe),
        box("RoofStripeR", [0.25, 1.437, -0.5], [0.18, 0.01, 1.6], stripe),
        box("Bumper", [0, 0.48, 2.38], [2.02, 0.16, 0.1], CHROME),
        box("RearBumper", [0, 0.48, -2.38], [2.02, 0.16, 0.1], CHROME),
        box("Grille", [0, 0.74, 2.36], [1.0, 0.22, 0.04], TRIM),
        box("Ducktail", [0, 1.0, -2.25], [1.9, 0.08, 0.24], paint, rot=[-12, 0, 0]),
        box("Plate", [0, 0.66, -2.365], [0.44, 0.13, 0.03], PLATE),
        box("MirrorL", [-0.96, 1.08, 0.4], [0.16, 0.1, 0.1], CHROME),
        box("MirrorR", [0.96, 1.08, 0.4], [0.16, 0.1, 0.1], CHROME),
        box("SideVentL", [-1.005, 0.75, 0.9], [0.02, 0.12, 0.4], TRIM),
        box("SideVentR", [1.005, 0.75, 0.9], [0.02, 0.12, 0.4], TRIM),
    ]
    body += lights(0.66, 0.76, 2.36, -2.36, [0.34, 0.12, 0.06])
    body += exhausts([-0.55, 0.55], 0.45, -2.38, 0.14, 0.3, "#777a80")
    wheels = {"FL": [-0.95, 0, 1.5], "FR": [0.95, 0, 1.5], "RL": [-0.95, 0, -1.4], "RR": [0.95, 0, -1.4]}
    body += arches(wheels, 0.37, 0.2, 0.94, TRIM)
    return body, dict(radius=0.37, width=0.32, tyre="#1b1b1e", rim="#9aa0a8", hub=CHROME), \
        flames([-0.55, 0.55], 0.45, -2.75, 0.14)


def monster():
    paint = "#2f9e44"
    body = [
        box("Frame", [0, 1.15, 0], [1.4, 0.25, 4.0], TRIM),
        box("Body", [0, 1.5, 0], [2.2, 0.6, 4.4], paint),
        box("Cabin", [0, 2.1, -0.3], [1.8, 0.62, 1.9], GLASS),
        box("Roof", [0, 2.43, -0.3], [1.82, 0.06, 1.92], paint),
        slanted("Windshield", (1.8, 0.95), (2.4, 0.62), 1.7, 0.05, GLASS_LIGHT),
        box("PillarB", [0, 2.1, -0.35], [1.84, 0.6, 0.1], paint),
        box("PillarRear", [0, 2.1, -1.22], [1.84, 0.6, 0.1], paint),
        box("BedFloor", [0, 1.81, -1.75], [2.0, 0.02, 0.9], "#1e6b2e"),
        box("BedSideL", [-1.05, 1.98, -1.75], [0.1, 0.35, 0.95], paint),
        box("BedSideR", [1.05, 1.98, -1.75], [0.1, 0.35, 0.95], paint),
        box("Tailgate", [0, 1.98, -2.17], [2.2, 0.35, 0.08], paint),
        box("LightBar", [0, 2.52, 0.3], [1.5, 0.12, 0.12], HEAD[0], emission=HEAD[1]),
        box("Grille", [0, 1.5, 2.21], [1.4, 0.4, 0.04], TRIM),
        box("GrilleBarTop", [0, 1.62, 2.235], [1.4, 0.05, 0.03], CHROME),
        box("GrilleBarLow", [0, 1.38, 2.235], [1.4, 0.05, 0.03], CHROME),
        box("BullBar", [0, 1.32, 2.42], [1.8, 0.1, 0.1], CHROME),
        box("BullBarTop", [0, 1.72, 2.42], [1.2, 0.1, 0.1], CHROME),
        box("BullPostL", [-0.5, 1.5, 2.36], [0.1, 0.46, 0.14], CHROME),
        box("BullPostR", [0.5, 1.5, 2.36], [0.1, 0.46, 0.14], CHROME),
        box("FenderFL", [-1.2, 1.84, 1.6], [0.62, 0.08, 1.4], TRIM),
        box("FenderFR", [1.2, 1.84, 1.6], [0.62, 0.08, 1.4], TRIM),
        box("FenderRL", [-1.2, 1.84, -1.6], [0.62, 0.08, 1.4], TRIM),
        box("FenderRR", [1.2, 1.84, -1.6], [0.62, 0.08, 1.4], TRIM),
        box("MirrorL", [-1.0, 2.1, 0.55], [0.2, 0.22, 0.08], TRIM),
        box("MirrorR", [1.0, 2.1, 0.55], [0.2, 0.22, 0.08], TRIM),
        box("Plate", [0, 1.4, -2.215], [0.44, 0.13, 0.03], PLATE),
        part("StackL", "cylinder", [-0.8, 2.6, -1.3], [0.14, 1.0, 0.14], CHROME),
        part("StackR", "cylinder", [0.8, 2.6, -1.3], [0.14, 1.0, 0.14], CHROME),
    ]
    body += [part(f"RoofLamp{i}", "cylinder", [x, 2.52, 0.1], [0.18, 0.1, 0.18], HEAD[0], emission=HEAD[1],
                  rot=[90, 0, 0]) for i, x in enumerate((-0.6, -0.2, 0.2, 0.6))]
    body = [p for p in body if p["name"] != "LightBar"]
    body += [box("LampRail", [0, 2.5, 0.2], [1.5, 0.06, 0.06], TRIM)]
    body += lights(0.8, 1.62, 2.22, -2.22, [0.3, 0.12, 0.06])
    wheels = {"FL": [-1.2, 0, 1.6], "FR": [1.2, 0, 1.6], "RL": [-1.2, 0, -1.6], "RR": [1.2, 0, -1.6]}
    body += [box("Flare" + n, [x, 1.76, z], [0.56, 0.08, 1.5], paint) for n, (x, _, z) in wheels.items()]
    return body, dict(radius=0.62, width=0.55, tyre="#1b1b1e", rim="#d7d9de", hub="#2a2a30", knobbly=True), \
        flames([-0.8, 0.8], 3.6, -1.3, 0.16, rot=[-90, 0, 0])


def supercar():
    paint, accent = "#f1f1f4", "#7b2cbf"
    body = [
        box("Body", [0, 0.58, 0], [2.0, 0.42, 4.5], paint),
        part("Nose", "wedge", [0, 0.79, 1.6], [1.96, 0.16, 1.3], paint, rot=[0, 180, 0]),
        box("Cabin", [0, 0.97, -0.2], [1.36, 0.36, 1.7], GLASS),
        slanted("Windshield", (0.8, 1.2), (1.15, 0.4), 1.34, 0.04, GLASS_LIGHT),
        slanted("EngineCover", (1.15, -0.9), (0.8, -1.9), 1.3, 0.04, "#20262e"),
        box("Roof", [0, 1.16, -0.3], [1.2, 0.04, 1.0], accent),
        box("Wing", [0, 1.2, -2.1], [2.0, 0.06, 0.45], accent),
        box("WingPostL", [-0.7, 1.0, -2.1], [0.05, 0.38, 0.14], accent),
        box("WingPostR", [0.7, 1.0, -2.1], [0.05, 0.38, 0.14], accent),
        box("WingEndL", [-1.0, 1.16, -2.1], [0.03, 0.2, 0.5], accent),
        box("WingEndR", [1.0, 1.16, -2.1], [0.03, 0.2, 0.5], accent),
        box("SideL", [-1.0, 0.5, 0], [0.02, 0.18, 3.6], accent),
        box("SideR", [1.0, 0.5, 0], [0.02, 0.18, 3.6], accent),
        box("IntakeL", [-1.005, 0.66, -0.65], [0.02, 0.2, 0.7], TRIM),
        box("IntakeR", [1.005, 0.66, -0.65], [0.02, 0.2, 0.7], TRIM),
        box("Splitter", [0, 0.38, 2.3], [2.0, 0.04, 0.2], TRIM),
        box("Diffuser", [0, 0.42, -2.24], [1.6, 0.1, 0.1], TRIM),
        box("DiffuserFinL", [-0.4, 0.42, -2.2], [0.03, 0.14, 0.2], TRIM),
        box("DiffuserFinR", [0.4, 0.42, -2.2], [0.03, 0.14, 0.2], TRIM),
        box("Hoodline", [0, 0.805, 0.9], [0.1, 0.01, 1.5], accent),
        box("MirrorL", [-0.8, 0.98, 0.55], [0.18, 0.08, 0.1], accent),
        box("MirrorR", [0.8, 0.98, 0.55], [0.18, 0.08, 0.1], accent),
        # Daytime light strips under the lamps.
        box("LightStripL", [-0.66, 0.58, 2.255], [0.44, 0.03, 0.03], HEAD[0], emission=HEAD[1]),
        box("LightStripR", [0.66, 0.58, 2.255], [0.44, 0.03, 0.03], HEAD[0], emission=HEAD[1]),
        box("BrakeLightBar", [0, 0.7, -2.255], [0.8, 0.04, 0.04], BRAKE[0], emission=BRAKE[1]),
    ]
    body += lights(0.66, 0.66, 2.26, -2.26, [0.4, 0.1, 0.06], inner=0.2, reverse_size=[0.12, 0.08, 0.06])
    body = [p for p in body if not p["name"].startswith("ReverseLight")] + [
        box("ReverseLight" + s, [sx * 0.55, 0.56, -2.26], [0.14, 0.06, 0.06], REVERSE[0], emission=REVERSE[1])
        for s, sx in (("L", -1), ("R", 1))]
    body += exhausts([-0.12, 0.12], 0.5, -2.26, 0.12, 0.12)
    wheels = {"FL": [-0.94, 0, 1.45], "FR": [0.94, 0, 1.45], "RL": [-0.94, 0, -1.4], "RR": [0.94, 0, -1.4]}
    body += arches(wheels, 0.35, 0.2, 0.77, TRIM)
    return body, dict(radius=0.35, width=0.32, tyre="#1b1b1e", rim="#2a2a30", hub=accent), \
        flames([-0.12, 0.12], 0.5, -2.6, 0.12)


BODIES = [coupe, buggy, muscle, monster, supercar]


def build(root, index):
    path = os.path.join(root, f"Prefabs/Vehicles/Vehicle_{index}.json")
    vehicle = parts_tool.read(path)
    body, w, nos = BODIES[index]()
    for node in vehicle["children"]:
        if node.get("name") == "Model":
            node["children"] = body
        if node.get("name") == "Wheels":
            for wheel_node in node["children"]:
                x = wheel_node["position"][0]
                model = parts_tool.child(wheel_node, "Model")
                if model is not None:
                    model["children"] = wheel(w["radius"], w["width"], w["tyre"], w["rim"], w["hub"],
                                              1 if x > 0 else -1, w.get("knobbly", False))
    vehicle["children"] = [nos if c.get("name") == "NosFlames" else c for c in vehicle["children"]]
    looks = {"type": "VehicleLooks", "body": "Model", "flames": "NosFlames"}
    if index == 0:
        looks["flipModels"] = "FlipModels"
    comps = [c for c in vehicle["components"] if c.get("type") != "VehicleLooks"]
    at = next((i for i, c in enumerate(comps) if c.get("type") == "CarController"), len(comps) - 1) + 1
    comps.insert(at, looks)
    vehicle["components"] = comps
    parts_tool.write(path, vehicle)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for index in range(len(BODIES)):
        if os.path.exists(os.path.join(root, f"Prefabs/Vehicles/Vehicle_{index}.json")):
            build(root, index)
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "add_vehicle_parts.py"),
                    root], check=True)


if __name__ == "__main__":
    main()
