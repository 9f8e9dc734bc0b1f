#!/usr/bin/env python3
"""Moves the bodies of `static void Describe(...)` out of the headers into the paired .cpp files.

A component or record declares its fields for the scene loader in a static Describe. Written in the
header, its body needs engine/scene/Fields.hpp (every field reader) in every file that includes the
header. This script leaves the declaration in the header, puts the definition into the
.cpp of the same name beside it (inside its namespace block when the file has one), gives that .cpp
the full engine/scene/Fields.hpp and lets the header include the light engine/scene/FieldsFwd.hpp.

    python3 scripts/split_describes.py            # rewrite the tree (and clang-format the files it touched)
    python3 scripts/split_describes.py --check    # list what would move; exit 1 if anything would

It can be run again at any time (after a merge that brings a header a new Describe body): a header
with nothing left to move is left alone. A header without a .cpp gets one (the script names it: add it
to the CMake source list). A body is left in its header, with a note printed, when the class is a
template or the .cpp already defines that Describe.
"""
import argparse
import os
import re
import subprocess
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FOLDERS = ["engine", "game", "app"]
FULL = '#include "engine/scene/Fields.hpp"'
LIGHT = '#include "engine/scene/FieldsFwd.hpp"'
SKIP = {"engine/scene/Fields.hpp", "engine/scene/FieldsFwd.hpp"}


