#!/usr/bin/env python3
"""Draws the popups' and dialogs' sprites (buttons, panels, tiles, icons, vehicle and
promotion pictures) as PNG files under resources/Sprites (Popups/, Vehicles/, Promo/). Shapes are signed
distance fields with one pixel of anti-aliasing; nothing but the standard
library. Run again after changing a shape; the PNGs are committed."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sprites")


def write_png(path, w, h, px):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(px[y * w * 4:(y + 1) * w * 4])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def blend(self, x, y, rgba, cover):
        if cover <= 0:
            return
        i = (y * self.w + x) * 4
        a = rgba[3] / 255.0 * min(cover, 1.0)
        da = self.px[i + 3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k in range(3):
            c = (rgba[k] * a + self.px[i + k] * da * (1 - a)) / oa
            self.px[i + k] = int(round(c))
        self.px[i + 3] = int(round(oa * 255))

    def shape(self, sdf, color, box=None):
        """color: an (r,g,b,a) or a function of (x, y) giving one."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0) - 1), min(self.h, int(y1) + 2)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(x1) + 2)):
                d = sdf(x + 0.5, y + 0.5)
                cover = 0.5 - d
                if cover > 0:
                    self.blend(x, y, color(x, y) if callable(color) else color, cover)

    def save(self, name):
        write_png(os.path.join(ROOT, name), self.w, self.h, self.px)


def rrect(cx, cy, hw, hh, r):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, t):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - t


def segment(ax, ay, bx, by, t):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - t
    return f


def polygon(points):
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -d if inside else d
    return f


def shade(top, bottom, h):
    """A vertical gradient from `top` to `bottom` over height h."""
    def f(x, y):
        t = min(max(y / max(h - 1, 1), 0), 1)
        return tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(4))
    return f


WHITE = (255, 255, 255, 255)


def button(name, w, h, r):
    """A white rounded button (tinted by the Image colour): a darker lip below,
    a soft highlight on top, a thin light rim."""
    c = Canvas(w, h)
    c.shape(rrect(w / 2, h / 2 + 3, w / 2 - 2, h / 2 - 5, r), (150, 150, 150, 255))
    c.shape(rrect(w / 2, h / 2 - 2, w / 2 - 2, h / 2 - 5, r), shade((255, 255, 255, 255), (206, 206, 206, 255), h))
    c.shape(rrect(w / 2, h * 0.30, w / 2 - 12, h * 0.16, r * 0.6), (255, 255, 255, 70))
    c.save(name)


def panel(name, w, h, r):
    c = Canvas(w, h)
    c.shape(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r), (255, 255, 255, 255))
    c.shape(rrect(w / 2, h / 2, w / 2 - 7, h / 2 - 7, r - 6), shade((235, 240, 248, 255), (196, 206, 222, 255), h))
    c.save(name)


def coin(name, s):
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m, m + s * 0.03, s * 0.46), (168, 110, 10, 255))
    c.shape(circle(m, m, s * 0.46), (255, 196, 40, 255))
    c.shape(ring(m, m, s * 0.33, s * 0.035), (214, 148, 18, 255))
    c.shape(rrect(m, m, s * 0.07, s * 0.2, s * 0.05), (214, 148, 18, 255))
    c.shape(circle(m - s * 0.17, m - s * 0.2, s * 0.07), (255, 240, 190, 200))
    c.save(name)


def tick(name, s):
    c = Canvas(s, s)
    m = s / 2
    c.shape(circle(m, m, s * 0.46), (46, 170, 84, 255))
    c.shape(segment(s * 0.28, s * 0.52, s * 0.44, s * 0.68, s * 0.06), WHITE)
    c.shape(segment(s * 0.44, s * 0.68, s * 0.74, s * 0.34, s * 0.06), WHITE)
    c.save(name)


def lock(name, s):
    c = Canvas(s, s)
    c.shape(ring(s / 2, s * 0.40, s * 0.18, s * 0.055), (220, 226, 236, 255), (0, 0, s, s * 0.6))
    c.shape(rrect(s / 2, s * 0.64, s * 0.30, s * 0.22, s * 0.06), (220, 226, 236, 255))
    c.shape(circle(s / 2, s * 0.61, s * 0.06), (60, 70, 90, 255))
    c.shape(rrect(s / 2, s * 0.70, s * 0.025, s * 0.07, s * 0.02), (60, 70, 90, 255))
    c.save(name)


