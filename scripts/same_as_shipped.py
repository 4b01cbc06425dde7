#!/usr/bin/env python3
"""Checks that a test build compiles the game exactly as scripts/run-game.sh does.

usage: scripts/same_as_shipped.py <test build> <shipped build>

Both folders are configured builds with compile_commands.json. Every source the shipped
build compiles (the libraries and the game) must be compiled by the test build with the
same command, once each folder's own path is taken out of it and -Werror, which changes
what a warning does and nothing that is compiled, is set aside. A source of the game that
either build compiles more than once (two targets, two sets of flags) is refused: which of
its compiles ships would be ambiguous. Prints each difference and refusal and exits 1 when
there is any.
"""
import json
import pathlib
import shlex
import sys


def commands(build: pathlib.Path) -> dict:
    """Each source's compile commands, one a compile of it."""
    entries = json.loads((build / "compile_commands.json").read_text())
    own_path = str(build.resolve())
    result = {}
    for entry in entries:
        words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        words = [word.replace(own_path, "<build>") for word in words if word != "-Werror"]
        result.setdefault(entry["file"].replace(own_path, "<build>"), []).append(words)
    return result


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tested = commands(pathlib.Path(sys.argv[1]))
    shipped = commands(pathlib.Path(sys.argv[2]))
    differences = 0
    for source, compiles in sorted(shipped.items()):
        twice = [f"{len(found)} times by the {build} build"
                 for build, found in (("game", compiles), ("test", tested.get(source, []))) if len(found) > 1]
        if twice:
            print(f"refused: {source} is compiled {' and '.join(twice)}; a source of the game is compiled"
                  " once, so that which of its compiles ships is not in doubt")
            differences += 1
        elif source not in tested:
            print(f"not compiled by the test build: {source}")
            differences += 1
        elif tested[source] != compiles:
            words, tested_words = compiles[0], tested[source][0]
            only_tested = [word for word in tested_words if word not in words]
            only_shipped = [word for word in words if word not in tested_words]
            print(f"compiled otherwise: {source}\n  test build only: {only_tested}\n  game build only: {only_shipped}")
            differences += 1
    if differences:
        print(f"{differences} of {len(shipped)} sources of the game are not compiled as scripts/run-game.sh compiles them")
        return 1
    print(f"every one of the game's {len(shipped)} sources is compiled as scripts/run-game.sh compiles it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
