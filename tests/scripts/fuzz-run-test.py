#!/usr/bin/env python3
"""What `scripts/fuzz run` says of a target, and whether it fails, against a stand-in for a
libFuzzer program (this file run as fuzz_fake: it prints libFuzzer's progress lines, reads its
seeds at a given pace and "mutates" a given number of inputs). A target that read none of its
seeds (no seed pass ended within half of the time, as on a busy machine with the pace of an
earlier pass) mutated random bytes, not its inputs, and fails as one that mutated nothing does.
Like a real target, the stand-in makes a temporary folder under TMPDIR and removes it only when
it ends by itself: whatever ended it (the seed pass stopped with SIGINT), none is left behind.
A harness whose disk is full (exit status 74 and its message) is a failure of the harness, not a
fault found, and the empty crash file it left goes; so is a target that could not start (its
sanitizer's memory not reserved, before libFuzzer said a word). A target stopped from outside (libFuzzer's
exit status 72) was interrupted, and found no fault. Seeds longer than -max_len, which libFuzzer
cuts, are counted as cut, not as read. A TMPDIR that is missing or cannot hold the targets' files
stops the run before any target starts, said so, rather than the run moving to another folder.
A run stopped itself while a target mutates (Ctrl+C to its group, SIGTERM or SIGHUP to the script
alone) ends that target, removes its TMPDIR, keeps the inputs it found in the working corpus and
writes its log, says so and ends with status 130; inputs a run killed outright left are kept by
the next run, and the target's TMPDIR it left is removed by the next run once its target ended
too, never while that still runs.

  fuzz-run-test.py SCRIPTS_FUZZ
"""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SEEDS = 4
MAX_LEN = 65536
# The seconds of a run: its seed pass has half of them, in which the stand-in (a Python program,
# slow to start on a busy machine) must have read seeds that take no time.
RUN_SECONDS = "10"
# What an address-sanitized target says under `ulimit -v` as it starts, before libFuzzer does.
NO_START = ["==1==ERROR: AddressSanitizer failed to allocate 0xdfff0001000 (15392894357504) bytes "
            "at address 2008fff7000 (errno: 12)",
            "==1==ReserveShadowMemoryRange failed while trying to map 0xdfff0001000 bytes. "
            "Perhaps you're using ulimit -v"]

# name, seconds per seed, inputs mutated, status after the seed pass, pace of an earlier pass,
# the run's exit status (0, or what it must be), texts the output holds, and how many of the
# seeds are longer than -max_len (none where not given)
CASES = [
    ("seeds read and mutated", 0, 50, 0, None, True,
     ["fuzz: fake clean: 50 inputs mutated", "seeded with 4 of 4 inputs"]),
    # The pace of a pass on a busy machine sizes the sample to no seed; the seeds are slow.
    ("no seed pass ends in time", 10, 101, 0, 1000.0, False,
     ["fuzz: fake FAILED: read 0 of 4 seeds: no seed pass ended within half of the time",
      "fuzz: no seed read in fake"]),
    ("seeds read, nothing mutated", 0, 0, 0, None, False,
     ["fuzz: fake FAILED: mutated no input", "fuzz: no input mutated in fake"]),
    ("a fault found", 0, 5, 1, None, False, ["fuzz: fake FOUND A FAULT"]),
    ("the harness's disk is full", 0, 5, 74, None, 74,
     ["fuzz: fake: THE HARNESS FAILED, no fault of the product: fuzz: the fuzz harness's disk "
      "is full", "fuzz: the harness's disk was full in fake"]),
    ("interrupted from outside", 0, 5, 72, None, 130,
     ["fuzz: fake INTERRUPTED (==1== libFuzzer: run interrupted; exiting): stopped from outside, "
      "not fuzzed to its end; no fault found", "fuzz: interrupted, not fuzzed to its end: fake"]),
    ("seeds longer than -max_len", 0, 50, 0, None, True,
     ["fuzz: fake clean: 50 inputs mutated", "seeded with 2 of 4 inputs (2 more cut to "
      "-max_len=65536 bytes)"], 2),
    ("a target that cannot start", 0, 5, "nostart", None, 74,
     ["fuzz: fake: THE HARNESS FAILED, no fault of the product: the target could not start: " +
      NO_START[1], "fuzz: the target could not start in fake"]),
    ("every seed longer than -max_len", 0, 50, 0, None, False,
     ["fuzz: fake FAILED: read 0 of 4 seeds: every seed it was given is longer than "
      "-max_len=65536", "seeded with 0 of 4 inputs (4 more cut to -max_len=65536 bytes)"], 4),
]
DISK_FULL = ("fuzz: the fuzz harness's disk is full (/tmp/x/input: File too large): this is no "
             "crash of the product")


