#!/usr/bin/env python3
"""Writes the build list, the scene files and the manager templates under content/.

The city levels get their level rules and HUD here; their streets and buildings come from the city
generator. Run from anywhere: python3 tools/content/make_scenes.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

BUILD = ["Main", "Level1", "Level2", "Level3", "Level4", "Level5", "Sandbox", "MiniGame"]

# Per level: countdown seconds, missions (kind, target), spell seconds, army thresholds.
LEVELS = {
    1: dict(seconds=150, missions=[("Car", 4), ("People", 10), ("Building", 3)], spells=[120, 80, 40],
            army=[800, 2500, 5000]),
    2: dict(seconds=180, missions=[("Car", 8), ("People", 20), ("Building", 6)], spells=[150, 100, 50],
            army=[1000, 3000, 6000]),
    3: dict(seconds=210, missions=[("Car", 10), ("Building", 10), ("Soldier", 15)], spells=[180, 120, 60],
            army=[1200, 3500, 7000]),
    4: dict(seconds=240, missions=[("Car", 12), ("Building", 14), ("Tank", 2), ("ArmyCar", 3)],
            spells=[200, 140, 80, 30], army=[1500, 4000, 8000]),
    5: dict(seconds=300, missions=[("Building", 20), ("People", 40), ("Soldier", 30), ("Tank", 4), ("ArmyCar", 6)],
            spells=[250, 180, 120, 60], army=[2000, 5000, 10000]),
}


def ref(i):
    return {"ref": i}


def text(name, id_, value, pos, size=28, color="#ffffff", active=True, anim=False):
    comps = [{"type": "Text", "text": value, "fontSize": size, "color": color}]
    if anim:
        comps.append({"type": "Animator"})
    return {"name": name, "id": id_, "active": active, "transform": {"position": pos}, "components": comps}


def button(name, id_, pos, calls=(), active=True, label=None):
    node = {"name": name, "id": id_, "active": active, "transform": {"position": pos},
            "components": [{"type": "Image", "color": "#2d6cdf"},
                           {"type": "Button", "calls": [{"target": ref("hud"), "action": a, "arg": g}
                                                        for a, g in calls]}]}
    if label:
        node["children"] = [text("Label", None, label, [0, 0, 0], 26)]
        del node["children"][0]["id"]
    return node


def strip_none(node):
    if isinstance(node, dict):
        return {k: strip_none(v) for k, v in node.items() if v is not None}
    if isinstance(node, list):
        return [strip_none(v) for v in node]
    return node


def hud(mission_count):
    missions = [text(f"Mission{i}", f"mission{i}", "", [-600, 250 - 34 * i, 0], 24) for i in range(mission_count)]
    briefing = [text(f"Line{i}", f"brief{i}", "", [0, 120 - 48 * i, 0], 30) for i in range(mission_count)]
    slots = [{"name": f"Slot{i}", "id": f"slot{i}", "transform": {"position": [-180 + 120 * i, -300, 0]},
              "components": [{"type": "Image", "color": "#00000080"}]} for i in range(4)]
    main_game = {
        "name": "MainGame", "id": "mainGame",
        "children": [
            {"name": "HealthBar", "id": "hp", "transform": {"position": [-420, 320, 0]},
             "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100}]},
            {"name": "Joystick", "id": "stick", "transform": {"position": [-480, -220, 0]},
             "components": [{"type": "Image", "sprite": "stick_bg"}],
             "children": [{"name": "Knob", "components": [{"type": "Image", "sprite": "stick_knob"}]}]},
            button("AttackButton", "attack", [500, -220, 0], label="BITE"),
            button("SkillButton", "skill", [380, -120, 0], active=False, label="FIRE"),
            button("PauseButton", "pause", [600, 320, 0], calls=[("UIMapManager.OpenPausePanel", 0)], label="II"),
            text("Time", "time", "0:00", [0, 320, 0], 40),
            text("Combo", "combo", "", [0, 200, 0], 44, "#ffd23f", active=False, anim=True),
            text("TotalScore", "totalScore", "0", [420, 320, 0], 36),
            {"name": "Missions", "children": missions},
            {"name": "Weapons", "children": slots},
            {"name": "SensiWeapon", "id": "sensi", "active": False},
            text("TimeCountDown", "timeCountDown", "", [0, 0, 0], 60, active=False),
            text("Warning", "warning", "THE ARMY IS COMING!", [0, 140, 0], 40, "#ff4040", active=False),
        ],
    }
    panel_mission = {
        "name": "PanelMission", "id": "panelMission", "active": False,
        "children": [text("Title", None, "Missions", [0, 220, 0], 44)] + briefing +
                    [button("CloseButton", "closeMission", [0, -220, 0], calls=[("UIMapManager.BackToGame", 1)],
                            label="PLAY")],
    }
    panel_setting = {
        "name": "PanelSetting", "id": "panelSetting", "active": False,
        "children": [
            text("Title", "title", "", [0, 220, 0], 56, anim=True),
            text("ScoreFinal", "scoreFinal", "0", [0, 130, 0], 44),
            text("HighScore", "highScore", "", [0, 80, 0], 30),
            {"name": "Anchor0", "id": "anchor0", "transform": {"position": [-260, -120, 0]}},
            {"name": "Anchor1", "id": "anchor1", "transform": {"position": [0, -120, 0]}},
            {"name": "Anchor2", "id": "anchor2", "transform": {"position": [260, -120, 0]}},
            button("BtnNextLv", "btnNextLv", [0, -120, 0], calls=[], active=False, label="NEXT"),
            button("BtnBack", "btnBack", [-260, -120, 0], calls=[("UIMapManager.BackToGame", 0)], label="BACK"),
            button("BtnMenu", "btnMenu", [260, -120, 0], calls=[], label="MENU"),
            button("BtnRetry", "btnRetry", [0, -120, 0], calls=[], active=False, label="RETRY"),
            button("BtnSetting", "btnSetting", [0, -120, 0], calls=[("UIMapManager.OpenSettingPanel", 0)],
                   label="SETTINGS"),
            {"name": "SettingTable", "id": "settingTable", "active": False,
             "children": [button("Close", "closeSetting", [0, -200, 0],
                                 calls=[("UIMapManager.CloseSettingPanel", 0)], label="CLOSE")]},
            text("Noti", "noti", "No further level yet: try the sandbox from the menu!", [0, 20, 0], 30,
                 active=False),
        ],
    }
    # The scene-changing buttons belong to the level controller.
    for child in panel_setting["children"]:
        action = {"BtnNextLv": "MapController.NextLv", "BtnMenu": "MapController.BackToMenu",
                  "BtnRetry": "MapController.Retry"}.get(child["name"])
        if action:
            child["components"][1]["calls"] = [{"target": ref("map"), "action": action, "arg": 0}]
    ui = {
        "type": "UIMapManager",
        "Hp": ref("hp"), "joystick": ref("stick"), "attackBtn": ref("attack"), "skillBtn": ref("skill"),
        "weapons": [ref(f"slot{i}") for i in range(4)], "sensiWeapon": ref("sensi"),
        "titleTable": ref("title"), "totalScore": ref("totalScore"), "score": ref("combo"), "time": ref("time"),
        "scoreFinal": ref("scoreFinal"), "highScore": ref("highScore"), "timeCountDown": ref("timeCountDown"),
        "textMission": [ref(f"mission{i}") for i in range(mission_count)],
        "listMission": [ref(f"brief{i}") for i in range(mission_count)],
        "mainGame": ref("mainGame"), "panelSetting": ref("panelSetting"), "panelMission": ref("panelMission"),
        "btnNextLv": ref("btnNextLv"), "btnBack": ref("btnBack"), "btnMenu": ref("btnMenu"),
        "btnRetry": ref("btnRetry"), "btnSetting": ref("btnSetting"), "warningTable": ref("warning"),
        "settingTable": ref("settingTable"), "notiTable": ref("noti"),
        "positions": [ref("anchor0"), ref("anchor1"), ref("anchor2")],
    }
    return {"name": "HUD", "id": "hud", "components": [ui],
            "children": [main_game, panel_mission, panel_setting]}


def level_scene(index, name, seconds, missions, spells, army):
    spell_children = [{"name": f"Spell{i}", "tag": "Spell", "active": False,
                       "transform": {"position": [-40 + 20 * (i % 5), 0.5, -40 + 20 * (i // 5)]}}
                      for i in range(10)]
    objects = [
        {"name": "MapController", "id": "map", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]},
         "components": [
             {"type": "MapController", "secondPerMap": seconds,
              "missions": [{"type": k, "target": t} for k, t in missions],
              "timeToSpawnSpell": spells, "scoreToSpawnArmy": army,
              "pos": [ref("arrival0"), ref("arrival1")], "hpSpell": ref("spells")},
             {"type": "ScoreManager"}]},
        hud(len(missions)),
        {"name": "ArmyArrival0", "id": "arrival0", "transform": {"position": [-60, 0, 60]}},
        {"name": "ArmyArrival1", "id": "arrival1", "transform": {"position": [60, 0, -60]}},
        {"name": "HpSpell", "id": "spells", "children": spell_children},
    ]
    return {"scene": name, "objects": strip_none(objects)}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    write("build.json", {"scenes": BUILD})
    write("templates/DataManager.json", {
        "name": "DataManager",
        "components": [{"type": "DataManager", "timeToGetReward": 86400,
                        "playerPrefabs": ["dino_placeholder"] * 8,
                        "playerPrefabsMiniGame": ["dino_placeholder"] * 8}]})
    write("templates/AdsManager.json", {"name": "AdsManager", "components": [{"type": "AdsManager"}]})
    write("templates/dino_placeholder.json", {
        "name": "dino_placeholder", "tag": "Player",
        "components": [{"type": "PlayerController", "health": 1000}]})
    write("scenes/Main.json", {"scene": "Main", "objects": [{"template": "DataManager"}, {"template": "AdsManager"}]})
    for i in range(1, 6):
        p = LEVELS[i]
        write(f"scenes/Level{i}.json", level_scene(i, f"Level{i}", p["seconds"], p["missions"], p["spells"],
                                                   p["army"]))
    write("scenes/Sandbox.json", level_scene(6, "Sandbox", 120, [], [90, 60, 30], [1000, 3000, 6000]))
    write("scenes/MiniGame.json", {"scene": "MiniGame", "objects": [{"template": "DataManager"}]})


if __name__ == "__main__":
    main()
