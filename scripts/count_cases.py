#!/usr/bin/env python3
"""Counts the test cases one phase of the test command passed, failed and skipped.

usage: scripts/count_cases.py <results folder> <ctest JUnit file>...

The JUnit files are ctest's own (--output-junit), one a ctest run; a later file's verdict
on a test replaces an earlier one's (a run of the failed tests again). A ctest test that
is a run of a test program (a shard, or its display cases) wrote its cases to
<results folder>/<test name>.json in GoogleTest's JSON form, and counts them; a failed
run that wrote none (it crashed), or whose cases all passed (it failed at its exit, a
leak found), adds one failure of its own. Every other ctest test is one case.
Prints "<passed> <failed> <skipped>".
"""
import json
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def ctest_verdicts(junit_files):
    verdicts = {}
    for junit in junit_files:
        for case in ElementTree.parse(junit).getroot().iter("testcase"):
            failed = case.get("status") != "run" or case.find("failure") is not None
            verdicts[case.get("name")] = not failed
    return verdicts


def gtest_cases(results: pathlib.Path):
    passed = failed = skipped = 0
    for suite in json.loads(results.read_text()).get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("failures"):
                failed += 1
            elif case.get("result") == "SKIPPED" or case.get("status") == "NOTRUN":
                skipped += 1
            else:
                passed += 1
    return passed, failed, skipped


def main() -> int:
    if len(sys.argv) < 3:
        print("usage: scripts/count_cases.py <results folder> <ctest JUnit file>...", file=sys.stderr)
        return 2
    folder = pathlib.Path(sys.argv[1])
    passed = failed = skipped = 0
    for name, test_passed in ctest_verdicts(sys.argv[2:]).items():
        results = folder / f"{name}.json"
        cases = (0, 0, 0)
        if results.is_file():
            try:
                cases = gtest_cases(results)
            except (ValueError, OSError):
                cases = (0, 0, 0)
        if cases == (0, 0, 0):
            cases = (1, 0, 0) if test_passed else (0, 1, 0)
        elif not test_passed and cases[1] == 0:
            cases = (cases[0], 1, cases[2])
        passed += cases[0]
        failed += cases[1]
        skipped += cases[2]
    print(passed, failed, skipped)
    return 0


if __name__ == "__main__":
    sys.exit(main())