def play(name, s):
    c = Canvas(s, s)
    c.shape(rrect(s / 2, s / 2, s * 0.46, s * 0.34, s * 0.1), WHITE)
    c.shape(polygon([(s * 0.40, s * 0.32), (s * 0.40, s * 0.68), (s * 0.68, s * 0.5)]), (220, 60, 60, 255))
    c.save(name)


def gear(name, s):
    c = Canvas(s, s)
    m = s / 2
    def f(x, y):
        a = math.atan2(y - m, x - m)
        r = s * 0.36 + s * 0.07 * (1 if math.cos(a * 8) > 0.2 else 0)
        return math.hypot(x - m, y - m) - r
    c.shape(f, WHITE)
    c.shape(circle(m, m, s * 0.15), (0, 0, 0, 0))
    # punch the hole
    for y in range(s):
        for x in range(s):
            d = math.hypot(x + 0.5 - m, y + 0.5 - m) - s * 0.15
            if d < 0.5:
                i = (y * s + x) * 4
                c.px[i + 3] = int(c.px[i + 3] * min(max(d + 0.5, 0), 1))
    c.save(name)


def car(name, w, h, body, accent):
    """A side view of a low sports car, facing right."""
    c = Canvas(w, h)
    dark = (24, 26, 30, 255)
    c.shape(rrect(w * 0.5, h * 0.86, w * 0.40, h * 0.035, h * 0.03), (0, 0, 0, 90))
    shell = polygon([(w * 0.06, h * 0.70), (w * 0.08, h * 0.52), (w * 0.30, h * 0.46), (w * 0.42, h * 0.26),
                     (w * 0.66, h * 0.24), (w * 0.80, h * 0.42), (w * 0.95, h * 0.50), (w * 0.96, h * 0.70)])
    c.shape(shell, shade(tuple(min(255, v + 40) for v in body[:3]) + (255,), body, h))
    c.shape(polygon([(w * 0.45, h * 0.30), (w * 0.55, h * 0.29), (w * 0.55, h * 0.44), (w * 0.37, h * 0.45)]),
            (150, 200, 235, 255))
    c.shape(polygon([(w * 0.58, h * 0.29), (w * 0.65, h * 0.29), (w * 0.75, h * 0.44), (w * 0.58, h * 0.44)]),
            (150, 200, 235, 255))
    c.shape(rrect(w * 0.52, h * 0.56, w * 0.40, h * 0.02, h * 0.01), accent)
    for wx in (0.24, 0.78):
        c.shape(circle(w * wx, h * 0.71, h * 0.15), dark)
        c.shape(circle(w * wx, h * 0.71, h * 0.07), (200, 204, 212, 255))
    c.shape(rrect(w * 0.93, h * 0.55, w * 0.02, h * 0.025, h * 0.01), (255, 240, 180, 255))
    c.save(name)


def promo(name, s, bg, fg):
    c = Canvas(s, s)
    c.shape(rrect(s / 2, s / 2, s / 2 - 2, s / 2 - 2, s * 0.2), shade(bg, tuple(int(v * 0.7) for v in bg[:3]) + (255,), s))
    c.shape(polygon([(s * 0.15, s * 0.78), (s * 0.85, s * 0.78), (s * 0.85, s * 0.40)]), fg)
    c.shape(circle(s * 0.34, s * 0.40, s * 0.10), (255, 220, 80, 255))
    c.save(name)


if __name__ == "__main__":
    button("Popups/button.png", 360, 120, 40)
    button("Popups/button_square.png", 128, 128, 32)
    panel("Popups/panel.png", 640, 360, 44)
    panel("Popups/tile.png", 347, 480, 36)
    coin("Popups/coin.png", 96)
    tick("Popups/tick.png", 96)
    lock("Popups/lock.png", 96)
    play("Popups/video.png", 96)
    gear("Popups/gear.png", 96)
    cars = [((215, 38, 46, 255), (255, 255, 255, 255)), ((43, 43, 47, 255), (242, 183, 5, 255)),
            ((30, 63, 143, 255), (255, 255, 255, 255)), ((34, 34, 38, 255), (215, 217, 222, 255)),
            ((241, 241, 244, 255), (215, 38, 46, 255))]
    for i, (body, accent) in enumerate(cars):
        car("Vehicles/vehicle_%d.png" % i, 320, 160, body, accent)
    promo("Promo/two.png", 128, (60, 140, 230, 255), (255, 255, 255, 255))
    promo("Promo/rally.png", 128, (230, 110, 40, 255), (255, 255, 255, 255))
