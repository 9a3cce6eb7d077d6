#!/usr/bin/env python3
"""Writes the result screens and in-level dialogs under resources/UI from one
place, so they share their look: level complete, level fail, revive, out of
time, pause, the fail banner and the rate dialog.

Layout rules (1920x1080 canvas units, y up): screens shown with the medium
rectangle (result screens, pause) keep their panel in the right column, clear
of the rectangle at the bottom left (900x750) and of the top banner (top
centre, 960x150); the others are centred below the banner. The coin balance
sits in the top left corner, beside the banner.

    tools/make_result_screens.py [resources/UI]
"""
import json
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "UI")

GOLD = "#ffd23f"
INK = "#e8f1ff"
DIM = "#9fb3d1"
PANEL = "#13294bf4"
GREEN = "#2fbf5a"
BLUE = "#2f7fe0"
VIDEO = "#ff8a1f"
GREY = "#44587a"
RED = "#e0463a"
SHADE = "#050b16b0"


def rt(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def text(s, size, color=INK, bold=False, align=None, shadow=False):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "bold": bold, "raycastTarget": False}
    if align:
        t["alignment"] = align
    if shadow:
        t["shadow"] = True
    return t


def image(color="#ffffff", sprite=None, raycast=False, **extra):
    i = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        i["sprite"] = sprite
    i.update(extra)
    return i


def label(name, s, size, rect, color=INK, bold=False, align=None):
    return node(name, [rect, text(s, size, color, bold, align)])


def icon(name, sprite, size, pos=(0, 0), color="#ffffff", anchor=(0.5, 0.5)):
    return node(name, [rt(anchor, size=(size, size), pos=pos), image(color, "Sprites/UI/" + sprite)])


def button(name, rect, op, color, caption=None, caption_size=40, icon_sprite=None, extra_children=None,
           active=True, arg=None, sprite="Sprites/UI/button"):
    """A tinted sprite button. With an icon and a caption the icon sits left of
    the caption; with an icon alone it is centred."""
    call = {"target": ".", "op": op}
    if arg is not None:
        call.update(arg)
    children = []
    w, h = rect["sizeDelta"]
    if icon_sprite and caption:
        children.append(icon("Icon", icon_sprite, int(h * 0.55), pos=(-w / 2 + h * 0.55, 0)))
        children.append(node("Label", [rt((0, 0), (1, 1), size=(-h * 0.9, 0), pos=(h * 0.4, 0)),
                                       text(caption, caption_size, "#ffffff", True, shadow=True)]))
    elif icon_sprite:
        children.append(icon("Icon", icon_sprite, int(min(w, h) * 0.56)))
    elif caption:
        children.append(node("Label", [rt((0, 0), (1, 1), size=(0, 0)), text(caption, caption_size, "#ffffff", True, shadow=True)]))
    children += extra_children or []
    return node(name, [rect, image(color, sprite, raycast=True), {"type": "Button", "onClick": [call]}], children, active)


def coin_figure(name, rect, height, size=44, color=GOLD, value="0"):
    """A number with a coin at its right, right-aligned in `rect` (`height`
    tall)."""
    return node(name, [rect], [
        node("Value", [rt((0, 0), (1, 1), size=(-(height + 14), 0), pos=(-(height + 14) / 2, 0)),
                       text(value, size, color, True, "MiddleRight")]),
        icon("Coin", "coin", int(height * 0.8), pos=(-height * 0.45, 0), anchor=(1, 0.5)),
    ])


def coin_amount(name, rect, height, size, value="0"):
    """A coin and a number after it, centred as a pair in `rect`."""
    return node(name, [rect], [
        icon("Coin", "coin", int(height * 0.85), pos=(-90, 0)),
        node("Value", [rt((0.5, 0), (1, 1), pivot=(0, 0.5), size=(0, 0), pos=(-30, 0)), text(value, size, GOLD, True, "MiddleLeft")]),
    ])


