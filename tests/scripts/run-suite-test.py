#!/usr/bin/env python3
"""The test runner of the tree's suites (scripts/run-suite) as ctest shows it: the fixture's
suites (RunSuiteFixture.cpp, written to a ctest file of their own by the same discovery as every
test program's) run by ctest, and each suite's status and output checked. They run twice, at once:
with GoogleTest's plain output and with its colours (GTEST_COLOR=yes), which must not change what
the runner reads. Each test of the fixture is bounded to 2 s.

  run-suite-test.py CTEST SUITES_FILE
"""

import os
import re
import subprocess
import sys
import tempfile

LIMIT = "2"
# suite -> (ctest's status, texts its output holds)
EXPECTED = {
    "Passing": ("Passed", ["run-suite: Passing: 2 passed"]),
    # GoogleTest's result line follows the test's own text on its line.
    "NoNewline": ("Passed", ["run-suite: NoNewline: 2 passed"]),
    "Dying": ("Passed", ["the child dies", "run-suite: Dying: 1 passed"]),
    # The limit holds for each test, not for the suite.
    "Slow": ("Passed", ["run-suite: Slow: 2 passed"]),
    "Hanging": ("Failed", ["Hanging.Hangs ran past its 2 s limit and was stopped",
                           "[       OK ] Hanging.After",
                           "run-suite: Hanging: 2 passed; Hanging.Hangs ran past its 2 s limit"]),
    "AllSkipped": ("Skipped", ["2 skipped (AllSkipped.One, AllSkipped.Two)"]),
    # Some tests skipped and the others passed: the suite did not run whole.
    "PartlySkipped": ("Skipped", ["1 passed; 1 skipped (PartlySkipped.Skips)"]),
    # A failure wins over a skip.
    "SkipAndFail": ("Failed", ["planted failure beside a skip", "1 failed (SkipAndFail.Fails)"]),
    "Values/Parameterized": ("Failed", ["2 passed; 1 failed (Values/Parameterized.FailsOnOne/1)"]),
    # A test that ends its process is named, and the tests after it still run. Those before it
    # count too, though their process wrote no report.
    "Aborting": ("Failed", ["Aborting.Aborts ended its process (signal SIGABRT)",
                            "planted failure after an abort", "[       OK ] Aborting.PassesAfter",
                            "run-suite: Aborting: 2 passed; 1 failed (Aborting.FailsAfter)"]),
    "ReportExit": ("Failed", ["ReportExit.Exits ended its process (status 1)",
                              "ReportExit.AlsoExits ended its process (status 1)",
                              "[       OK ] ReportExit.PassesAfter"]),
    "ExitZero": ("Failed", ["ExitZero.Exits ended its process (status 0)",
                            "[       OK ] ExitZero.PassesAfter"]),
    # The program gets SIGPIPE's default back: the write ends it, as under a shell.
    "BrokenPipe": ("Failed", ["BrokenPipe.Writes ended its process (signal SIGPIPE)",
                              "[       OK ] BrokenPipe.PassesAfter"]),
}
# suite -> texts its output holds once: a test that ended before its process did is not run again.
ONCE = {
    "Aborting": ["[ RUN      ] Aborting.Before"],
    "Hanging": ["[ RUN      ] Hanging.Before"],
}
COLOURS = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")


def check(text):
    """Answers the differences from EXPECTED in ctest's verbose output."""
    text = COLOURS.sub("", text)
    names, status, output = {}, {}, {}
    for line in text.splitlines():
        match = re.match(r"^\s*(?:\d+/\d+ )?Test +#(\d+): (\S+) \.+\s*(?:\*\*\*)?(\w+)", line)
        if match:
            suite = match.group(2).split(":", 1)[1]
            names[match.group(1)] = suite
            status[suite] = match.group(3)
            continue
        match = re.match(r"^(\d+): (.*)$", line)
        if match:
            output.setdefault(match.group(1), []).append(match.group(2))
    failures = []
    for suite, (want, texts) in EXPECTED.items():
        got = status.get(suite)
        if got != want:
            failures.append("%s: ctest shows %s, expected %s" % (suite, got, want))
        number = next((n for n, s in names.items() if s == suite), None)
        lines = "\n".join(output.get(number, []))
        for needed in texts:
            if needed not in lines:
                failures.append("%s: its output lacks %r" % (suite, needed))
        for needed in ONCE.get(suite, []):
            if lines.count(needed) != 1:
                failures.append("%s: its output holds %r %d times" % (suite, needed,
                                                                    lines.count(needed)))
        for said in ("ended its process", "ran past its"):
            if said in lines and not any(said in needed for needed in texts):
                failures.append("%s: its output wrongly says a test %s" % (suite, said))
    return failures


def main():
    ctest, suites = sys.argv[1], sys.argv[2]
    runs = []
    with tempfile.TemporaryDirectory() as work:
        for colour in ("no", "yes"):
            folder = os.path.join(work, colour)
            os.mkdir(folder)
            with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
                f.write('include("%s")\n' % suites)
            env = dict(os.environ, GTEST_COLOR=colour, ZEPHAL_TEST_LIMIT=LIMIT)
            runs.append((colour, subprocess.Popen([ctest, "-V", "-j4"], cwd=folder, env=env,
                                                  stdout=subprocess.PIPE,
                                                  stderr=subprocess.STDOUT)))
        failed = False
        for colour, run in runs:
            text = run.communicate()[0].decode(errors="replace")
            failures = ["GTEST_COLOR=%s: %s" % (colour, f) for f in check(text)]
            if failures:
                print(text)
                print("\n".join(failures))
                failed = True
    if failed:
        return 1
    print("%d suites show as expected, with and without colours" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main())
