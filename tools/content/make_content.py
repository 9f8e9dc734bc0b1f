#!/usr/bin/env python3
"""Makes every generated file of the game (content/ and the desktop icons), one step after another.

    python3 tools/content/make_content.py                 # every step, into the repository
    python3 tools/content/make_content.py --steps scenes,dinos
    python3 tools/content/make_content.py --check         # regenerate in a scratch folder, list what differs

The steps, in the order they run (STEPS below):

  effects  tools/content/make_effects.py    the particle effect templates
  scenes   tools/content/make_scenes.py     the build list, the city levels (seeded), menu, sandbox, runner,
                                            managers (DataManager's roster lists) and the city's templates
  dinos    tools/content/make_dinos.py      the dinosaurs of the roster: rigs, clips, meshes, runner versions
  icons    tools/desktop/make_icons.py      the desktop icons and the window's icon (content/icon.png)
  sounds   BUILD/tools/sound/make_sounds    every sound and music loop (the tool must be built)
  nav      tools/nav/bake_nav.sh            each level's navigation mesh (the game must be built)

The first five write disjoint sets of files and read none of each other's; the nav bake loads the
scenes the earlier steps wrote, so it runs last. The roster of dinosaurs is tools/content/roster.json,
read by the dinosaur, scene and menu generators and by the sound synthesiser.

--check copies the committed content/ and desktop/icons/ into a scratch folder, runs the chosen steps
there (the nav meshes baked afresh) and compares: any file that differs, appears or goes away is
listed and the exit status is 1. The same seed writes the same bytes, so a clean tree checks clean.
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOLS = os.path.join(REPO, "tools")


class Target:
    """Where the steps write: the repository itself, or a scratch copy of it."""

    def __init__(self, root, build, seed, scratch=False):
        self.content = os.path.join(root, "content")
        self.icons = os.path.join(root, "desktop", "icons")
        self.build = build
        self.seed = seed
        self.scratch = scratch


def python(script, *args):
    return [sys.executable, os.path.join(TOOLS, script), *args]


def built(target, path, cmake_target):
    full = os.path.join(target.build, path)
    if not os.access(full, os.X_OK):
        raise SystemExit(f"make_content: {full} is not there: build it first "
                         f"(cmake --build {target.build} --target {cmake_target}), or pass --build DIR")
    return full


# name -> the command that makes it, in the order they run.
STEPS = [
    ("effects", lambda t: python("content/make_effects.py", "--content", t.content)),
    ("scenes", lambda t: python("content/make_scenes.py", "--content", t.content, "--seed", str(t.seed))),
    ("dinos", lambda t: python("content/make_dinos.py", "--content", t.content)),
    ("icons", lambda t: python("desktop/make_icons.py", "--out", t.icons,
                               "--window-icon", os.path.join(t.content, "icon.png"))),
    ("sounds", lambda t: [built(t, "tools/sound/make_sounds", "make_sounds"),
                          "--out", os.path.join(t.content, "sounds")]),
    ("nav", lambda t: [os.path.join(TOOLS, "nav", "bake_nav.sh"), built(t, "app/stompolis", "stompolis"),
                       "--content", t.content]),
]
STEP_NAMES = [name for name, _ in STEPS]


def forget_nav_meshes(target):
    """The game bakes a level only when its stored mesh no longer fits the scenery; a check bakes them
    all afresh, so that the bytes are compared too."""
    folder = os.path.join(target.content, "nav")
    if target.scratch and os.path.isdir(folder):
        for f in os.listdir(folder):
            if f.endswith(".nav"):
                os.remove(os.path.join(folder, f))


def run_steps(names, target, quiet):
    for name, command in STEPS:
        if name not in names:
            continue
        argv = command(target)
        if name == "nav":
            forget_nav_meshes(target)
        started = time.monotonic()
        result = subprocess.run(argv, cwd=REPO, stdout=subprocess.PIPE if quiet else None)
        if result.returncode != 0:
            if quiet and result.stdout:
                sys.stdout.write(result.stdout.decode(errors="replace"))
            raise SystemExit(f"make_content: step '{name}' failed (exit {result.returncode}): {' '.join(argv)}")
        print(f"make_content: {name} done in {time.monotonic() - started:.1f} s", flush=True)


def files_under(root):
    found = set()
    for folder, _dirs, files in os.walk(root):
        for f in files:
            found.add(os.path.relpath(os.path.join(folder, f), root))
    return found


def compare(committed, made, label):
    """The differences between two folders, as lines naming each file."""
    a, b = files_under(committed), files_under(made)
    problems = [f"{label}/{p}: not written any more" for p in sorted(a - b)]
    problems += [f"{label}/{p}: written but not committed" for p in sorted(b - a)]
    problems += [f"{label}/{p}: differs from what is committed" for p in sorted(a & b)
                 if not filecmp.cmp(os.path.join(committed, p), os.path.join(made, p), shallow=False)]
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--steps", default=",".join(STEP_NAMES),
                        help=f"comma-separated steps to run, in their fixed order (default: all of {','.join(STEP_NAMES)})")
    parser.add_argument("--check", action="store_true",
                        help="regenerate into a scratch folder and fail on any difference from the committed files")
    parser.add_argument("--build", default=os.path.join(REPO, "build"),
                        help="the build folder holding make_sounds and the game (default: build)")
    parser.add_argument("--seed", type=int, default=1, help="the city generator's seed (default 1, what is committed)")
    args = parser.parse_args()
    names = [n for n in args.steps.split(",") if n]
    unknown = [n for n in names if n not in STEP_NAMES]
    if unknown or not names:
        parser.error(f"--steps: unknown step(s) {', '.join(unknown) or '(none given)'}; the steps are {', '.join(STEP_NAMES)}")
    build = os.path.abspath(args.build)
    if not args.check:
        run_steps(names, Target(REPO, build, args.seed), quiet=False)
        return 0
    with tempfile.TemporaryDirectory(prefix="make_content.") as scratch:
        shutil.copytree(os.path.join(REPO, "content"), os.path.join(scratch, "content"))
        shutil.copytree(os.path.join(REPO, "desktop", "icons"), os.path.join(scratch, "desktop", "icons"))
        run_steps(names, Target(scratch, build, args.seed, scratch=True), quiet=True)
        problems = compare(os.path.join(REPO, "content"), os.path.join(scratch, "content"), "content")
        problems += compare(os.path.join(REPO, "desktop", "icons"), os.path.join(scratch, "desktop", "icons"),
                            "desktop/icons")
    for p in problems:
        print("make_content: " + p, file=sys.stderr)
    if problems:
        print(f"make_content: {len(problems)} generated file(s) do not match: run "
              f"python3 tools/content/make_content.py --steps {','.join(names)} and commit what it writes",
              file=sys.stderr)
        return 1
    print(f"make_content: {', '.join(names)}: the committed files are what the generators write")
    return 0


if __name__ == "__main__":
    sys.exit(main())
