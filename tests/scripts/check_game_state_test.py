#!/usr/bin/env python3
"""The game-state checker on small headers of its own: it finds a member no record holds,
a static that is game state, a state struct that leaves a member out of its visit and a
variant's member or static that hides its base's, and passes the same headers once each is
kept, marked derived or left to the base."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_game_state.py"

FAULTY = """
struct CritterFields {
    int hunger = 0;  // frames since it ate
    float speed = 1.0f;
    KELVANE_STATE_FIELDS("the critter", hunger)
};

class Critter : public Kelvane::Sprite, public CritterFields {
public:
    Critter& operator=(const Critter&) = delete;
    void Update(float dt) override;
    static constexpr int kReach = 30;
    int counter = 0;
    static bool asleep;
    WorldObject::Machine<Critter> moveSM;
};

class Runner : public Critter {
    float lastX = 0.0f;
    static constexpr int kReach = 40;
    WorldObject::Machine<Runner> moveSM;
    static int hunger;
};
"""

FIXED = FAULTY.replace('"the critter", hunger)', '"the critter", hunger, speed)') \
    .replace("    int counter = 0;", "    // Derived: counted afresh from zero every frame.\n    int counter = 0;") \
    .replace("    static bool asleep;\n", "") \
    .replace("float lastX = 0.0f;", "float lastX = 0.0f;  // Derived: the position before this frame's move") \
    .replace("    WorldObject::Machine<Runner> moveSM;\n    static int hunger;\n", "")


def run(header_text):
    with tempfile.TemporaryDirectory() as root:
        (pathlib.Path(root) / "game").mkdir()
        (pathlib.Path(root) / "game" / "Critter.h").write_text(header_text)
        done = subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckGameState(unittest.TestCase):
    def test_faults_are_named(self):
        code, out = run(FAULTY)
        self.assertEqual(code, 1, out)
        for fault in ("CritterFields::speed: not listed in VisitFields", "Critter::counter: a member",
                      "Critter::asleep: a static member", "Runner::lastX: a member",
                      "Runner::moveSM: a member that hides Critter::moveSM",
                      "Runner::hunger: a static member that hides CritterFields::hunger"):
            self.assertIn(fault, out)
        # The constant of the same name is the variant's own value, not state.
        self.assertNotIn("kReach", out)
        self.assertIn("2 game classes checked, 7 faults", out)

    def test_kept_or_derived_members_pass(self):
        code, out = run(FIXED)
        self.assertEqual(code, 0, out)
        self.assertIn("2 game classes checked, 0 faults", out)


if __name__ == "__main__":
    unittest.main()
