#!/usr/bin/env python3
"""Checks that a test build compiles the game exactly as scripts/run-game.sh does.

usage: scripts/same_as_shipped.py <test build> <shipped build>

Both folders are configured builds with compile_commands.json. Every source the shipped
build compiles (the libraries and the game) must be compiled by the test build with the
same command, once each folder's own path is taken out of it and -Werror, which changes
what a warning does and nothing that is compiled, is set aside. Prints each difference and
exits 1 when there is any.
"""
import json
import pathlib
import shlex
import sys


def commands(build: pathlib.Path) -> dict:
    entries = json.loads((build / "compile_commands.json").read_text())
    own_path = str(build.resolve())
    result = {}
    for entry in entries:
        words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        words = [word.replace(own_path, "<build>") for word in words if word != "-Werror"]
        result[entry["file"].replace(own_path, "<build>")] = words
    return result


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tested = commands(pathlib.Path(sys.argv[1]))
    shipped = commands(pathlib.Path(sys.argv[2]))
    differences = 0
    for source, words in sorted(shipped.items()):
        if source not in tested:
            print(f"not compiled by the test build: {source}")
            differences += 1
        elif tested[source] != words:
            only_tested = [word for word in tested[source] if word not in words]
            only_shipped = [word for word in words if word not in tested[source]]
            print(f"compiled otherwise: {source}\n  test build only: {only_tested}\n  game build only: {only_shipped}")
            differences += 1
    if differences:
        print(f"{differences} of {len(shipped)} sources of the game are not compiled as scripts/run-game.sh compiles them")
        return 1
    print(f"every one of the game's {len(shipped)} sources is compiled as scripts/run-game.sh compiles it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
