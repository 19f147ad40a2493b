#!/usr/bin/env python3
"""The test runner of the tree's suites (scripts/run-suite) as ctest shows it: the fixture's
suites (RunSuiteFixture.cpp, written to a ctest file of their own by the same discovery as every
test program's) run by ctest, and each suite's status and output checked.

  run-suite-test.py CTEST SUITES_FILE
"""

import os
import re
import subprocess
import sys
import tempfile

# suite -> (ctest's status, texts its output holds)
EXPECTED = {
    "Passing": ("Passed", ["run-suite: Passing: 2 passed"]),
    "AllSkipped": ("Skipped", ["2 skipped (AllSkipped.One, AllSkipped.Two)"]),
    # Some tests skipped and the others passed: the suite did not run whole.
    "PartlySkipped": ("Skipped", ["1 passed; 1 skipped (PartlySkipped.Skips)"]),
    # A failure wins over a skip.
    "SkipAndFail": ("Failed", ["planted failure beside a skip", "1 failed (SkipAndFail.Fails)"]),
    "Values/Parameterized": ("Failed", ["2 passed; 1 failed (Values/Parameterized.FailsOnOne/1)"]),
    # A test that ends its process is named, and the tests after it still run.
    "Aborting": ("Failed", ["Aborting.Aborts ended its process (signal SIGABRT)",
                            "planted failure after an abort", "[       OK ] Aborting.PassesAfter",
                            "1 failed (Aborting.FailsAfter)"]),
    "ReportExit": ("Failed", ["ReportExit.Exits ended its process (status 1)",
                              "ReportExit.AlsoExits ended its process (status 1)",
                              "[       OK ] ReportExit.PassesAfter"]),
    "ExitZero": ("Failed", ["ExitZero.Exits ended its process (status 0)",
                            "[       OK ] ExitZero.PassesAfter"]),
}


def main():
    ctest, suites = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "CTestTestfile.cmake"), "w") as f:
            f.write('include("%s")\n' % suites)
        run = subprocess.run([ctest, "-V"], cwd=work, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
    text = run.stdout.decode(errors="replace")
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
        ended = "ended its process"
        if ended in lines and not any(ended in needed for needed in texts):
            failures.append("%s: a test is said to have ended its process" % suite)
    if failures:
        print(text)
        print("\n".join(failures))
        return 1
    print("%d suites show as expected" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main())
