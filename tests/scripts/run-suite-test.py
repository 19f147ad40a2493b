#!/usr/bin/env python3
"""The test runner of the tree's suites (scripts/run-suite) as ctest shows it: the fixture's
suites (RunSuiteFixture.cpp, written to a ctest file of their own by the same discovery as every
test program's) run by ctest, and each suite's status and output checked. They run twice, at once:
with GoogleTest's plain output and with its colours (GTEST_COLOR=yes), which must not change what
the runner reads. Each test of the fixture is bounded to 2 s. The time outside its tests (a
sanitized program's start and end, seconds on a busy machine) is bounded to 60 s, but for the
suites that hang there (5 s). A program a test starts holds a lock while it runs: once the test is
done, the lock must be free.

Apart, the runner is killed (as ctest kills it past its TIMEOUT, its process group) while a test
runs with a program it started: that program must end too.

  run-suite-test.py CTEST SUITES_FILE
"""

import fcntl
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

LIMIT = "2"
PHASE_LIMIT = "60"
# suite -> the limit outside its tests
PHASE_LIMITS = {"HangsBefore": "5", "HangsAfter": "5"}
# suite -> (ctest's status, texts its output holds)
EXPECTED = {
    "Passing": ("Passed", ["run-suite: Passing: 2 passed"]),
    # No test ran: a suite renamed away (its ctest entry left behind) or disabled whole.
    "Vanished": ("Failed", ["run-suite: Vanished: 0 passed; no test ran: the filter Vanished.* "
                            "matches none of run_suite_fixture's tests"]),
    "AllDisabled": ("Failed", ["run-suite: AllDisabled: 0 passed; no test ran: the filter "
                               "AllDisabled.* matches none of run_suite_fixture's tests"]),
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
    # A hang outside any test is bounded too, and named by where it is.
    "HangsBefore": ("Failed", ["run-suite: HangsBefore: 0 passed; the process ran past its 5 s "
                               "limit before its first test and was stopped"]),
    "HangsAfter": ("Failed", ["run-suite: HangsAfter: 1 passed; the process ran past its 5 s "
                              "limit after HangsAfter.Passes ended (before its report) and was "
                              "stopped"]),
    # The output is read until the program ends: a child holding it does not hold the suite up.
    "HoldsOutput": ("Passed", ["run-suite: HoldsOutput: 1 passed"]),
    # A start line in a test's output is not a test of the suite's.
    "Echoing": ("Passed", ["run-suite: Echoing: 1 passed"]),
    "EchoingAborts": ("Failed", ["EchoingAborts.Aborts ended its process (signal SIGABRT)"]),
    # The programs a test started end with it: stopped past its limit, or crashed.
    "StopsGroup": ("Failed", ["its child holds the lock",
                              "StopsGroup.LeavesAChild ran past its 2 s limit and was stopped"]),
    "StartedProgram": ("Failed", ["its program holds the lock",
                                  "StartedProgram.Crashes ended its process (signal SIGABRT)"]),
}
# suite -> texts its output must not hold.
ABSENT = {
    "HoldsOutput": ["the child let go of the output"],
    "EchoingAborts": ["EchoingAborts.Child ended"],
}
# The suites whose test started a program holding the lock of the suite's name.
LOCKED = ["StopsGroup", "StartedProgram"]
# The suite run apart, its runner killed.
KILLED = "RunnerKilled"
# A suite the program no longer has, run as its ctest entry would still run it: Passing's command
# with the suite's name changed.
VANISHED = "Vanished"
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
        for unwanted in ABSENT.get(suite, []):
            if unwanted in lines:
                failures.append("%s: its output holds %r" % (suite, unwanted))
        for said in ("ended its process", "ran past its"):
            if said in lines and not any(said in needed for needed in texts):
                failures.append("%s: its output wrongly says a test %s" % (suite, said))
    return failures


def released(path):
    """Answers whether the lock at the path is free, or becomes free within 10 s (a program killed
    ends in a moment, not at once)."""
    try:
        fd = os.open(path, os.O_RDWR)
    except OSError:
        return False
    try:
        end = time.monotonic() + 10
        while True:
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return True
            except BlockingIOError:
                if time.monotonic() > end:
                    return False
                time.sleep(0.05)
    finally:
        os.close(fd)


