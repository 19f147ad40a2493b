#!/usr/bin/env python3
"""What `scripts/fuzz run` says of a target, and whether it fails, against a stand-in for a
libFuzzer program (this file run as fuzz_fake: it prints libFuzzer's progress lines, reads its
seeds at a given pace and "mutates" a given number of inputs). A target that read none of its
seeds (no seed pass ended within half of the time, as on a busy machine with the pace of an
earlier pass) mutated random bytes, not its inputs, and fails as one that mutated nothing does.
Like a real target, the stand-in makes a temporary folder under TMPDIR and removes it only when
it ends by itself: whatever ended it (the seed pass stopped with SIGINT), none is left behind.
A harness whose disk is full (exit status 74 and its message) is a failure of the harness, not a
fault found, and the empty crash file it left goes.

  fuzz-run-test.py SCRIPTS_FUZZ
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SEEDS = 4

# name, seconds per seed, inputs mutated, status after the seed pass, pace of an earlier pass,
# the run's exit status is 0, texts the output holds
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
    ("the harness's disk is full", 0, 5, 74, None, False,
     ["fuzz: fake: THE HARNESS FAILED, no fault of the product: fuzz: the fuzz harness's disk "
      "is full", "fuzz: the harness's disk was full in fake"]),
]
DISK_FULL = ("fuzz: the fuzz harness's disk is full (/tmp/x/input: File too large): this is no "
             "crash of the product")


def fake_fuzzer(argv):
    """The stand-in: seeds are the last argument; FAKE_SEED_SECONDS, FAKE_MUTATED, FAKE_STATUS."""
    signal.signal(signal.SIGINT, lambda *_: (print("libFuzzer: run interrupted; exiting",
                                                   flush=True), os._exit(0)))
    folder = tempfile.mkdtemp(prefix="zephal-fuzz-")
    seeds = argv[-1]
    files = sorted(os.listdir(seeds)) if os.path.isdir(seeds) else []
    print("INFO: seed corpus: files: %d" % len(files), flush=True)
    for _ in files:
        time.sleep(float(os.environ["FAKE_SEED_SECONDS"]))
    inited = max(1, len(files))
    print("#%d\tINITED cov: 1 ft: 1 corp: %d/%db" % (inited, inited, inited), flush=True)
    status = int(os.environ["FAKE_STATUS"])
    if status == 74:
        # As libFuzzer's crash file would be where the disk is full: empty.
        for option in argv:
            if option.startswith("-artifact_prefix="):
                open(option[len("-artifact_prefix="):] + "crash-0123", "w").close()
        print(DISK_FULL, flush=True)
        return status
    if status != 0:
        print("==1== ERROR: libFuzzer: deadly signal", flush=True)
        return status
    done = inited + int(os.environ["FAKE_MUTATED"])
    print("#%d\tDONE cov: 1 ft: 1 corp: %d/%db" % (done, inited, inited), flush=True)
    print("stat::number_of_executed_units: %d" % done, flush=True)
    shutil.rmtree(folder)
    return 0


def main(argv):
    if os.path.basename(argv[0]) == "fuzz_fake":
        return fake_fuzzer(argv)
    script = argv[1]
    failures = 0
    for name, seconds, mutated, status, pace, passes, texts in CASES:
        build = tempfile.mkdtemp(prefix="fuzz-run-test-")
        try:
            folder = os.path.join(build, "fuzz")
            os.makedirs(os.path.join(folder, "seeds", "fake"))
            for i in range(SEEDS):
                with open(os.path.join(folder, "seeds", "fake", "seed%d" % i), "w") as f:
                    f.write("seed %d" % i)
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
            result = subprocess.run([sys.executable, script, "run", build, "3", "fake"], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            out = result.stdout.decode("utf-8", "replace")
            missing = [t for t in texts if t not in out]
            left = os.listdir(tmp)
            artifacts = os.path.join(folder, "artifacts", "fake")
            crashes = [n for n in os.listdir(artifacts)
                       if n.startswith("crash-") and status == 74]
            wrong = ["a fault found"] if status == 74 and "FOUND A FAULT" in out else []
            if (result.returncode == 0) != passes or missing or left or crashes or wrong:
                print("FAIL: %s: expected the run to %s (status %d)%s%s%s%s:\n%s" % (
                    name, "pass" if passes else "fail", result.returncode,
                    "".join("\n  missing: " + t for t in missing),
                    "".join("\n  left in TMPDIR: " + n for n in left),
                    "".join("\n  crash file left: " + n for n in crashes),
                    "".join("\n  said: " + t for t in wrong), out))
                failures += 1
        finally:
            shutil.rmtree(build, ignore_errors=True)
    # Over its corpus too, a full disk is the harness's failure, not the corpus's.
    build = tempfile.mkdtemp(prefix="fuzz-run-test-")
    try:
        folder = os.path.join(build, "fuzz")
        os.makedirs(os.path.join(folder, "seeds", "fake"))
        with open(os.path.join(folder, "seeds", "fake", "seed"), "w") as f:
            f.write("seed")
        shutil.copy(os.path.abspath(__file__), os.path.join(folder, "fuzz_fake"))
        os.chmod(os.path.join(folder, "fuzz_fake"), 0o755)
        tmp = os.path.join(build, "tmp")
        os.makedirs(tmp)
        env = dict(os.environ, FAKE_SEED_SECONDS="0", FAKE_MUTATED="0", FAKE_STATUS="74",
                   TMPDIR=tmp)
        result = subprocess.run([sys.executable, script, "corpus", build, "fake"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = result.stdout.decode("utf-8", "replace")
        if (result.returncode == 0 or "fuzz: fake: THE HARNESS FAILED" not in out
                or "FAILED on its corpus" in out or os.listdir(tmp)):
            print("FAIL: a full disk over the corpus: expected the harness's failure (status "
                  "%d), nothing left in TMPDIR (%s):\n%s" % (result.returncode,
                                                            os.listdir(tmp), out))
            failures += 1
    finally:
        shutil.rmtree(build, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
