#!/usr/bin/env python3
"""Writes the menu scene (resources/Scenes/Menu.json), its level tile
(resources/UI/LevelTile.json), the 3D flag (resources/Prefabs/Menu/Flag.json)
and the small pictures the menus use. The layout lives here so the screens
stay consistent; run it after changing it and commit what it writes."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
BLUE, DARK, YELLOW, GREEN, RED, WHITE, GREY = "#1d3b66", "#0d1b30d0", "#ffd23f", "#3fbf5f", "#d7263d", "#ffffff", "#5b6b80"
C = "MenuCanvas"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amin=None, amax=None):
    return {"type": "RectTransform", "anchorMin": list(amin or anchor), "anchorMax": list(amax or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(s, size=40, color=WHITE, bold=True, align=None, shadow=False):
    t = {"type": "Text", "text": s, "fontSize": size, "bold": bold, "color": color, "raycastTarget": False}
    if align:
        t["alignment"] = align
    if shadow:
        t["shadow"] = True
    return t


def node(name, comps=None, children=None, active=True, **kw):
    n = {"name": name, "components": comps or []}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(kw)
    return n


def label(name, s, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 60), fs=40, color=WHITE, align=None, active=True):
    return node(name, [rect(anchor, pos, size), text(s, fs, color, align=align)], active=active)


def button(name, anchor, pos, size, color, caption, target, op, arg=None, fs=40, children=None, active=True):
    call = {"target": target, "op": op}
    if arg is not None:
        call[{int: "int", str: "string"}[type(arg)] if not isinstance(arg, dict) else "object"] = arg if not isinstance(arg, dict) else arg["object"]
    kids = [node("Label", [text(caption, fs)])] if caption else []
    kids += children or []
    return node(name, [rect(anchor, pos, size), {"type": "Image", "color": color}, {"type": "Button", "onClick": [call]}],
                kids, active=active)


def coins(panel):
    return node("Coins", [rect((1, 1), (-40, -40), (360, 90), pivot=(1, 1)), {"type": "Image", "color": "#00000090"}], [
        node("Icon", [rect((0, 0.5), (50, 0), (56, 56)), {"type": "Image", "color": YELLOW, "sprite": "Sprites/UI/Coin", "raycastTarget": False}]),
        node("Amount", [rect((0, 0), (20, 0), (-120, 0), amin=(0, 0), amax=(1, 1)), text("0", 52, YELLOW, align="MiddleRight")]),
    ])


def common(panel, back=True, extra_top=True):
    """Back, coins, free coins and the shared buttons every menu panel carries."""
    p = f"{C}/{panel}"
    kids = [coins(panel), button("GetCoins", (1, 1), (-220, -160), (360, 70), GREEN, "+1000 FREE", p, "OnPress_GetCoins", fs=34)]
    if back:
        kids.append(button("Back", (0, 1), (120, -80), (180, 90), RED, "BACK", p, "OnPress_Back", fs=36))
    if extra_top:
        kids += [
            button("Settings", (1, 0), (-110, 80), (180, 80), BLUE, "SETTINGS", p, "OnPress_Settings", fs=28),
            button("RateUs", (1, 0), (-300, 80), (180, 80), BLUE, "RATE US", p, "OnPress_RateUs", fs=28),
            button("MoreGames", (1, 0), (-490, 80), (180, 80), BLUE, "MORE GAMES", p, "OnPress_MoreGames", fs=24),
        ]
    return kids


def title(s):
    return label("Title", s, (0.5, 1), (0, -80), (1400, 110), 80, YELLOW)


# ------------------------------------------------------------------ panels

def main_menu():
    p = f"{C}/MainMenu"
    pics = []
    for i in range(4):
        pics.append(node(f"Pic{i}", [rect((0.5, 0.5), (-270 + i * 180, -20), (150, 150)),
                                     {"type": "Image", "sprite": f"Sprites/Profile/Pic_{i}"},
                                     {"type": "Button", "onClick": [{"target": f"{p}/ProfilePanel", "op": "SelectPic", "int": i}]}],
                         [node("Border", [rect((0.5, 0.5), (0, 0), (170, 170)), {"type": "Image", "color": "#ffd23f60", "raycastTarget": False}], active=False)]))
    profile_panel = node("ProfilePanel", [{"type": "ProfileListenerScript", "ProfilePic": f"{p}/ProfilePanel/Box/Picture",
                                           "ListPics": [f"{p}/ProfilePanel/Box/Pic{i}" for i in range(4)],
                                           "borders": [f"{p}/ProfilePanel/Box/Pic{i}/Border" for i in range(4)],
                                           "ProfilePanel": f"{p}/ProfilePanel", "name": f"{p}/ProfilePanel/Box/Name",
                                           "mm": p}], [
        node("Shade", [{"type": "Image", "color": "#000000a0"}]),
        node("Box", [rect((0.5, 0.5), (0, 0), (1000, 700)), {"type": "Image", "color": BLUE}], [
            label("Heading", "PROFILE", (0.5, 1), (0, -60), (600, 90), 60, YELLOW),
            node("Picture", [rect((0, 1), (130, -170), (140, 140)), {"type": "Image", "sprite": "Sprites/Profile/Pic_0", "raycastTarget": False}]),
            node("Name", [rect((0.5, 1), (80, -170), (600, 100)), {"type": "Image", "color": "#ffffff"},
                          {"type": "InputField", "characterLimit": 16, "textComponent": f"{p}/ProfilePanel/Box/Name/Text",
                           "caretColor": "#1d3b66"}], [
                node("Text", [rect((0, 0), (0, 0), (-30, 0), amin=(0, 0), amax=(1, 1)), text("", 48, "#1d3b66", align="MiddleLeft")])]),
            *pics,
            button("Okay", (0.5, 0), (0, 90), (340, 100), GREEN, "OKAY", f"{p}/ProfilePanel", "Next", fs=44),
        ]),
    ], active=False)
    kids = [
        title("SKY RAMPS"),
        node("Profile", [rect((0, 1), (40, -40), (460, 120), pivot=(0, 1)), {"type": "Image", "color": "#00000090"},
                         {"type": "Button", "onClick": [{"target": p, "op": "OnPress_Profile"}]}], [
            node("Picture", [rect((0, 0.5), (70, 0), (100, 100)), {"type": "Image", "sprite": "Sprites/Profile/Pic_0", "raycastTarget": False}]),
            node("Name", [rect((0, 0), (80, 0), (-160, 0), amin=(0, 0), amax=(1, 1)), text("NAME", 44, WHITE, align="MiddleLeft")]),
        ]),
        coins("MainMenu"),
        button("GetCoins", (1, 1), (-220, -160), (360, 70), GREEN, "+1000 FREE", p, "OnPress_GetCoins", fs=34),
        button("DailyReward", (0, 0.5), (180, 140), (300, 100), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=32,
               children=[label("Time", "Ready", (0.5, 0), (0, -30), (300, 50), 30, YELLOW)]),
        button("Store", (0, 0.5), (180, -10), (300, 100), BLUE, "STORE", p, "OnPress_Store", fs=36),
        button("Garage", (0, 0.5), (180, -150), (300, 100), BLUE, "GARAGE", C, "DirectShowShop", fs=36),
        button("Settings", (1, 0.5), (-180, 140), (300, 100), BLUE, "SETTINGS", p, "OnPress_Settings", fs=36),
        button("RateUs", (1, 0.5), (-180, 10), (300, 100), BLUE, "RATE US", p, "OnPress_RateUs", fs=36),
        button("MoreGames", (1, 0.5), (-180, -120), (300, 100), BLUE, "MORE GAMES", p, "OnPress_MoreGames", fs=32),
        button("Privacy", (1, 0.5), (-180, -250), (300, 80), GREY, "PRIVACY", p, "OnPress_PrivacyPolicy", fs=28),
        button("Quit", (0, 0), (110, 70), (180, 80), RED, "QUIT", p, "OnPress_Quit", fs=32),
        button("Start", (0.5, 0), (0, 130), (520, 150), GREEN, "START", p, "OnPress_Start", fs=80),
        profile_panel,
    ]
    kids[-2]["components"].append({"type": "SizeAnimation", "minSize": 0.96, "maxSize": 1.04, "speed": 0.0015})
    return node("MainMenu", [{"type": "MainMenuListner", "coinsTxt": f"{p}/Coins/Amount",
                              "dailyRewardTimeTxt": f"{p}/DailyReward/Time", "garage": "Stage",
                              "ProfilePanel": f"{p}/ProfilePanel", "profile_pic": f"{p}/Profile/Picture",
                              "profile_name": f"{p}/Profile/Name", "pls": f"{p}/ProfilePanel", "MenuAssert": "Stage/MenuAssert"}], kids)


def mode_selection():
    p = f"{C}/ModeSelection"
    def card(name, x, color, caption, sub, op, arg=None, locked=False, extra=None):
        kids = [label("Sub", sub, (0.5, 0), (0, 60), (420, 50), 30, YELLOW)]
        if locked:
            kids.append(node("Lock", [rect((0.5, 0.5), (0, 40), (160, 60)), {"type": "Image", "color": "#00000090", "raycastTarget": False}],
                             [node("Label", [text("LOCKED", 34, RED)])]))
        kids += extra or []
        b = button(name, (0.5, 0.5), (x, 0), (440, 440), color, caption, p, op, arg, fs=56, children=kids)
        b["children"][0]["components"].insert(0, rect((0.5, 1), (0, -90), (420, 120)))
        return b
    kids = [
        node("Band", [rect((0.5, 0.5), (0, 0), (1560, 520)), {"type": "Image", "color": "#0d1b3080", "raycastTarget": False}]),
        title("SELECT MODE"),
        card("MegaRamp", -500, "#c0392b", "MEGA RAMP", "20 LEVELS", "OnPress_Mode1",
             extra=[node("Hint", [rect((0.5, 0.5), (0, -40), (300, 70)), {"type": "Image", "color": YELLOW, "raycastTarget": False},
                                  {"type": "FirstTimeCheck"}, {"type": "LoopAnimation", "speed": 0.6}],
                         [node("Label", [text("TAP HERE", 34, BLUE)])])]),
        card("SciFi", 0, "#6c3fc4", "SCI-FI", "11 LEVELS", "OnPress_Mode2"),
        card("FreeMode", 500, GREY, "FREE MODE", "", "OnPress_Mode3", locked=True,
             extra=[label("OpenTime", "", (0.5, 0), (0, 110), (420, 40), 26, WHITE)]),
        label("ClassicTime", "", (0.5, 0.5), (-500, -280), (440, 40), 26, WHITE),
        button("Play", (0.5, 0), (0, 130), (420, 120), GREEN, "PLAY", p, "OnPress_PlayBtn", fs=64),
        button("DailyReward", (0, 0), (160, 80), (280, 80), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=26,
               children=[label("Time", "Ready", (0.5, 1), (0, 25), (280, 40), 26, YELLOW)]),
        button("Store", (0, 0), (460, 80), (260, 80), BLUE, "STORE", p, "OnPress_Store", fs=30),
    ] + common("ModeSelection")
    return node("ModeSelection", [{"type": "ModeSelectionListner", "coinsTxt": f"{p}/Coins/Amount",
                                   "dailyRewardTimeTxt": f"{p}/DailyReward/Time",
                                   "ClassicModeOpenTimeTxt": f"{p}/ClassicTime",
                                   "FreeModeOpenTimeTxt": f"{p}/FreeMode/OpenTime", "CarGarage": "Stage",
                                   "FirstTimeImage": f"{p}/MegaRamp/Hint"}], kids, active=False)


def garage(vehicles):
    p = f"{C}/Garage"
    bars = []
    for i, name in enumerate(["SPEED", "ACCELERATION", "BRAKING"]):
        y = -50 - i * 60
        bars += [label(f"{name.title()}Label", name, (0, 1), (150, y), (260, 50), 28, WHITE, align="MiddleLeft"),
                 node(f"{name.title()}Bar", [rect((0, 1), (450, y), (300, 26)), {"type": "Image", "color": "#ffffff30", "raycastTarget": False}], [
                     node("Fill", [{"type": "Image", "color": YELLOW, "fillMethod": "Horizontal", "fillAmount": 1, "raycastTarget": False}])])]
    thumbs = []
    for i in range(len(vehicles)):
        thumbs.append(button(f"Car{i}", (0.5, 0), (-240 + i * 120, 60), (100, 80), BLUE, str(i + 1), p, "onPress_Car", i, fs=40,
                             children=[node("Glow", [rect((0.5, 0.5), (0, 0), (112, 92)), {"type": "Image", "color": "#ffd23f70", "raycastTarget": False}], active=(i == 0))]))
    kids = [
        node("DragSurface", [{"type": "Image", "color": "#00000000"}, {"type": "CameraDrag", "customCamera": "Main Camera"}]),
        title("GARAGE"),
        label("VehicleName", "", (0.5, 1), (0, -190), (900, 90), 64, WHITE),
        node("LockPanel", [rect((0.5, 1), (0, -265), (240, 54)), {"type": "Image", "color": RED, "raycastTarget": False}],
             [node("Label", [text("LOCKED", 32)])]),
        node("UnlockPanel", [rect((0.5, 1), (0, -265), (240, 54)), {"type": "Image", "color": GREEN, "raycastTarget": False}],
             [node("Label", [text("OWNED", 32)])]),
        button("Prev", (0, 0.5), (120, 90), (140, 200), "#1d3b66c0", "<", p, "OnPress_Prev", fs=100),
        button("Next", (1, 0.5), (-120, 90), (140, 200), "#1d3b66c0", ">", p, "OnPress_Next", fs=100),
        node("Stats", [rect((0, 0), (40, 150), (780, 210), pivot=(0, 0)), {"type": "Image", "color": "#00000080", "raycastTarget": False}], bars),
        node("CostBG", [rect((0.5, 0), (0, 190), (300, 80)), {"type": "Image", "color": "#00000090", "raycastTarget": False}], [
            node("Cost", [rect((0, 0), (0, 0), (0, 0), amin=(0, 0), amax=(1, 1)), text("0", 50, YELLOW)])]),
        button("Buy", (0.5, 0), (260, 190), (200, 80), GREEN, "BUY", p, "OnPress_UnlockVehicle", fs=40),
        button("TryCar", (0.5, 0), (-280, 190), (240, 80), "#e67e22", "TRY FREE", p, "OnPress_TryCarInGarage", fs=34),
        button("Play", (1, 0), (-230, 110), (380, 130), GREEN, "PLAY", p, "OnPress_Play", fs=70),
        button("DailyReward", (0, 0), (160, 70), (280, 80), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=26),
        *thumbs,
    ] + [k for k in common("Garage", extra_top=False)]
    comp = {"type": "VehicleSelectionListner", "coinsTxt": f"{p}/Coins/Amount",
            "next": f"{p}/Next", "prev": f"{p}/Prev", "unlockVehicle": f"{p}/Buy", "play": f"{p}/Play",
            "statsPanel": f"{p}/Stats", "lockPanel": f"{p}/LockPanel", "getTryRewardedBtn": f"{p}/TryCar",
            "unlockPanel": f"{p}/UnlockPanel", "vehicleName": f"{p}/VehicleName", "vehicleCost": f"{p}/CostBG/Cost",
            "costBG": f"{p}/CostBG",
            "attributeFillImg": [f"{p}/Stats/SpeedBar/Fill", f"{p}/Stats/AccelerationBar/Fill", f"{p}/Stats/BrakingBar/Fill"],
            "vehicleSpawnPosition": "Stage/Turntable",
            "vehiclesPrefabs": [f"Stage/Turntable/Vehicle_{i}" for i in range(len(vehicles))],
            "vehiclesData": [f"ScriptableObj/Vehicles/Vehicle_{i}" for i in range(len(vehicles))],
            "CarGarage": "Stage", "Glow": [f"{p}/Car{i}/Glow" for i in range(len(vehicles))]}
    return node("Garage", [comp], kids, active=False, tag="VehicleSelection")


ENVIRONMENTS = [("DAY", "#2a68d8", "#c2e4ff"), ("SUNSET", "#3b2a78", "#ff8a3d"), ("NIGHT", "#0b0d24", "#3a3f6e"),
                ("STORM", "#3d2453", "#5fd35f"), ("COURSE SKY", "#5b6b80", "#b8c4d0")]


def environment():
    p = f"{C}/Environment"
    kids = [node("Band", [rect((0.5, 0.5), (0, 0), (1720, 460)), {"type": "Image", "color": "#0d1b3080", "raycastTarget": False}]),
            title("CHOOSE ENVIRONMENT")]
    for i, (name, top, horizon) in enumerate(ENVIRONMENTS):
        x = -680 + i * 340
        kids.append(node(f"Frame{i}", [rect((0.5, 0.5), (x, 0), (320, 400)), {"type": "Image", "color": YELLOW, "raycastTarget": False}], active=(i == 0)))
        kids.append(button(f"Env{i}", (0.5, 0.5), (x, 0), (290, 370), WHITE, None, p, "OnPress_Select", i, children=[
            node("Sky", [rect((0.5, 1), (0, -125), (270, 230)), {"type": "Image", "sprite": f"Sprites/Environments/Env_{i}", "raycastTarget": False}]),
            label("Name", name, (0.5, 0), (0, 60), (280, 60), 36, BLUE)]))
    kids.append(button("NextBtn", (0.5, 0), (0, 130), (360, 110), GREEN, "NEXT", p, "OnPress_Next", fs=56))
    kids.append(button("DailyReward", (0, 0), (160, 70), (280, 80), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=26))
    kids.append(button("Store", (0, 0), (460, 70), (260, 80), BLUE, "STORE", p, "OnPress_Store", fs=30))
    kids += common("Environment")
    return node("Environment", [{"type": "EnvironmentSelectionListner", "coinsTxt": f"{p}/Coins/Amount",
                                 "Btns_Outline": [f"{p}/Frame{i}" for i in range(5)]}], kids, active=False)


def country():
    p = f"{C}/Country"
    kids = [node("Band", [rect((0.5, 0.5), (0, 0), (1560, 420)), {"type": "Image", "color": "#0d1b3080", "raycastTarget": False}]),
            title("CHOOSE COUNTRY")]
    for i in range(20):
        x = -630 + (i % 10) * 140
        y = 90 - (i // 10) * 180
        kids.append(node(f"Frame{i}", [rect((0.5, 0.5), (x, y), (138, 102)), {"type": "Image", "color": YELLOW, "raycastTarget": False}], active=(i == 0)))
        kids.append(node(f"Flag{i}", [rect((0.5, 0.5), (x, y), (120, 84)), {"type": "Image", "sprite": "Sprites/Flags/Flag_%02d" % i},
                                      {"type": "Button", "onClick": [{"target": p, "op": "OnPress_Select", "int": i}]}]))
    kids.append(button("NextBtn", (0.5, 0), (0, 130), (360, 110), GREEN, "NEXT", p, "OnPress_Next", fs=56))
    kids.append(button("DailyReward", (0, 0), (160, 70), (280, 80), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=26))
    kids.append(button("Store", (0, 0), (460, 70), (260, 80), BLUE, "STORE", p, "OnPress_Store", fs=30))
    kids += common("Country")
    return node("Country", [{"type": "CountrySelectionListner", "coinsTxt": f"{p}/Coins/Amount",
                             "Btns_Outline": [f"{p}/Frame{i}" for i in range(20)]}], kids, active=False)


def level_selection():
    p = f"{C}/LevelSelection"
    kids = [
        node("Band", [rect((0.5, 0.5), (0, -20), (1920, 520), amin=(0, 0.5), amax=(1, 0.5)), {"type": "Image", "color": "#0d1b3080", "raycastTarget": False}]),
        node("ModePicture", [rect((0, 1), (330, -80), (120, 80)), {"type": "Image", "raycastTarget": False}]),
        label("Title", "", (0.5, 1), (0, -80), (1000, 110), 80, YELLOW),
        node("Strip", [rect((0, 0.5), (120, -20), (-240, 460), amin=(0, 0.5), amax=(1, 0.5), pivot=(0, 0.5)),
                       {"type": "Image", "color": "#00000001"},
                       {"type": "ScrollRect", "content": f"{p}/Strip/Content", "vertical": False}, {"type": "RectMask"}], [
            node("Content", [rect((0, 0.5), (0, 0), (353, 440), pivot=(0, 0.5))])]),
        node("Hint", [rect((0.5, 0), (0, 280), (520, 60)), {"type": "Image", "color": YELLOW, "raycastTarget": False}, {"type": "LoopAnimation", "speed": 0.6}],
             [node("Label", [text("TAP AN OPEN LEVEL", 32, BLUE)])]),
        button("DailyReward", (0, 0), (160, 70), (280, 80), BLUE, "DAILY REWARD", p, "OnPress_DailyReward", fs=26),
        button("Store", (0, 0), (460, 70), (260, 80), BLUE, "STORE", p, "OnPress_Shop", fs=30),
    ] + common("LevelSelection")
    return node("LevelSelection", [{"type": "LevelSelectionListner", "coinsTxt": f"{p}/Coins/Amount", "content": f"{p}/Strip/Content",
                                    "mainImgText": f"{p}/Title", "mainImg": f"{p}/ModePicture",
                                    "mainImgSprites": ["Sprites/Modes/Mode_0", "Sprites/Modes/Mode_1", "Sprites/Modes/Mode_2"],
                                    "tileWidth": 353, "tileSpacing": 20, "FirstTimeImage": f"{p}/Hint",
                                    "tilePrefab": "UI/LevelTile"}], kids, active=False)


def level_tile():
    stars = [node(f"Star{i}", [rect((0.5, 0.5), (-90 + i * 90, 0), (70, 70)), {"type": "Image", "color": YELLOW, "sprite": "Sprites/UI/Star", "raycastTarget": False}], active=False) for i in range(3)]
    return {
        "name": "LevelTile",
        "components": [rect((0, 0.5), (0, 0), (353, 440), pivot=(0, 0.5)), {"type": "Image", "color": BLUE},
                       {"type": "Button", "onClick": [{"target": ".", "op": "OnPress_LevelButton", "object": "."}]},
                       {"type": "LevelButtonListner", "nameTxt": "Number", "nameTxtShadow": "NumberShadow",
                        "levelStatusTxt": "Status", "levelStatusTxtShadow": "StatusShadow", "buttonObj": ".",
                        "watchVideoUnlockBtn": "WatchVideo", "lockObj": "Lock", "starsParent": "Stars",
                        "Outline": "Outline", "stars": [f"Stars/Star{i}" for i in range(3)]}],
        "children": [
            node("Outline", [rect((0.5, 0.5), (0, 0), (0, 0), amin=(0, 0), amax=(1, 1))], [
                node(f"Edge{i}", [rect(a, (0, 0), sz, amin=mn, amax=mx), {"type": "Image", "color": YELLOW, "raycastTarget": False}])
                for i, (a, sz, mn, mx) in enumerate([((0.5, 1), (0, 12), (0, 1), (1, 1)), ((0.5, 0), (0, 12), (0, 0), (1, 0)),
                                                     ((0, 0.5), (12, 0), (0, 0), (0, 1)), ((1, 0.5), (12, 0), (1, 0), (1, 1))])], active=False),
            node("StatusShadow", [rect((0.5, 1), (3, -73), (320, 60)), text("LEVEL", 40, "#00000080")]),
            node("Status", [rect((0.5, 1), (0, -70), (320, 60)), text("LEVEL", 40, WHITE)]),
            node("NumberShadow", [rect((0.5, 0.5), (4, 16), (320, 160)), text("1", 150, "#00000080")]),
            node("Number", [rect((0.5, 0.5), (0, 20), (320, 160)), text("1", 150, WHITE)]),
            node("Stars", [rect((0.5, 0), (0, 70), (320, 80))], stars),
            node("Lock", [rect((0.5, 0.5), (0, 0), (0, 0), amin=(0, 0), amax=(1, 1)), {"type": "Image", "color": "#000000a8"},
                          {"type": "Button", "onClick": [{"target": ".", "op": "OnPress_LevelLockButton", "object": "."}]}]),
            node("WatchVideo", [rect((0.5, 0), (0, 80), (300, 90)), {"type": "Image", "color": "#e67e22"},
                                {"type": "Button", "onClick": [{"target": ".", "op": "OnPress_WatchVideoUnlock"}]}],
                 [node("Label", [text("UNLOCK ▶", 36)])], active=False),
        ],
    }


# ------------------------------------------------------------------ the stage

def box(name, pos, size, color, rot=None, mesh="box", extra=None):
    n = {"name": name, "position": list(pos), "components": [{"type": "MeshRenderer", "mesh": mesh, "size": list(size), "color": color}]}
    if rot:
        n["rotation"] = list(rot)
    if extra:
        n["components"] += extra
    return n


def stage(vehicles):
    ramps = [
        box("RampA", (-14, 1.5, 22), (6, 3, 12), "#e74c3c", (0, 20, 0), mesh="wedge"),
        box("DeckA", (-17, 1.4, 32), (6, 0.4, 10), "#ecf0f1", (0, 20, 0)),
        box("PillarA", (-17, -2, 32), (1, 7, 1), "#95a5a6", (0, 20, 0)),
        box("RampB", (12, 3, 26), (7, 6, 16), "#f1c40f", (0, -25, 0), mesh="wedge"),
        box("DeckB", (17, 5.8, 38), (7, 0.5, 12), "#ecf0f1", (0, -25, 0)),
        box("PillarB1", (17, 1, 38), (1.2, 10, 1.2), "#95a5a6", (0, -25, 0)),
        box("Loop", (0, 10, 48), (16, 1, 1), "#3498db", (0, 0, 0)),
        box("LoopL", (-8, 5, 48), (1, 10, 1), "#3498db"),
        box("LoopR", (8, 5, 48), (1, 10, 1), "#3498db"),
        box("Kicker", (-4, 0.6, 16), (5, 1.2, 4), "#e67e22", (0, 180, 0), mesh="wedge"),
        box("FarRamp", (-30, 6, 60), (10, 12, 30), "#9b59b6", (0, 35, 0), mesh="wedge"),
        box("FarDeck", (30, 9, 62), (12, 0.6, 30), "#ecf0f1", (0, -40, 0)),
        box("FarPillar", (30, 3, 62), (2, 12, 2), "#7f8c8d", (0, -40, 0)),
    ]
    cars = [{"name": f"Vehicle_{i}", "active": i == 0, "rotation": [0, 210, 0], "components": [{"type": "ShowroomModel", "vehicle": f"Prefabs/Vehicles/Vehicle_{i}"}]}
            for i in range(len(vehicles))]
    coins_ = [box(f"Coin{i}", (-6 + i * 3, 3.2 + (i % 2) * 0.6, 6), (1.0, 0.15, 1.0), YELLOW, (90, 0, 0), mesh="cylinder",
                  extra=[{"type": "RotateAlways", "speed": 2, "zRotation": True}]) for i in range(5)]
    return {"name": "Stage", "children": [
        box("Floor", (0, -0.1, 10), (80, 0.2, 90), "#2c3440"),
        box("Lane", (0, 0.01, 10), (6, 0.02, 90), "#3b4656"),
        box("StripeL", (-3.2, 0.02, 10), (0.25, 0.02, 90), YELLOW),
        box("StripeR", (3.2, 0.02, 10), (0.25, 0.02, 90), YELLOW),
        box("GarageL", (-9, 2.5, 0), (0.4, 5, 14), "#34495e"),
        box("GarageR", (9, 2.5, 0), (0.4, 5, 14), "#34495e"),
        box("GarageRoof", (0, 5.2, -2), (18.4, 0.4, 10), "#2c3e50"),
        {"name": "Turntable", "position": [0, 0, 0],
         "components": [{"type": "RotateAround", "target": "Stage/Turntable"}],
         "children": [box("Disc", (0, 0.05, 0), (7, 0.1, 7), "#566573", mesh="cylinder")] + cars},
        {"name": "Backdrop", "children": ramps},
        {"name": "MenuAssert", "children": coins_},
        {"name": "Helicopter", "position": [-25, 22, 120], "components": [{"type": "AnimateHeli"}], "children": [
            box("Body", (0, 0, 0), (2.2, 1.6, 4.5), "#c0392b"),
            box("Tail", (0, 0.3, -3.8), (0.4, 0.4, 3.5), "#c0392b"),
            {"name": "Rotor", "position": [0, 1.0, 0], "components": [{"type": "RotateAlways", "speed": 25, "yRotation": True}],
             "children": [box("Blade", (0, 0, 0), (9, 0.08, 0.4), "#2c3e50")]},
        ]},
        {"name": "Sign", "position": [0, 7.5, 30], "components": [{"type": "Rotate"}],
         "children": [box("Board", (0, 0, 0), (6, 1.6, 0.3), YELLOW), box("Post", (0, -3.5, 0), (0.3, 5.5, 0.3), "#7f8c8d")]},
        {"prefab": "Prefabs/Menu/Flag", "name": "Flag", "position": [9, 0, 6]},
    ]}


def flag_prefab():
    fields = ["USFlag", "indFlag", "chinaFlag", "pakFlag", "irag", "KSA", "aus", "berma", "palistin", "dummark"] + [f"f{i}" for i in range(10, 20)]
    comp = {"type": "FlagChangeHandler"}
    for i, f in enumerate(fields):
        comp[f] = "Sprites/Flags/Flag_%02d" % i
    return {"name": "Flag", "children": [
        box("Pole", (0, 2.5, 0), (0.15, 5, 0.15), "#bdc3c7", mesh="cylinder"),
        {"name": "Cloth", "position": [1.1, 4.2, 0], "rotation": [0, 180, 0],
         "components": [{"type": "MeshRenderer", "mesh": "quad", "size": [2.1, 1.4, 0], "color": "#ffffff", "unlit": True}, comp]},
    ]}


def scene(vehicles):
    canvas_children = [main_menu(), mode_selection(), garage(vehicles), environment(), country(), level_selection(),
                       node("FakeLoading", [{"type": "Image", "color": "#000000c0"}], [node("Label", [text("LOADING...", 60, WHITE)])], active=False)]
    return {
        "//": "Scene 1, the menus. Generated by tools/menu_scene.py: edit that and run it.",
        "name": "Menu",
        "objects": [
            {"name": "Launch", "components": [{"type": "MenuLaunch"}]},
            {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "color": "#fff4e6", "intensity": 1.0}]},
            {"name": "Main Camera", "position": [-3.6, 3.2, -7.8], "rotation": [14, 25, 0],
             "components": [{"type": "Camera"}, {"type": "RenderSettings", "skybox": "Materials/Sky_0", "ambient": "#5c6373"},
                            {"type": "VehicleSelCameraHandler", "target": "Stage/Turntable", "updatePosition": True,
                             "cameraDistance": 8.5, "yMinLimit": 8, "yMaxLimit": 45},
                            {"type": "MenuCameraHanlder"}]},
            stage(vehicles),
            {"name": C, "components": [{"type": "Canvas"},
                                       {"type": "UIManager", "uiList": [f"{C}/{n}" for n in ["MainMenu", "ModeSelection", "Garage", "Environment", "Country", "LevelSelection"]],
                                        "shopIndex": 2, "FakeLoading": f"{C}/FakeLoading"}],
             "children": canvas_children},
        ],
    }


def flag_json(path, stripes, vertical=False, disc=None, radius=0.0):
    j = {"type": "FlagTexture", "stripes": stripes, "vertical": vertical}
    if disc:
        j["disc"] = disc
        j["discRadius"] = radius
    write(path, j)


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    vehicles = list(range(5))
    write("Scenes/Menu.json", scene(vehicles))
    write("UI/LevelTile.json", level_tile())
    write("Prefabs/Menu/Flag.json", flag_prefab())
    for i, (name, top, horizon) in enumerate(ENVIRONMENTS):
        flag_json(f"Sprites/Environments/Env_{i}.json", [top, top, horizon])
    for i, c in enumerate(["#e74c3c", "#3498db", "#2ecc71", "#9b59b6"]):
        write(f"Sprites/Profile/Pic_{i}.json", {"type": "FlagTexture", "stripes": [c], "square": True, "disc": "#ffffff", "discRadius": 0.3})
    for i, (a, b) in enumerate([("#7f8c8d", "#bdc3c7"), ("#c0392b", "#f39c12"), ("#6c3fc4", "#1abc9c")]):
        flag_json(f"Sprites/Modes/Mode_{i}.json", [a, b])
    for n in ("Coin", "Star"):
        write(f"Sprites/UI/{n}.json", {"type": "FlagTexture", "stripes": ["#00000000"], "square": True, "disc": "#ffffff", "discRadius": 0.45})