def fake_fuzzer(argv):
    """The stand-in: seeds are the last argument; FAKE_SEED_SECONDS, FAKE_MUTATED, FAKE_STATUS.
    Stopped by SIGINT, it says so and exits with 72, as libFuzzer does."""
    if os.environ["FAKE_STATUS"] == "nostart":
        print("\n".join(NO_START), flush=True)
        return 1
    signal.signal(signal.SIGINT, lambda *_: (print("==1== libFuzzer: run interrupted; exiting",
                                                   flush=True), os._exit(72)))
    with open(os.path.join(os.path.dirname(os.path.abspath(argv[0])), "started"), "a") as f:
        f.write(os.environ.get("TMPDIR", "") + "\n")
    folder = tempfile.mkdtemp(prefix="zephal-fuzz-")
    seeds = argv[-1]
    files = sorted(os.listdir(seeds)) if os.path.isdir(seeds) else []
    print("INFO: seed corpus: files: %d" % len(files), flush=True)
    for _ in files:
        time.sleep(float(os.environ["FAKE_SEED_SECONDS"]))
    inited = max(1, len(files))
    print("#%d\tINITED cov: 1 ft: 1 corp: %d/%db" % (inited, inited, inited), flush=True)
    if os.environ["FAKE_STATUS"] == "wait":
        # Finds FAKE_MUTATED new inputs, then mutates until it is stopped.
        for i in range(int(os.environ["FAKE_MUTATED"])):
            with open(os.path.join(argv[-2], "found%d" % i), "w") as f:
                f.write("found %d" % i)
            print("#%d\tNEW cov: 2 ft: 2 corp: %d/%db" % (inited + i + 1, inited + i + 1,
                                                         inited + i + 1), flush=True)
        with open(os.path.join(os.path.dirname(os.path.abspath(argv[0])), "waiting"), "w") as f:
            f.write("%d\n" % os.getpid())
        time.sleep(600)
        return 0
    status = int(os.environ["FAKE_STATUS"])
    if status == 74:
        # As libFuzzer's crash file would be where the disk is full: empty.
        for option in argv:
            if option.startswith("-artifact_prefix="):
                open(option[len("-artifact_prefix="):] + "crash-0123", "w").close()
        print(DISK_FULL, flush=True)
        return status
    if status == 72:
        print("==1== libFuzzer: run interrupted; exiting", flush=True)
        return status
    if status != 0:
        print("==1== ERROR: libFuzzer: deadly signal", flush=True)
        return status
    done = inited + int(os.environ["FAKE_MUTATED"])
    print("#%d\tDONE cov: 1 ft: 1 corp: %d/%db" % (done, inited, inited), flush=True)
    print("stat::number_of_executed_units: %d" % done, flush=True)
    shutil.rmtree(folder)
    return 0


