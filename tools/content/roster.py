"""The dinosaurs of the game, in the order the menu shows them: one list for every generator.

The list itself is roster.json beside this file, so that the sound synthesiser (C++, tools/sound) reads
the same names when it makes each dinosaur's roar and death cry. A name is the dinosaur's template
(content/templates/<name>.json) and clip set; its runner is <name>_runner.
"""
import json
import os

RUNNER_SUFFIX = "_runner"

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "roster.json"), encoding="utf-8") as _f:
    _ENTRIES = json.load(_f)["dinosaurs"]

# (name, the name the menu shows)
ROSTER = [(d["name"], d["display"]) for d in _ENTRIES]
# The template names of the city dinosaurs, and of their runner versions, in roster order.
NAMES = [name for name, _display in ROSTER]
RUNNERS = [name + RUNNER_SUFFIX for name in NAMES]
