#!/usr/bin/env python3
"""The shipped-build check on two small compile_commands.json: it passes builds that compile
each source of the game alike (each folder's own path and -Werror aside), names a source
compiled otherwise or not at all, and refuses one that either build compiles twice."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "same_as_shipped.py"
GAME = ("/src/core/Object.cpp", "/src/game/Main.cpp")


def compile_of(source, build, flags="-O2"):
    """One compile_commands.json entry, naming its own build folder as CMake does."""
    return {"directory": build, "file": source,
            "command": f"/usr/bin/c++ {flags} -I{build}/generated -o {build}/{pathlib.Path(source).stem}.o -c {source}"}


def check(tested, shipped):
    """tested and shipped: (source, flags) for each compile. Returns the exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        folders = []
        for name, compiles in (("build-release", tested), ("shipped", shipped)):
            folder = pathlib.Path(root) / name
            folder.mkdir()
            entries = [compile_of(source, str(folder), flags) for source, flags in compiles]
            (folder / "compile_commands.json").write_text(json.dumps(entries))
            folders.append(str(folder))
        done = subprocess.run([sys.executable, str(CHECKER), *folders], capture_output=True, text=True)
        return done.returncode, done.stdout


class SameAsShipped(unittest.TestCase):
    def test_each_source_of_the_game_is_compiled_once_and_alike(self):
        shipped = [(source, "-O2") for source in GAME]
        tests_own = [("/src/tests/support/Keep.cpp", "-O0"), ("/src/tests/support/Keep.cpp", "-O0 -DOTHER")]
        for name, tested, game, code, said in (
            ("identical", shipped, shipped, 0, "every one of the game's 2 sources is compiled"),
            ("-Werror and the test build's own sources, twice or not", [(GAME[0], "-O2 -Werror"), (GAME[1], "-O2")]
             + tests_own, shipped, 0, "every one of the game's 2 sources is compiled"),
            ("a flag differs", [(GAME[0], "-O2"), (GAME[1], "-O3")], shipped, 1,
             "compiled otherwise: /src/game/Main.cpp\n  test build only: ['-O3']\n  game build only: ['-O2']"),
            ("not compiled for the tests", shipped[:1], shipped, 1,
             "not compiled by the test build: /src/game/Main.cpp"),
            ("twice in the test build", shipped + [(GAME[1], "-O2 -DTESTING")], shipped, 1,
             "refused: /src/game/Main.cpp is compiled 2 times by the test build"),
            ("twice in the test build, the other compile first", [(GAME[1], "-O2 -DTESTING")] + shipped, shipped, 1,
             "refused: /src/game/Main.cpp is compiled 2 times by the test build"),
            ("twice in the game build", shipped, shipped + [(GAME[0], "-O3")], 1,
             "refused: /src/core/Object.cpp is compiled 2 times by the game build"),
        ):
            with self.subTest(name):
                exit_code, out = check(tested, game)
                self.assertEqual(exit_code, code, out)
                self.assertIn(said, out)


if __name__ == "__main__":
    unittest.main()
