#!/usr/bin/env python3
"""Checks that the game classes keep their state where a saved game and a replay see it.

usage: scripts/check_game_state.py [<repository root>]

Reads every header below game/. A class whose bases lead to one of the engine's saved
kinds (a game object, a sprite, a camera, a level) is a game class. In its body every data
member must be
  - a state machine (its own record saves it), or
  - marked derived: a comment starting "Derived:" on its line or on the comment lines just
    above it, saying why no record needs it.
Anything else is a member that a load would bring back with its constructor's value. A
static data member that is not a constant counts the same way: no record holds it.

A state struct (a struct with a VisitFields, or its KELVANE_STATE_FIELDS list) must list
every one of its members in the visit: a member left out would be neither saved nor
compared by a replay.

No class may declare a data member or a static of the name of one of its bases' (a
constant excepted): code that reaches the object through the base would read the base's
copy, which the variant's own code never touches.

Prints every fault and exits 1 when there is one.
"""

import pathlib
import re
import sys

SAVED_KINDS = {"Kelvane::GameObject", "Kelvane::Sprite", "Kelvane::Camera", "Kelvane::Level", "Kelvane::Text",
               "Kelvane::Sound", "Kelvane::TileMap", "Kelvane::ParticleSystem"}

CLASS_HEAD = re.compile(r"^(class|struct)\s+(\w+)\s*(?::\s*([^{]*))?\{", re.M)
MEMBER = re.compile(r"^\s*(?:mutable\s+)?(static\s+)?([\w:][\w:<>,\s\*&]*?)\s+(\w+)\s*(?:=[^;]*|\{[^;]*\})?;")
MACHINE_TYPE = re.compile(r"Machine|StateMachine|StateBase")


def strip_strings(text):
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


def body_lines(text, open_brace):
    """The lines of the body that starts at `open_brace`, each with the depth at its start
    (1 inside the body itself); braces inside comments do not count."""
    depth = 1
    lines = []
    for line in text[open_brace + 1:].split("\n"):
        lines.append((line, depth))
        code = line.split("//", 1)[0]
        for c in code:
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    lines[-1] = (line[:line.index("}")], lines[-1][1])
                    return lines
    return lines


def classes(text):
    for match in CLASS_HEAD.finditer(text):
        bases = [b.strip().split()[-1] for b in (match.group(3) or "").split(",") if b.strip()]
        yield match.group(2), bases, match.end() - 1


def members(lines):
    """(name, is_static, declaration, comment above) of the data members at depth 1."""
    found = []
    comments = []
    for line, depth in lines:
        stripped = line.strip()
        if depth != 1:
            comments = []
            continue
        if stripped.startswith("//"):
            comments.append(stripped)
            continue
        code = line.split("//", 1)[0]
        trailing = line[len(code):]
        match = MEMBER.match(code)
        skip = (not match or "(" in code.split("=")[0] or "operator" in code or code.strip().startswith(("using", "return", "friend",
                "typedef", "enum", "template", "static constexpr", "static const ", "constexpr")))
        if not skip:
            found.append((match.group(3), bool(match.group(1)), code.strip(), comments + [trailing.strip()]))
        if stripped and not stripped.startswith("//"):
            comments = []
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    headers = sorted((root / "game").rglob("*.h"))
    bases_of = {}
    bodies = {}
    for header in headers:
        text = strip_strings(header.read_text())
        for name, bases, brace in classes(text):
            bases_of[name] = bases
            bodies[name] = (header, text, brace)

    def is_game_class(name, seen=()):
        for base in bases_of.get(name, []):
            if base in SAVED_KINDS or (base not in seen and is_game_class(base, seen + (name,))):
                return True
        return False

    def ancestors(name, seen=()):
        for base in bases_of.get(name, []):
            if base in bodies and base not in seen:
                yield base
                yield from ancestors(base, seen + (name,))

    members_of = {name: members(body_lines(text, brace)) for name, (_, text, brace) in bodies.items()}

    faults = []
    checked = 0
    for name, (header, text, brace) in sorted(bodies.items()):
        lines = body_lines(text, brace)
        relative = header.relative_to(root)
        if is_game_class(name):
            checked += 1
            for member, static, declaration, comments in members(lines):
                if MACHINE_TYPE.search(declaration.split(member)[0]) and not static:
                    continue
                if any("Derived:" in comment for comment in comments):
                    continue
                kind = "static member" if static else "member"
                faults.append(f"{relative}: {name}::{member}: a {kind} that no record holds "
                              f"(move it into the class's state struct, or mark it '// Derived: <why>')")
        for base in dict.fromkeys(ancestors(name)):
            hidden = {member for member, _, _, _ in members_of[base]}
            for member, static, _, _ in members_of[name]:
                if member in hidden:
                    kind = "static member" if static else "member"
                    faults.append(f"{relative}: {name}::{member}: a {kind} that hides {base}::{member} (code "
                                  f"that reaches the object as a {base} reads the other copy)")
        body = "\n".join(line for line, _ in lines)
        visit = (re.search(r"void\s+VisitFields\s*\([^)]*\)\s*\{(.*?)\n\s*\}", body, re.S) or
                 re.search(r"KELVANE_STATE_FIELDS\s*\(\s*\"[^\"]*\"\s*,(.*?)\)", body, re.S))
        if visit:
            listed = set(re.findall(r"\b\w+\b", visit.group(1)))
            for member, static, _, _ in members(lines):
                if not static and member not in listed:
                    faults.append(f"{relative}: {name}::{member}: not listed in VisitFields, so no record or "
                                  f"state hash holds it")
    for fault in faults:
        print(fault)
    print(f"{checked} game classes checked, {len(faults)} faults")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