def locks(folder):
    """Answers the failures of the programs the LOCKED suites' tests started."""
    failures = []
    for suite in LOCKED:
        path = os.path.join(folder, suite + ".lock")
        if not os.path.exists(path):
            failures.append("%s: its test did not start its program" % suite)
        elif not released(path):
            failures.append("%s: a program its test started outlived it" % suite)
    return failures


def command(suites, suite):
    """Answers the command ctest runs for the fixture's suite, from the suites file."""
    with open(suites) as f:
        for line in f:
            if line.startswith("add_test(") and "[==[run_suite_fixture:%s]==]" % suite in line:
                arguments = line[len("add_test("):].rstrip()[:-1]
                words = re.findall(r"\[==\[(.*?)\]==\]|(\S+)", arguments)
                return [a or b for a, b in words][1:]
    return None


def killed(suites, folder):
    """Kills the runner of the KILLED suite once its test has started its program, as ctest kills
    it (its process group); answers the failures."""
    words = command(suites, KILLED)
    if words is None:
        return ["%s: not in %s" % (KILLED, suites)]
    # The runner's own limit far off: only the kill may end the test.
    env = dict(os.environ, RUN_SUITE_FIXTURE_FOLDER=folder, ZEPHAL_TEST_LIMIT="60",
               ZEPHAL_PHASE_LIMIT="60")
    runner = subprocess.Popen(words, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                              start_new_session=True)
    text = b""
    end = time.monotonic() + 60
    while b"its program holds the lock" not in text and time.monotonic() < end:
        if select.select([runner.stdout], [], [], 1)[0]:
            chunk = os.read(runner.stdout.fileno(), 65536)
            if not chunk:
                break
            text += chunk
    os.killpg(runner.pid, signal.SIGKILL)
    runner.wait()
    runner.stdout.close()
    if b"its program holds the lock" not in text:
        return ["%s: its test did not start its program:\n%s"
                % (KILLED, text.decode(errors="replace"))]
    if not released(os.path.join(folder, KILLED + ".lock")):
        return ["%s: a program its test started outlived its killed runner" % KILLED]
    return []


def main():
    ctest, suites = sys.argv[1], sys.argv[2]
    runs = []
    with tempfile.TemporaryDirectory() as work:
        for colour in ("no", "yes"):
            folder = os.path.join(work, colour)
            os.mkdir(folder)
            with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as f:
                f.write('include("%s")\n' % suites)
                words = command(suites, "Passing")
                if words is None:
                    print("Passing: not in %s" % suites)
                    return 1
                words[-1] = VANISHED
                f.write("add_test(run_suite_fixture:%s %s)\n" % (
                    VANISHED, " ".join("[==[%s]==]" % w for w in words)))
                f.write('set_tests_properties("run_suite_fixture:%s" PROPERTIES '
                        'SKIP_RETURN_CODE 77)\n' % VANISHED)
                for suite, seconds in PHASE_LIMITS.items():
                    f.write('set_tests_properties("run_suite_fixture:%s" PROPERTIES '
                            'ENVIRONMENT_MODIFICATION "ZEPHAL_PHASE_LIMIT=set:%s")\n'
                            % (suite, seconds))
            env = dict(os.environ, GTEST_COLOR=colour, ZEPHAL_TEST_LIMIT=LIMIT,
                       ZEPHAL_PHASE_LIMIT=PHASE_LIMIT, RUN_SUITE_FIXTURE_FOLDER=folder)
            runs.append((colour, folder,
                         subprocess.Popen([ctest, "-V", "-j4", "-E", ":%s$" % KILLED], cwd=folder,
                                          env=env, stdout=subprocess.PIPE,
                                          stderr=subprocess.STDOUT)))
        # Meanwhile, apart.
        folder = os.path.join(work, "killed")
        os.mkdir(folder)
        apart = []
        thread = threading.Thread(target=lambda: apart.extend(killed(suites, folder)))
        thread.start()
        failed = False
        for colour, folder, run in runs:
            text = run.communicate()[0].decode(errors="replace")
            failures = ["GTEST_COLOR=%s: %s" % (colour, f) for f in check(text) + locks(folder)]
            if failures:
                print(text)
                print("\n".join(failures))
                failed = True
        thread.join()
        if apart:
            print("\n".join(apart))
            failed = True
    if failed:
        return 1
    print("%d suites show as expected, with and without colours, and a killed runner's test "
          "leaves no program behind" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main())