def video_button(name, rect, op, color, caption, value="", icon_sprite="icon_video", active=True):
    """A rewarded-video button: the icon at the left, a small caption over the
    amount (its Label) at the right."""
    w, h = rect["sizeDelta"]
    children = [icon("Icon", icon_sprite, int(h * 0.5), pos=(-w / 2 + h * 0.5, 0))]
    if value:
        children.append(node("Caption", [rt((0, 0.5), (1, 1), size=(-h * 0.9, -8), pos=(h * 0.4, -4)), text(caption, 26, "#ffffffd0", True)]))
        children.append(node("Label", [rt((0, 0), (1, 0.5), size=(-h * 0.9, 0), pos=(h * 0.4, 6)), text(value, 38, "#ffffff", True, shadow=True)]))
    else:
        children.append(node("Label", [rt((0, 0), (1, 1), size=(-h * 0.9, 0), pos=(h * 0.4, 0)), text(caption, 32, "#ffffff", True, shadow=True)]))
    return node(name, [rect, image(color, "Sprites/UI/button", raycast=True), {"type": "Button", "onClick": [{"target": ".", "op": op}]}],
                children, active)


def balance():
    """The player's coins, top left beside the banner."""
    return node("Balance", [rt((0, 1), pivot=(0, 1), size=(420, 110), pos=(24, -20)), image("#0b1a2dd0", "Sprites/UI/button"),
                            {"type": "CoinsText", "coinsTxt": "Balance/Value"}], [
        icon("Coin", "coin", 78, pos=(60, 0), anchor=(0, 0.5)),
        node("Value", [rt((0, 0), (1, 1), size=(-130, 0), pos=(50, 0)), text("0", 52, GOLD, True, "MiddleLeft")]),
    ])


def right_panel(children, height=880):
    # Right column: x 940..1900 on a 1920 canvas, top 160 below the banner.
    return node("Panel", [rt((1, 0.5), pivot=(1, 0.5), size=(960, height), pos=(-20, -60)), image(PANEL, "Sprites/UI/panel", raycast=True)], children)


def centre_panel(children, size=(920, 690), pos=(0, -50)):
    return node("Panel", [rt(size=size, pos=pos), image(PANEL, "Sprites/UI/panel_wide", raycast=True)], children)


def title(s, color=GOLD, y=-24, size=76, animated=True, width=0):
    """The heading; screens that stop the game's time get it without the
    intro (its tween runs on game time)."""
    comps = [rt((0, 1), (1, 1), (0.5, 1), (width, 100), (0, y)), text(s, size, color, True, shadow=True)]
    if animated:
        comps.append({"type": "UIAnimation", "intro": {"fade": True, "scale": 0.6, "duration": 0.35, "ease": "OutBack"}})
    return node("Title", comps)


def shade():
    return node("Shade", [image(SHADE, raycast=True)])


def top_row(y):
    return dict(amin=(0.5, 1), pivot=(0.5, 1), pos=(0, y))


def screen(name, sort, components, children):
    return {"//": "Written by tools/make_result_screens.py: change it there.", "name": name,
            "components": [{"type": "Canvas", "sortOrder": sort}] + components, "children": children}


def format_node(n, depth):
    """One object per block: its components one a line, then its children."""
    pad = "  " * depth
    head = {k: v for k, v in n.items() if k not in ("components", "children")}
    parts = [json.dumps(head)[1:-1]]
    comps = n.get("components", [])
    lines = [pad + "  \"components\": ["]
    lines += [pad + "    " + json.dumps(c) + ("," if i + 1 < len(comps) else "") for i, c in enumerate(comps)]
    lines[-1] += "]"
    body = pad + "{" + parts[0] + ",\n" + "\n".join(lines)
    kids = n.get("children", [])
    if kids:
        body += ",\n" + pad + "  \"children\": [\n" + ",\n".join(format_node(k, depth + 2) for k in kids) + "\n" + pad + "  ]"
    return body + "\n" + pad + "}"