def fake_build():
    """A build tree with the stand-in as its one target, fuzz_fake, and one seed."""
    build = tempfile.mkdtemp(prefix="fuzz-run-test-")
    folder = os.path.join(build, "fuzz")
    os.makedirs(os.path.join(folder, "seeds", "fake"))
    with open(os.path.join(folder, "seeds", "fake", "seed"), "w") as f:
        f.write("seed")
    shutil.copy(os.path.abspath(__file__), os.path.join(folder, "fuzz_fake"))
    os.chmod(os.path.join(folder, "fuzz_fake"), 0o755)
    return build


def run_script(script, mode, build, status, env, limit=None):
    """scripts/fuzz corpus|run over the fake build; its result and output. With a
    limit, the script may write no file larger than that many bytes (SIGXFSZ ignored, as
    Python does: a write past it fails with EFBIG)."""
    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    command = [sys.executable, script, mode, build] + ([RUN_SECONDS] if mode == "run" else []) + ["fake"]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=dict(os.environ, FAKE_SEED_SECONDS="0", FAKE_MUTATED="5",
                                     FAKE_STATUS=str(status), **env),
                            preexec_fn=limited if limit is not None else None)
    return result, result.stdout.decode("utf-8", "replace")


def age_folders(folder, seconds=600):
    """Dates what a folder holds back by seconds, as if it had been left there long ago."""
    then = time.time() - seconds
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (then, then))


def check_unusable_tmp(script):
    """A TMPDIR that is missing, or too full for the targets' files (the file size limit, and
    where this test may mount one, a full tmpfs), stops the run before any target starts (none
    is started in another folder), said so, with the harness's exit status."""
    failures = 0
    for name, mode in [("missing", "run"), ("missing", "corpus"), ("limited", "run"),
                       ("limited", "corpus"), ("full", "run")]:
        build = fake_build()
        mounted = None
        try:
            tmp = os.path.join(build, "tmp")
            limit = None
            said = "fuzz: the harness's disk is full: TMPDIR %s cannot hold 1048576 bytes" % tmp
            if name == "missing":
                said = "fuzz: the harness cannot use TMPDIR %s (No such file or directory)" % tmp
            elif name == "limited":
                os.makedirs(tmp)
                limit = 65536
            else:
                os.makedirs(tmp)
                if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", tmp],
                                  stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode != 0:
                    print("skipped: a full TMPDIR on a tmpfs (this test cannot mount one)")
                    continue
                mounted = tmp
                with open(os.path.join(tmp, "filler"), "wb") as f:
                    try:
                        f.write(bytes(1 << 20))
                    except OSError:
                        pass
            result, out = run_script(script, mode, build, 0, dict(TMPDIR=tmp), limit)
            started = os.path.exists(os.path.join(build, "fuzz", "started"))
            if result.returncode != 74 or said not in out or started:
                print("FAIL: a TMPDIR %s, %s: expected %r, exit status 74 (not %d), no target "
                      "started (started: %s):\n%s" % (name, mode, said, result.returncode,
                                                      started, out))
                failures += 1
        finally:
            if mounted:
                subprocess.run(["umount", mounted])
            shutil.rmtree(build, ignore_errors=True)
    return failures


def wait_for(path, process):
    """Waits for the stand-in to write path (it is mutating then); false where the run ended
    first."""
    while not os.path.exists(path):
        if process.poll() is not None:
            return False
        time.sleep(0.05)
    return True


