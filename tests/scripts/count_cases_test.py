#!/usr/bin/env python3
"""The case counter on ctest JUnit written as ctest 3.25 writes it, and GoogleTest JSON as
GoogleTest 1.12 writes it: each ctest verdict (passed, failed, disabled, skipped by the
test, not run for want of its program) and each gtest result lands in its own column."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

COUNTER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "count_cases.py"

# What ctest --output-junit writes inside a <testcase> for each way a test ends.
CTEST_ENDINGS = {
    "passed": ('run', '<system-out></system-out>'),
    "failed": ('fail', '<failure message=""/><system-out></system-out>'),
    "disabled": ('disabled', '<system-out>Disabled</system-out>'),
    "skip return code": ('notrun', '<skipped message="SKIP_RETURN_CODE=77"/><system-out></system-out>'),
    "skip output": ('notrun', '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>skip</system-out>'),
    "no program": ('notrun', '<skipped message="Unable to find executable"/>'
                   '<system-out>Unable to find executable: /gone/program</system-out>'),
    "fixture failed": ('notrun', '<skipped message="Fixture dependency failed"/><system-out></system-out>'),
}


def ctest_case(name, ending):
    status, inside = CTEST_ENDINGS[ending]
    return f'<testcase name="{name}" classname="{name}" time="0.1" status="{status}">{inside}</testcase>'


def gtest_json(*results):
    """GoogleTest's JSON for cases that passed, failed, skipped, or were disabled."""
    fields = {
        "passed": {"status": "RUN", "result": "COMPLETED"},
        "failed": {"status": "RUN", "result": "COMPLETED", "failures": [{"failure": "x.cpp:3\nFailed", "type": ""}]},
        "skipped": {"status": "RUN", "result": "SKIPPED"},
        "disabled": {"status": "NOTRUN", "result": "SUPPRESSED"},
    }
    cases = [dict(name=f"Case{i}", classname="Suite", **fields[result]) for i, result in enumerate(results)]
    return json.dumps({"tests": len(cases), "testsuites": [{"name": "Suite", "testsuite": cases}]})


def count(runs, results=None):
    """Counts ctest runs (each a list of (test name, ending)) with gtest results by test name."""
    with tempfile.TemporaryDirectory() as root:
        folder = pathlib.Path(root) / "test-results"
        folder.mkdir()
        for name, text in (results or {}).items():
            (folder / f"{name}.json").write_text(text)
        junit_files = []
        for index, tests in enumerate(runs):
            junit = pathlib.Path(root) / f"ctest-{index}.junit.xml"
            junit.write_text('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)">'
                             + "".join(ctest_case(*test) for test in tests) + "</testsuite>")
            junit_files.append(str(junit))
        done = subprocess.run([sys.executable, str(COUNTER), str(folder), *junit_files],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        return tuple(int(word) for word in done.stdout.split())


class CountCases(unittest.TestCase):
    def test_each_ctest_verdict_without_gtest_results(self):
        # As ctest's own summary has them: a skip the test asked for, or a disabled test, is
        # skipped; a test that could not run failed.
        for ending, expected in (("passed", (1, 0, 0)), ("failed", (0, 1, 0)), ("disabled", (0, 0, 1)),
                                 ("skip return code", (0, 0, 1)), ("skip output", (0, 0, 1)),
                                 ("no program", (0, 1, 0)), ("fixture failed", (0, 1, 0))):
            with self.subTest(ending):
                self.assertEqual(count([[("t", ending)]]), expected)

    def test_gtest_results_count_their_cases(self):
        mixed = gtest_json("passed", "passed", "failed", "skipped", "disabled")
        self.assertEqual(count([[("t", "failed")]], {"t": mixed}), (2, 1, 2))
        self.assertEqual(count([[("t", "passed")]], {"t": gtest_json("passed", "disabled")}), (1, 0, 1))
        # Failed at its exit with every case passed (a leak found): one failure of its own.
        self.assertEqual(count([[("t", "failed")]], {"t": gtest_json("passed", "skipped")}), (1, 1, 1))
        # Crashed before it wrote its results.
        self.assertEqual(count([[("t", "failed")]], {"t": "{"}), (0, 1, 0))

    def test_a_later_run_replaces_an_earlier_verdict(self):
        first = [("a", "passed"), ("b", "disabled"), ("c", "no program"), ("d", "failed")]
        self.assertEqual(count([first]), (1, 2, 1))
        self.assertEqual(count([first, [("c", "passed"), ("d", "failed")]]), (2, 1, 1))


if __name__ == "__main__":
    unittest.main()