def write(name, data):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write(format_node(data, 0) + "\n")
    json.load(open(os.path.join(OUT, name + ".json")))  # stays valid JSON
    print("wrote", name)


# ---------------------------------------------------------------- level complete

def stars_row(y):
    slots = []
    for i in range(5):
        x = (i - 2) * 150
        slots.append(node("Star%d" % i, [rt(size=(130, 130), pos=(x, 0)), image("#ffffff", "Sprites/UI/star_empty")], [
            node("Fill", [rt(size=(130, 130)), image("#ffffff", "Sprites/UI/star"),
                          {"type": "UIAnimation", "intro": {"fade": True, "scale": 2.2, "duration": 0.3, "ease": "OutBack"}}],
                 active=False)]))
    return node("Stars", [rt(**top_row(y), size=(760, 140))], slots)


def figure_row(name, caption, y, size=42, color=INK):
    return node(name, [rt(**top_row(y), size=(800, 64))], [
        label("Caption", caption, size, rt((0, 0), (0.6, 1), size=(0, 0)), DIM if color == INK else color, True, "MiddleLeft"),
        coin_figure("Figure", rt((0.6, 0), (1, 1), size=(0, 0)), 64, size + 4, GOLD),
    ])


def slider(y):
    # Segments by the needle's local x (the slider's own rule); the track is
    # shifted left so -314..544 sits inside the panel.
    segs = [(-314, -187, 2), (-187, -49, 3), (-49, 208, 4), (208, 314, 1), (314, 382, 2), (382, 544, 3)]
    colours = {1: "#56657f", 2: "#2f9f5a", 3: "#2f7fe0", 4: "#e0a020"}
    children = []
    for i, (a, b, m) in enumerate(segs):
        children.append(node("Segment%d" % i, [rt(size=(b - a - 4, 60), pos=((a + b) / 2, 0)), image(colours[m], "Sprites/UI/button")], [
            node("Label", [rt((0, 0), (1, 1), size=(0, 0)), text("x%d" % m, 34 if b - a > 90 else 28, "#ffffff", True, shadow=True)])]))
    children.append(node("A", [rt(size=(2, 2), pos=(-310, 0))]))
    children.append(node("B", [rt(size=(2, 2), pos=(540, 0))]))
    children.append(node("Needle", [rt(size=(18, 96), pos=(-310, 0)), image("#ffffff"),
                                    {"type": "MoveObject", "Positions": ["Panel/Slider/A", "Panel/Slider/B"],
                                     "CoinText": "Panel/Rewards/Claim/Label", "Val": "Panel/Slider/Base", "ObjectSpeed": 700}]))
    children.append(node("Base", [rt(size=(10, 10), pos=(0, -1000)), text("0", 10, "#00000000")]))
    return node("Slider", [rt((0.5, 1), size=(0, 0), pos=(-115, y - 40))], children)