def mask(text):
    """The text with comments, string and character literals blanked (same length), so braces in
    them do not count."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                out[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out)


def matching(masked, open_at, open_ch, close_ch):
    depth = 0
    for i in range(open_at, len(masked)):
        if masked[i] == open_ch:
            depth += 1
        elif masked[i] == close_ch:
            depth -= 1
            if depth == 0:
                return i
    raise ValueError(f"no matching {close_ch}")


class Body:
    def __init__(self, ns, classes, params, body, start, end, template):
        self.ns = ns            # "game" or "engine" or "engine::detail"
        self.classes = classes  # ["Outer", "Inner"]
        self.params = params    # "engine::TypeBuilder<X>& t"
        self.body = body        # the text between the braces
        self.start, self.end = start, end  # header span to replace with ";"
        self.template = template


HEAD = re.compile(r"(template\s*<[^{;]*>\s*)?\b(class|struct|union)\s+(?:alignas\([^)]*\)\s*)?(\w+)[^;{]*$", re.S)
NAMESPACE = re.compile(r"\bnamespace\s*([\w:]*)\s*$", re.S)
DESCRIBE = re.compile(r"\bstatic\s+void\s+Describe\s*\(")


def find_bodies(text):
    """Every inline Describe body of the header, with the scope it sits in."""
    m = mask(text)
    found = []
    scopes = []  # (kind, name, template)
    stmt_start = 0
    i = 0
    while i < len(m):
        c = m[i]
        if c == "{":
            head = m[stmt_start:i]
            d = DESCRIBE.search(head)
            if d and scopes and scopes[-1][0] == "class":
                open_paren = stmt_start + d.end() - 1
                close_paren = matching(m, open_paren, "(", ")")
                between = m[close_paren + 1:i]
                if between.strip() == "":
                    close = matching(m, i, "{", "}")
                    ns = "::".join(s[1] for s in scopes if s[0] == "ns" and s[1])
                    classes = [s[1] for s in scopes if s[0] == "class"]
                    template = any(s[2] for s in scopes if s[0] == "class")
                    found.append(Body(ns, classes, text[open_paren + 1:close_paren], text[i + 1:close],
                                      close_paren + 1, close + 1, template))
                    i = close + 1
                    stmt_start = i
                    continue
            nm = NAMESPACE.search(head)
            hm = HEAD.search(head)
            if nm:
                scopes.append(("ns", nm.group(1), False))
            elif hm and "enum" not in head[max(0, hm.start() - 6):hm.start()] and "(" not in head[hm.end(3):]:
                scopes.append(("class", hm.group(3), bool(hm.group(1))))
            else:
                scopes.append(("other", "", False))
            stmt_start = i + 1
        elif c == "}":
            if scopes:
                scopes.pop()
            stmt_start = i + 1
        elif c == ";":
            stmt_start = i + 1
        elif c == ":" and scopes and scopes[-1][0] == "class" and re.search(r"\b(public|private|protected)\s*$",
                                                                           m[stmt_start:i]) and m[i + 1] != ":":
            stmt_start = i + 1
        i += 1
    return found


def defines_describe(cpp_text, classes):
    name = r"\s*::\s*".join(map(re.escape, classes))
    return re.search(r"\bvoid\s+(\w+\s*::\s*)*" + name + r"\s*::\s*Describe\s*\(", mask(cpp_text)) is not None


def definition(b, qualified):
    owner = "::".join(([b.ns] if qualified and b.ns else []) + b.classes)
    return f"void {owner}::Describe({b.params.strip()}) {{{b.body}}}\n"


def insert_definitions(cpp_text, bodies):
    """The .cpp text with the definitions added at the end of its namespace block (or at the end)."""
    by_ns = {}
    for b in bodies:
        by_ns.setdefault(b.ns, []).append(b)
    for ns, group in by_ns.items():
        closes = [mm for mm in re.finditer(r"^\}\s*//\s*namespace\s+" + re.escape(ns) + r"\s*$", cpp_text, re.M)]
        if ns and closes:
            at = closes[-1].start()
            text = "\n" + "\n".join(definition(b, False) for b in group) + "\n"
            cpp_text = cpp_text[:at].rstrip("\n") + "\n" + text + cpp_text[at:]
        else:
            cpp_text = cpp_text.rstrip("\n") + "\n\n" + "\n".join(definition(b, True) for b in group)
    return cpp_text


def add_include(cpp_text, line):
    if line in cpp_text:
        return cpp_text
    quoted = list(re.finditer(r'^#include "[^"]+"[ \t]*$', cpp_text, re.M))
    if quoted:
        # After the file's own header (the first quoted include) sits the block clang-format sorts.
        at = quoted[1].start() if len(quoted) > 1 else quoted[0].end() + 1
        if len(quoted) == 1:
            return cpp_text[:at] + "\n" + line + "\n" + cpp_text[at:]
        return cpp_text[:at] + line + "\n" + cpp_text[at:]
    return line + "\n" + cpp_text


def needs_full_fields(header_text):
    """Whether what is left of a header still uses more of Fields.hpp than FieldsFwd.hpp declares."""
    m = mask(header_text)
    if any(True for _ in re.finditer(r"\bDescribe\s*\([^;{)]*\)\s*\{", m)):
        return True
    return re.search(r"\.\s*Field\s*\(|\bRecordFields\s*<|\bdetail::(ReadWithPath|JsonTypeName|ReadRefId|ReadFloats)\b",
                     m) is not None


def cpp_reads_fields(cpp_text):
    """Whether a .cpp uses the field readers (a Describe, a codec, the scene data itself)."""
    return re.search(r"\bDescribe\s*\(|\bFieldCodec\b|\bReadContext\b|\bJson\b|\bdetail::", mask(cpp_text)) is not None


def headers():
    for folder in FOLDERS:
        for dirpath, _dirs, files in os.walk(os.path.join(REPO, folder)):
            for f in sorted(files):
                if f.endswith(".hpp"):
                    full = os.path.join(dirpath, f)
                    rel = os.path.relpath(full, REPO)
                    if rel not in SKIP:
                        yield rel


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="list what would move; change nothing")
    args = parser.parse_args()
    moved, changes, kept, touched, created = 0, 0, [], [], []
    for rel in headers():
        path = os.path.join(REPO, rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        bodies = find_bodies(text)
        cpp_rel = rel[:-4] + ".cpp"
        cpp_path = os.path.join(REPO, cpp_rel)
        cpp_text = None
        if os.path.exists(cpp_path):
            with open(cpp_path, encoding="utf-8") as f:
                cpp_text = f.read()
        movable = []
        for b in bodies:
            who = "::".join(b.classes)
            if b.template:
                kept.append(f"{rel}: {who}: a template's Describe stays in its header")
            elif cpp_text is None:
                # A header-only component gets a .cpp for its Describe; the build's source list needs it.
                ns = b.ns
                cpp_text = (f'#include "{rel}"\n\n{FULL}\n' +
                            (f"\nnamespace {ns} {{\n}}  // namespace {ns}\n" if ns else ""))
                created.append(cpp_rel)
                movable.append(b)
            elif defines_describe(cpp_text, b.classes):
                kept.append(f"{rel}: {who}: {cpp_rel} already defines Describe; merge the two by hand")
                changes += 1
            else:
                movable.append(b)
        new_text = text
        for b in sorted(movable, key=lambda b: b.start, reverse=True):
            new_text = new_text[:b.start] + ";" + new_text[b.end:]
        if FULL in new_text and not needs_full_fields(new_text):
            new_text = new_text.replace(FULL, LIGHT)
        new_cpp = cpp_text
        if movable:
            new_cpp = add_include(insert_definitions(cpp_text, sorted(movable, key=lambda b: b.start)), FULL)
        elif LIGHT in new_text and cpp_text is not None and cpp_reads_fields(cpp_text):
            # The .cpp had the readers through its header before; it names them itself now.
            new_cpp = add_include(cpp_text, FULL)
        if new_text == text and new_cpp == cpp_text:
            continue
        moved += len(movable)
        if args.check:
            for b in movable:
                print(f"{rel}: {'::'.join(b.classes)}::Describe -> {cpp_rel}")
            if FULL in text and LIGHT in new_text:
                print(f"{rel}: {FULL} -> {LIGHT}")
            if new_cpp != cpp_text and not movable:
                print(f"{cpp_rel}: + {FULL}")
            changes += 1
            continue
        if new_text != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new_text)
            touched.append(rel)
        if new_cpp != cpp_text:
            with open(cpp_path, "w", encoding="utf-8") as f:
                f.write(new_cpp)
            touched.append(cpp_rel)
    for k in kept:
        print("split_describes: left in place: " + k, file=sys.stderr)
    for c in created:
        print(f"split_describes: new file {c}: add it to its CMake source list", file=sys.stderr)
    if args.check:
        return 1 if changes else 0
    if touched:
        subprocess.run(["clang-format", "-i", *touched], cwd=REPO, check=True)
    print(f"split_describes: moved {moved} Describe bodies, touched {len(touched)} files")
    return 1 if changes else 0  # a Describe in both files waits for a hand


if __name__ == "__main__":
    sys.exit(main())