def check_stopped(script):
    """The run stopped while the stand-in mutates, by Ctrl+C (SIGINT to its process group, the
    stand-in included), SIGTERM or SIGHUP (to the script alone, as kill and a cancelled CI job
    send them): the stand-in ended, its TMPDIR gone, the 3 inputs it found kept in the working
    corpus and said so, its log written, exit status 130; the next run keeps them. Killed
    outright (SIGKILL), the run cannot keep them, nor remove the stand-in's TMPDIR: the next one
    does, once the stand-in (which goes on) ended; a run while it goes on leaves its TMPDIR."""
    failures = 0
    found = ["found0", "found1", "found2"]
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL):
        name = signal.Signals(number).name
        build = fake_build()
        fake = None
        try:
            tmp = os.path.join(build, "tmp")
            os.makedirs(tmp)
            env = dict(os.environ, FAKE_SEED_SECONDS="0", FAKE_MUTATED="3", FAKE_STATUS="wait",
                       TMPDIR=tmp)
            process = subprocess.Popen([sys.executable, script, "run", build, "600", "fake"],
                                       env=env, stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, start_new_session=True)
            waiting = os.path.join(build, "fuzz", "waiting")
            problems = []
            if not wait_for(waiting, process):
                problems.append("the stand-in never mutated")
            else:
                with open(waiting) as f:
                    fake = int(f.read())
                if number == signal.SIGINT:
                    os.killpg(process.pid, number)
                else:
                    os.kill(process.pid, number)
            out = process.communicate(timeout=120)[0].decode("utf-8", "replace")
            work = os.path.join(build, "fuzz", "corpus", "fake")
            log = os.path.join(build, "fuzz", "artifacts", "fake", "log.txt")
            if number == signal.SIGKILL:
                left = os.listdir(tmp)
                # Past the grace a folder made an instant ago has, so that only its lock keeps it.
                age_folders(tmp)
                # A run while the stand-in goes on leaves the folder it holds.
                result, more = run_script(script, "corpus", build, 0, dict(TMPDIR=tmp))
                out += more
                if not left or os.listdir(tmp) != left:
                    problems.append("the TMPDIR held by the running stand-in: %s, after a run "
                                    "meanwhile %s" % (left, os.listdir(tmp)))
                os.kill(fake, signal.SIGKILL)
                # Reaped by whoever took it over; its lock goes as it ends.
                for _ in range(600):
                    if not os.path.exists("/proc/%d" % fake):
                        break
                    time.sleep(0.05)
                fake = None
                age_folders(tmp)
                # The next run keeps what this one left, and removes its TMPDIR.
                result, more = run_script(script, "run", build, 0, dict(TMPDIR=tmp))
                out += more
                for said in ("fuzz: fake: kept 3 new inputs an earlier run left in",
                             "fuzz: removed 1 temporary folder of targets that runs killed "
                             "outright left in " + tmp):
                    if result.returncode != 0 or said not in more:
                        problems.append("the next run: status %d, not saying %r" % (
                            result.returncode, said))
                if os.listdir(tmp):
                    problems.append("left in TMPDIR after the next run: %s" % os.listdir(tmp))
            else:
                said = "fuzz: fake INTERRUPTED (%s): the run was stopped, not fuzzed to its " \
                       "end; kept the 3 new inputs it found in %s, its log in %s" % (
                           name, work, log)
                if process.returncode != 130:
                    problems.append("exit status %d, not 130" % process.returncode)
                if said not in out:
                    problems.append("not saying %r" % said)
                if not os.path.exists(log) or "INITED" not in open(log).read():
                    problems.append("no log of the stand-in's run in %s" % log)
                try:
                    os.kill(fake, 0)
                    problems.append("the stand-in still runs")
                except ProcessLookupError:
                    fake = None
                if os.listdir(tmp):
                    problems.append("left in TMPDIR: %s" % os.listdir(tmp))
                # Nor does the next run delete them.
                result, more = run_script(script, "run", build, 0, dict(TMPDIR=tmp))
                out += more
                if result.returncode != 0:
                    problems.append("the next run failed, status %d" % result.returncode)
            kept = sorted(n for n in os.listdir(work) if n.startswith("found")) \
                if os.path.isdir(work) else []
            if kept != found:
                problems.append("the working corpus holds %s of the inputs found, not %s" % (
                    kept, found))
            if problems:
                print("FAIL: a run stopped by %s:%s\n%s" % (
                    name, "".join("\n  " + p for p in problems), out))
                failures += 1
        finally:
            if fake is not None:
                try:
                    os.kill(fake, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            shutil.rmtree(build, ignore_errors=True)
    return failures


def main(argv):
    if os.path.basename(argv[0]) == "fuzz_fake":
        return fake_fuzzer(argv)
    script = argv[1]
    failures = 0
    for case in CASES:
        name, seconds, mutated, status, pace, passes, texts = case[:7]
        long_seeds = case[7] if len(case) > 7 else 0
        build = tempfile.mkdtemp(prefix="fuzz-run-test-")
        try:
            folder = os.path.join(build, "fuzz")
            os.makedirs(os.path.join(folder, "seeds", "fake"))
            for i in range(SEEDS):
                with open(os.path.join(folder, "seeds", "fake", "seed%d" % i), "w") as f:
                    f.write("seed %d" % i + ("x" * MAX_LEN if i < long_seeds else ""))
            program = os.path.join(folder, "fuzz_fake")
            shutil.copy(os.path.abspath(__file__), program)
            os.chmod(program, 0o755)
            if pace is not None:
                os.makedirs(os.path.join(folder, "artifacts", "fake"))
                with open(os.path.join(folder, "artifacts", "fake", "pace"), "w") as f:
                    f.write("%f\n" % pace)
            tmp = os.path.join(build, "tmp")
            os.makedirs(tmp)
            env = dict(os.environ, FAKE_SEED_SECONDS=str(seconds), FAKE_MUTATED=str(mutated),
                       FAKE_STATUS=str(status), TMPDIR=tmp)
            result = subprocess.run([sys.executable, script, "run", build, RUN_SECONDS, "fake"], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            out = result.stdout.decode("utf-8", "replace")
            missing = [t for t in texts if t not in out]
            left = os.listdir(tmp)
            artifacts = os.path.join(folder, "artifacts", "fake")
            crashes = [n for n in os.listdir(artifacts)
                       if n.startswith("crash-") and status == 74]
            wrong = (["a fault found"] if status in (72, 74, "nostart") and "FOUND A FAULT" in out
                     else [])
            right = (result.returncode == passes if type(passes) is int
                     else (result.returncode == 0) == passes)
            if not right or missing or left or crashes or wrong:
                print("FAIL: %s: expected the run to %s (status %d)%s%s%s%s:\n%s" % (
                    name, "end with status %d" % passes if type(passes) is int
                    else "pass" if passes else "fail", result.returncode,
                    "".join("\n  missing: " + t for t in missing),
                    "".join("\n  left in TMPDIR: " + n for n in left),
                    "".join("\n  crash file left: " + n for n in crashes),
                    "".join("\n  said: " + t for t in wrong), out))
                failures += 1
        finally:
            shutil.rmtree(build, ignore_errors=True)
    # Over its corpus too, a full disk is the harness's failure, not the corpus's, and a target
    # stopped from outside was interrupted.
    for status, expected, said, wrong in [
            (74, 74, "fuzz: fake: THE HARNESS FAILED", "FAILED on its corpus"),
            (72, 130, "fuzz: fake INTERRUPTED over its corpus (==1== libFuzzer: run "
             "interrupted; exiting)", "FAILED on its corpus")]:
        build = fake_build()
        try:
            tmp = os.path.join(build, "tmp")
            os.makedirs(tmp)
            result, out = run_script(script, "corpus", build, status, dict(TMPDIR=tmp))
            if (result.returncode != expected or said not in out or wrong in out
                    or os.listdir(tmp)):
                print("FAIL: status %d over the corpus: expected %r, exit status %d (not %d), "
                      "nothing left in TMPDIR (%s):\n%s" % (status, said, expected,
                                                            result.returncode, os.listdir(tmp),
                                                            out))
                failures += 1
        finally:
            shutil.rmtree(build, ignore_errors=True)
    failures += check_unusable_tmp(script)
    failures += check_stopped(script)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