def level_complete():
    lc = {"type": "LevelCompleteListner", "doubleRewardBtn": "Panel/Rewards/Double", "tryCarRewardBtn": "Panel/Rewards/TryCar",
          "BGImage": "Backdrop", "BG1": "Backdrop", "timeBonusTxt": "Panel/TimeBonus/Figure/Value",
          "stuntsBonusTxt": "Panel/StuntsBonus/Figure/Value", "totalCoinsTxt": "Panel/Total/Figure/Value",
          "doubleRewardCoinsTxt": "Panel/Rewards/Double/Label", "Stars": ["Panel/Stars/Star%d/Fill" % i for i in range(5)]}
    rewards = node("Rewards", [rt(**top_row(-590), size=(900, 104))], [
        video_button("Double", rt((0, 0.5), size=(290, 104), pos=(145, 0)), "OnPress_2xVideoReward", VIDEO, "DOUBLE", "0"),
        video_button("Claim", rt(size=(290, 104)), "StopSliderFn", "#d0407a", "CLAIM", "0"),
        video_button("TryCar", rt((1, 0.5), size=(290, 104), pos=(-145, 0)), "OnPress_TryCarReward", "#7a4fe0", "TRY CAR", icon_sprite="icon_garage"),
    ])
    # The claim button stops the needle: it calls the slider's own operation.
    rewards["children"][1]["components"][2]["onClick"] = [{"target": "Panel/Slider/Needle", "op": "StopSliderFn"}]
    buttons = node("Buttons", [rt(**top_row(-716), size=(900, 140))], [
        button("Home", rt((0, 0.5), size=(130, 130), pos=(65, 0)), "OnPress_Home", GREY, icon_sprite="icon_home", sprite="Sprites/UI/button_small"),
        button("Restart", rt((0, 0.5), size=(130, 130), pos=(210, 0)), "OnPress_Restart", BLUE, icon_sprite="icon_restart", sprite="Sprites/UI/button_small"),
        button("Garage", rt((0, 0.5), size=(130, 130), pos=(355, 0)), "OnPress_Garage", GREY, icon_sprite="icon_garage", sprite="Sprites/UI/button_small"),
        button("Shop", rt((0, 0.5), size=(130, 130), pos=(500, 0)), "OnPress_Shop", GREY, icon_sprite="icon_shop", sprite="Sprites/UI/button_small"),
        button("Next", rt((1, 0.5), size=(300, 130), pos=(-150, 0)), "OnPress_Next", GREEN, "NEXT", 52, "icon_next"),
    ])
    panel = right_panel([
        title("LEVEL COMPLETE"),
        stars_row(-130),
        figure_row("TimeBonus", "TIME BONUS", -282),
        figure_row("StuntsBonus", "STUNTS BONUS", -346),
        figure_row("Total", "TOTAL", -416, 52, GOLD),
        slider(-500),
        rewards,
        buttons,
    ])
    # The replay of the drive just finished: its own component on the button
    # takes the press (DriveReplay), beside the top banner.
    replay = button("WatchReplay", rt((1, 1), pivot=(1, 1), size=(420, 110), pos=(-20, -20)), "OnPress_WatchReplay",
                    BLUE, "Watch replay", 40, "icon_restart")
    replay["components"][2]["onClick"] = [{"op": "OnPress_WatchReplay"}]
    replay["components"].append({"type": "WatchReplayButton"})
    write("LevelComplete", screen("LevelComplete", 40, [lc], [
        shade(),
        node("Backdrop", [image("#0a2a4a60")], active=False),
        balance(),
        panel,
        replay,
    ]))


# ---------------------------------------------------------------- level fail

