#!/usr/bin/env python3
"""Counts the test cases one phase of the test command passed, failed and skipped.

usage: scripts/count_cases.py <results folder> <ctest JUnit file>...

The JUnit files are ctest's own (--output-junit), one a ctest run; a later file's verdict
on a test replaces an earlier one's (a run of the failed tests again). ctest's verdicts are
kept as its own summary gives them: a test it did not run by a skip of the test's own (a
DISABLED test, a SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION match) is skipped; one it
could not run (its program or a required file missing, a fixture failed) failed. A ctest
test that is a run of a test program (a shard, or its display cases) wrote its cases to
<results folder>/<test name>.json in GoogleTest's JSON form, and counts them; a failed
run that wrote none (it crashed), or whose cases all passed (it failed at its exit, a
leak found), adds one failure of its own. Every other ctest test is one case.
Prints "<passed> <failed> <skipped>".
"""
import json
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


PASSED, FAILED, SKIPPED = "passed", "failed", "skipped"


def ctest_verdict(case) -> str:
    """One <testcase> of ctest's JUnit: status "run" (a <failure> inside when it failed),
    "fail", "disabled", or "notrun" with a <skipped> whose message says why. A skip the
    test asked for reads "SKIP_RETURN_CODE=<code>" or "SKIP_REGULAR_EXPRESSION_MATCHED"."""
    status = case.get("status")
    if status == "run" and case.find("failure") is None:
        return PASSED
    if status == "disabled":
        return SKIPPED
    skipped = case.find("skipped")
    if status == "notrun" and skipped is not None and skipped.get("message", "").startswith("SKIP_"):
        return SKIPPED
    return FAILED


def ctest_verdicts(junit_files):
    verdicts = {}
    for junit in junit_files:
        for case in ElementTree.parse(junit).getroot().iter("testcase"):
            verdicts[case.get("name")] = ctest_verdict(case)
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
    for name, verdict in ctest_verdicts(sys.argv[2:]).items():
        results = folder / f"{name}.json"
        cases = (0, 0, 0)
        if results.is_file():
            try:
                cases = gtest_cases(results)
            except (ValueError, OSError):
                cases = (0, 0, 0)
        if cases == (0, 0, 0):
            cases = {PASSED: (1, 0, 0), FAILED: (0, 1, 0), SKIPPED: (0, 0, 1)}[verdict]
        elif verdict == FAILED and cases[1] == 0:
            cases = (cases[0], 1, cases[2])
        passed += cases[0]
        failed += cases[1]
        skipped += cases[2]
    print(passed, failed, skipped)
    return 0


if __name__ == "__main__":
    sys.exit(main())
