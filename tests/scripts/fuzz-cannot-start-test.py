#!/usr/bin/env python3
"""`scripts/fuzz corpus` over address-sanitized targets (the test tree's, with the replay
driver) under an address space limit (RLIMIT_AS, as `ulimit -v` sets it), which leaves their
sanitizer no room for its shadow memory: each target fails before it runs an input, and the run
says so as the harness's failure ("THE HARNESS FAILED, no fault of the product: the target could
not start", with the sanitizer's own words) and ends with the harness's exit status (74), never
as a fault found. Without the limit the same targets pass, and a target that fails once it
started (one that calls exit() on its input) is still a failure of the corpus.

  fuzz-cannot-start-test.py SCRIPTS_FUZZ WAVE_INPUT_TARGET REPLAY_EXIT_TARGET
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile

HARNESS_EXIT = 74
# Room for Python and the script, none for a sanitizer's shadow memory (terabytes reserved).
LIMIT = 4 << 30
NO_START = "THE HARNESS FAILED, no fault of the product: the target could not start: "
NO_FAULT = ["FAILED on its corpus", "corpus failures"]


def run(script, program, data, limited):
    """scripts/fuzz corpus over a build tree holding the program alone as the target `alone`,
    its one seed data; the run's status and output."""
    build = tempfile.mkdtemp(prefix="fuzz-cannot-start-test-")
    try:
        folder = os.path.join(build, "fuzz")
        os.makedirs(os.path.join(folder, "seeds", "alone"))
        os.symlink(program, os.path.join(folder, "fuzz_alone"))
        with open(os.path.join(folder, "seeds", "alone", "input"), "wb") as f:
            f.write(data)
        tmp = os.path.join(build, "tmp")
        os.makedirs(tmp)

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))

        env = dict(os.environ, TMPDIR=tmp)
        env.pop("DISPLAY", None)
        result = subprocess.run([sys.executable, script, "corpus", build, "alone"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                preexec_fn=limit if limited else None)
        return result.returncode, result.stdout.decode("utf-8", "replace")
    finally:
        shutil.rmtree(build, ignore_errors=True)


def main(argv):
    script, wave_input, exit_target = argv[1:4]
    wave = (b"RIFF" + (36 + 4).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") +
            bytes.fromhex("01000100401f0000803e000002001000") + b"data" +
            (4).to_bytes(4, "little") + bytes(4))
    # what the case shows, the target, its input, under the limit, the exit status expected,
    # texts the output must hold and texts it must not
    cases = [
        ("wave_input under ulimit -v", wave_input, wave, True, HARNESS_EXIT,
         ["fuzz: alone: " + NO_START, "ulimit -v", "fuzz: the target could not start in alone"],
         NO_FAULT + ["passed"]),
        ("wave_input with room", wave_input, wave, False, 0, ["fuzz: alone passed 1 inputs"],
         [NO_START]),
        ("the exit target under ulimit -v", exit_target, b"exit", True, HARNESS_EXIT,
         ["fuzz: alone: " + NO_START], NO_FAULT),
        ("the exit target calling exit() on its input, with room", exit_target, b"exit", False,
         1, ["fuzz: alone FAILED on its corpus"], [NO_START]),
    ]
    failures = 0
    for what, program, data, limited, expected, texts, absent in cases:
        status, out = run(script, program, data, limited)
        missing = [t for t in texts if t not in out]
        wrong = [t for t in absent if t in out]
        if status != expected or missing or wrong:
            print("FAIL: %s: exit status %d, expected %d%s%s:\n%s" % (
                what, status, expected, "".join("\n  missing: " + t for t in missing),
                "".join("\n  said: " + t for t in wrong), out[-6000:]))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