def level_fail():
    lf = {"type": "LevelFailListner", "tryCarRewardBtn": "Panel/Rewards/TryCar", "doubleRewardBtn": "Panel/Rewards/Double",
          "coinsRewardTxt": "Panel/Reward/Figure/Value"}
    rewards = node("Rewards", [rt(**top_row(-470), size=(900, 104))], [
        video_button("Skip", rt((0, 0.5), size=(290, 104), pos=(145, 0)), "OnPress_SkipLevelRewardedVideo", VIDEO, "SKIP LEVEL"),
        video_button("Double", rt(size=(290, 104)), "OnPress_2xVideoReward", VIDEO, "2X COINS"),
        video_button("TryCar", rt((1, 0.5), size=(290, 104), pos=(-145, 0)), "OnPress_TryCarReward", "#7a4fe0", "TRY CAR", icon_sprite="icon_garage"),
    ])
    buttons = node("Buttons", [rt(**top_row(-640), size=(900, 140))], [
        button("Home", rt((0, 0.5), size=(130, 130), pos=(65, 0)), "OnPress_Home", GREY, icon_sprite="icon_home", sprite="Sprites/UI/button_small"),
        button("Garage", rt((0, 0.5), size=(130, 130), pos=(210, 0)), "OnPress_Garage", GREY, icon_sprite="icon_garage", sprite="Sprites/UI/button_small"),
        button("Shop", rt((0, 0.5), size=(130, 130), pos=(355, 0)), "OnPress_Shop", GREY, icon_sprite="icon_shop", sprite="Sprites/UI/button_small"),
        button("Restart", rt((1, 0.5), size=(380, 130), pos=(-190, 0)), "OnPress_Restart", GREEN, "RETRY", 52, "icon_restart"),
    ])
    panel = right_panel([
        title("LEVEL FAILED", RED),
        label("Hint", "Better luck next time! Your reward:", 40, rt(**top_row(-150), size=(860, 70)), DIM),
        node("Reward", [rt(**top_row(-240), size=(600, 120))], [
            coin_amount("Figure", rt((0, 0), (1, 1), size=(0, 0)), 110, 96)]),
        label("Videos", "WATCH A VIDEO TO", 34, rt(**top_row(-400), size=(860, 60)), DIM, True),
        rewards,
        buttons,
    ], height=820)
    write("LevelFail", screen("LevelFail", 40, [lf], [shade(), balance(), panel]))


# ---------------------------------------------------------------- revive, out of time, pause

def revive():
    rl = {"type": "ReviveListner", "timeRing": "Panel/Ring", "videoBtn": "Panel/Video", "coinsTxt": "Panel/Coins/Label",
          "timeTxt": "Panel/Ring/Seconds"}
    panel = centre_panel([
        title("REVIVE?", GOLD),
        label("Hint", "Carry on from your last checkpoint", 40, rt(**top_row(-130), size=(860, 60)), DIM),
        node("Ring", [rt(size=(250, 250), pos=(0, 40)),
                      image(GOLD, "Sprites/UI/ring", fillMethod="Radial360", fillOrigin="Top", fillAmount=1)], [
            node("Back", [rt(size=(250, 250)), image("#ffffff20", "Sprites/UI/ring")]),
            node("Seconds", [rt(size=(200, 200)), text("8", 110, "#ffffff", True, shadow=True)]),
        ]),
        button("Video", rt((0.5, 0), size=(380, 120), pos=(-210, 110)), "OnPress_Revive", VIDEO, "REVIVE", 46, "icon_video"),
        button("Coins", rt((0.5, 0), size=(380, 120), pos=(210, 110)), "OnPress_UseCoins", GREEN, "100", 46, "coin"),
        button("Close", rt((1, 1), size=(96, 96), pos=(-60, -60)), "OnPress_Close", RED, icon_sprite="icon_close", sprite="Sprites/UI/button_small"),
    ])
    write("Revive", screen("Revive", 40, [rl], [shade(), balance(), panel]))


def out_of_time():
    ot = {"type": "OutOfTimeListner", "videoBtn": "Panel/Video"}
    panel = centre_panel([
        title("TIME'S UP!", RED, animated=False),
        label("Hint", "More time, from your last checkpoint", 42, rt(**top_row(-140), size=(860, 70)), DIM),
        button("Coins", rt(size=(400, 130), pos=(-215, 20)), "OnPress_CoinsReward", GREEN, "+30 s  100", 40, "coin"),
        button("Video", rt(size=(400, 130), pos=(215, 20)), "OnPress_WatchVideoReward", VIDEO, "+60 s", 46, "icon_video"),
        button("Restart", rt((0.5, 0), size=(400, 120), pos=(-215, 110)), "OnPress_Restart", BLUE, "RESTART", 42, "icon_restart"),
        button("Home", rt((0.5, 0), size=(400, 120), pos=(215, 110)), "OnPress_Home", GREY, "HOME", 42, "icon_home"),
    ])
    write("OutOfTime", screen("OutOfTime", 40, [ot], [shade(), balance(), panel]))


