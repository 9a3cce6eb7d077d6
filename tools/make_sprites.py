#!/usr/bin/env python3
"""Draws the result screens' sprites (stars, coin, buttons, panels, ring,
icons) as small PNGs under resources/Sprites/UI. Plain Python: shapes are
tested per pixel with 4x4 samples for smooth edges. White shapes are tinted by
the Image colour in the layouts; the stars and the coin carry their own colours.

    tools/make_sprites.py [resources/Sprites/UI]
"""
import math
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "Sprites", "UI")


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(pixels[y * w * 4:(y + 1) * w * 4])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(w, h, shade, samples=4):
    """shade(x, y) -> (r, g, b, a) in 0..1 or None, at a sample point in
    pixel units; the pixel is the average of samples x samples points."""
    px = bytearray(w * h * 4)
    inv = 1.0 / (samples * samples)
    for y in range(h):
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    if c:
                        a = c[3]
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            a = acc[3] * inv
            i = (y * w + x) * 4
            if a > 0:
                px[i] = min(255, int(acc[0] / acc[3] * 255 + 0.5))
                px[i + 1] = min(255, int(acc[1] / acc[3] * 255 + 0.5))
                px[i + 2] = min(255, int(acc[2] / acc[3] * 255 + 0.5))
                px[i + 3] = min(255, int(a * 255 + 0.5))
    return px


def rounded_box_sdf(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def inside_polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        ang = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def hexrgb(h):
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255)


def save(name, w, h, shade, samples=4):
    write_png(os.path.join(OUT, name + ".png"), w, h, render(w, h, shade, samples))
    print("wrote", name)


def star(name, fill, edge, size=128):
    c = size / 2
    outer = star_points(c, c + 3, size * 0.47, size * 0.2)
    inner = star_points(c, c + 3, size * 0.38, size * 0.16)
    hi = hexrgb("fff3b0")

    def shade(x, y):
        if not inside_polygon(x, y, outer):
            return None
        if inside_polygon(x, y, inner):
            # A lighter upper half gives the star some relief.
            if fill is not None and y < c - size * 0.02 and x < c + size * 0.12:
                t = 0.35
                return tuple(fill[i] * (1 - t) + hi[i] * t for i in range(3)) + (1.0,)
            return fill + (1.0,) if fill is not None else None
        return edge + (1.0,)

    save(name, size, size, shade)


def coin(size=96):
    c = size / 2
    gold, dark, light = hexrgb("ffc93c"), hexrgb("b7791f"), hexrgb("ffe68a")

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > size * 0.47:
            return None
        if d > size * 0.40:
            return dark + (1.0,)
        if d > size * 0.33:
            return gold + (1.0,)
        # An embossed star in the middle.
        if inside_polygon(x, y, star_points(c, c + 1, size * 0.24, size * 0.1)):
            return light + (1.0,)
        return hexrgb("f4b400") + (1.0,)

    save("coin", size, size, shade)


def rounded(name, w, h, radius, border=0):
    """White rounded rectangle; with a border, a lighter rim around a body that
    the tint colours alike (the rim keeps alpha 1, the body a top gloss)."""

    def shade(x, y):
        d = rounded_box_sdf(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius)
        if d > 0:
            return None
        if border and d > -border:
            return (0.75, 0.75, 0.75, 1.0)
        gloss = 1.0 if y > h * 0.5 else 0.9 + 0.1 * (y / (h * 0.5))
        return (gloss, gloss, gloss, 1.0)

    save(name, w, h, shade, samples=2)


def ring(size=200, width=20):
    c = size / 2

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        return (1, 1, 1, 1.0) if c - 2 - width <= d <= c - 2 else None

    save("ring", size, size, shade)


def icon(name, test, size=96):
    def shade(x, y):
        return (1, 1, 1, 1.0) if test(x / size, y / size) else None

    save(name, size, size, shade)


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def icon_play(u, v):
    return inside_polygon(u, v, [(0.3, 0.18), (0.82, 0.5), (0.3, 0.82)])


def icon_home(u, v):
    roof = inside_polygon(u, v, [(0.5, 0.12), (0.92, 0.5), (0.08, 0.5)])
    body = 0.2 <= u <= 0.8 and 0.45 <= v <= 0.88
    door = 0.42 <= u <= 0.58 and 0.62 <= v <= 0.88
    return (roof or body) and not door


def icon_restart(u, v):
    d = math.hypot(u - 0.5, v - 0.52)
    ang = math.atan2(v - 0.52, u - 0.5)
    arc = 0.25 <= d <= 0.37 and not (-1.9 < ang < -0.9)
    head = inside_polygon(u, v, [(0.5, 0.02), (0.74, 0.18), (0.5, 0.34)])
    return arc or head


def icon_video(u, v):
    body = rounded_box_sdf(u, v, 0.4, 0.5, 0.3, 0.22, 0.06) <= 0
    lens = inside_polygon(u, v, [(0.68, 0.5), (0.94, 0.28), (0.94, 0.72)])
    hole = inside_polygon(u, v, [(0.3, 0.38), (0.5, 0.5), (0.3, 0.62)])
    return (body or lens) and not hole


def icon_car(u, v):
    body = rounded_box_sdf(u, v, 0.5, 0.58, 0.42, 0.14, 0.06) <= 0
    cab = inside_polygon(u, v, [(0.26, 0.46), (0.36, 0.26), (0.66, 0.26), (0.78, 0.46)])
    window = inside_polygon(u, v, [(0.34, 0.44), (0.41, 0.32), (0.63, 0.32), (0.7, 0.44)])
    wheel = min(math.hypot(u - 0.28, v - 0.74), math.hypot(u - 0.72, v - 0.74))
    return ((body or cab) and not window and wheel > 0.12) or wheel <= 0.08


def icon_cart(u, v):
    basket = inside_polygon(u, v, [(0.22, 0.3), (0.9, 0.3), (0.8, 0.62), (0.3, 0.62)])
    handle = seg_dist(u, v, 0.06, 0.18, 0.22, 0.18) < 0.05 or seg_dist(u, v, 0.22, 0.18, 0.32, 0.7) < 0.05
    base = seg_dist(u, v, 0.32, 0.72, 0.82, 0.72) < 0.04
    wheels = min(math.hypot(u - 0.38, v - 0.84), math.hypot(u - 0.76, v - 0.84)) < 0.07
    return basket or handle or base or wheels


def icon_close(u, v):
    return seg_dist(u, v, 0.22, 0.22, 0.78, 0.78) < 0.08 or seg_dist(u, v, 0.78, 0.22, 0.22, 0.78) < 0.08


def icon_pause(u, v):
    return (0.26 <= u <= 0.42 or 0.58 <= u <= 0.74) and 0.2 <= v <= 0.8


def main():
    os.makedirs(OUT, exist_ok=True)
    star("star", hexrgb("ffc629"), hexrgb("a86a00"))
    star("star_empty", None, hexrgb("5a6b86"))
    coin()
    rounded("button", 420, 120, 56, border=5)
    rounded("button_small", 160, 160, 40, border=5)
    rounded("panel", 480, 440, 36)
    rounded("panel_wide", 460, 330, 34)
    ring()
    icon("icon_next", icon_play)
    icon("icon_home", icon_home)
    icon("icon_restart", icon_restart)
    icon("icon_video", icon_video)
    icon("icon_garage", icon_car)
    icon("icon_shop", icon_cart)
    icon("icon_close", icon_close)
    icon("icon_pause", icon_pause)


if __name__ == "__main__":
    main()