def pause():
    panel = right_panel([
        title("PAUSED", animated=False),
        icon("Mark", "icon_pause", 150, pos=(0, 190), color="#ffffff40"),
        button("Resume", rt(size=(520, 140), pos=(0, 10)), "OnPress_Resume", GREEN, "RESUME", 56, "icon_next"),
        button("Restart", rt(size=(520, 120), pos=(0, -150)), "OnPress_Restart", BLUE, "RESTART", 48, "icon_restart"),
        button("Home", rt(size=(520, 120), pos=(0, -290)), "OnPress_Home", GREY, "HOME", 48, "icon_home"),
    ], height=820)
    write("Pause", screen("Pause", 45, [{"type": "PauseListner"}], [shade(), panel]))


def you_fail():
    write("YouFail", screen("YouFail", 30, [{"type": "CommonMethods", "runAfterTime": 4.0,
                                             "OnStart": [{"target": ".", "op": "DestroyYouFail"}]}], [
        node("Ribbon", [rt((0, 0.62), (1, 0.62), size=(0, 260)), image("#2a0b0bc8")]),
        node("Title", [rt((0, 0.62), (1, 0.62), size=(0, 240), pos=(0, 20)),
                       text("LEVEL FAILED", 170, "#ff5a4a", True, shadow=True),
                       {"type": "UIAnimation", "intro": {"fade": True, "scale": 1.6, "duration": 0.4, "ease": "OutQuad"}}]),
        node("Subtitle", [rt((0, 0.62), (1, 0.62), size=(0, 70), pos=(0, -105)), text("THE DRIVE IS OVER", 56, INK, True, shadow=True),
                          {"type": "UIAnimation", "intro": {"fade": True, "slide": "Bottom", "distance": 120, "delay": 0.3, "duration": 0.4}}]),
    ]))


def rate_us():
    rs = {"type": "RateUsListner", "FillStars": ["Panel/Stars/Star%d/Fill" % i for i in range(5)], "feedBackBG": "Panel/Feedback"}
    stars = []
    for i in range(5):
        b = button("Star%d" % i, rt(size=(130, 130), pos=((i - 2) * 150, 0)), "RateStar", "#ffffff",
                   arg={"int": i + 1}, sprite="Sprites/UI/star_empty",
                   extra_children=[node("Fill", [rt(size=(130, 130)), image("#ffffff", "Sprites/UI/star")], active=False)])
        stars.append(b)
    feedback = node("Feedback", [rt((0, 0), (1, 1), size=(0, 0)), image("#13294bff", "Sprites/UI/panel_wide", raycast=True)], [
        label("Heading", "THANK YOU!", 64, rt(**top_row(-40), size=(860, 100)), GOLD, True),
        label("Body", "Tell us what would make the game better for you.", 42, rt(size=(760, 200), pos=(0, 30)), INK),
        button("Back", rt((0.5, 0), size=(360, 110), pos=(0, 100)), "BeckFromFB", GREEN, "OKAY", 46),
    ], active=False)
    panel = centre_panel([
        title("ENJOYING THE RIDE?", GOLD, size=54, width=-240),
        label("Hint", "Tap the stars to rate the game", 40, rt(**top_row(-130), size=(860, 60)), DIM),
        node("Stars", [rt(size=(760, 140), pos=(0, 40))], stars),
        button("Rate", rt((0.5, 0), size=(400, 120), pos=(0, 110)), "OnPress_Rate", GREEN, "RATE", 50),
        button("Close", rt((1, 1), size=(96, 96), pos=(-60, -60)), "OnPress_Close", RED, icon_sprite="icon_close", sprite="Sprites/UI/button_small"),
        feedback,
    ])
    write("RateUs", screen("RateUs", 45, [rs], [shade(), panel]))


if __name__ == "__main__":
    level_complete()
    level_fail()
    revive()
    out_of_time()
    pause()
    you_fail()
    rate_us()
