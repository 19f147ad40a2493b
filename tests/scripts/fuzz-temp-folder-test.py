#!/usr/bin/env python3
"""The fuzz targets' temporary folder (fuzz/FuzzSupport.h) against what ends a target:
SIGINT or SIGTERM (as scripts/fuzz stops a seed pass, or a person a run) leaves no folder behind,
and the process still ends with the signal; a full disk (the file size limit, with SIGXFSZ
ignored: writes fail with EFBIG) is said as such, ends the target with the harness's status (74)
rather than an abort that libFuzzer would keep as a crash, and leaves no folder either, whether
the write fails as the bytes are written or as the file is closed. The command fuzz/README.md
gives to reproduce a finding leaves nothing behind either, in sh and in bash, whatever ends the
target: a crash, a timeout (an _exit), or Ctrl+C, SIGTERM or SIGHUP to its process group.

  fuzz-temp-folder-test.py TEMP_FOLDER_TARGET FUZZ_README
"""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

DISK_FULL = "fuzz: the fuzz harness's disk is full ("
NO_CRASH = "this is no crash of the product"


def check_signal(program, number):
    tmp = tempfile.mkdtemp(prefix="fuzz-temp-folder-test-")
    try:
        process = subprocess.Popen([program, "wait"], stdout=subprocess.PIPE,
                                   env=dict(os.environ, TMPDIR=tmp))
        folder = process.stdout.readline().decode().strip()
        made = os.path.isfile(os.path.join(folder, "input")) and folder.startswith(tmp + "/")
        process.send_signal(number)
        status = process.wait()
        left = os.listdir(tmp)
        if not made or status != -number or left:
            print("FAIL: %s: folder %r made: %s; status %d (expected %d); left: %s" % (
                signal.Signals(number).name, folder, made, status, -number, left))
            return 1
        return 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def check_disk_full(program, limit, size):
    tmp = tempfile.mkdtemp(prefix="fuzz-temp-folder-test-")

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    try:
        result = subprocess.run([program, "write", str(size)], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=tmp),
                                preexec_fn=limited)
        errors = result.stderr.decode("utf-8", "replace")
        left = os.listdir(tmp)
        if result.returncode != 74 or DISK_FULL not in errors or NO_CRASH not in errors or left:
            print("FAIL: %d bytes past a limit of %d: status %d (expected 74); left: %s; "
                  "said:\n%s%s" % (size, limit, result.returncode, left,
                                   result.stdout.decode("utf-8", "replace"), errors))
            return 1
        return 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def reproduction_command(readme):
    """The command of fuzz/README.md that reproduces a finding, with PROGRAM and MODE in place
    of the target and its options and input."""
    with open(readme) as f:
        text = f.read()
    section = text[text.index("## Reproducing a finding"):]
    block = section[section.index("```\n") + 4:]
    command = block[:block.index("```")].strip()
    return re.sub(r"build/fuzz/fuzz/fuzz_\w+ .*crash-\.\.\.", "PROGRAM MODE", command)


def check_reproduction(program, readme):
    command = reproduction_command(readme)
    failures = 0
    for shell in ("sh", "bash"):
        for ending in ("crash", "timeout", signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            tmp = tempfile.mkdtemp(prefix="fuzz-temp-folder-test-")
            try:
                mode = ending if isinstance(ending, str) else "wait"
                process = subprocess.Popen(
                    [shell, "-c", command.replace("PROGRAM", program).replace("MODE", mode)],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                    env=dict(os.environ, TMPDIR=tmp), start_new_session=True)
                if not isinstance(ending, str):
                    # The target has made its folder once it says where; then the terminal's
                    # signal reaches the whole group, the shell as the target.
                    process.stdout.readline()
                    try:
                        os.killpg(process.pid, ending)
                    except ProcessLookupError:
                        pass
                process.communicate(timeout=60)
                left = os.listdir(tmp)
                if left:
                    print("FAIL: the reproduction command in %s, ended by %s, left %s in TMPDIR:"
                          "\n  %s" % (shell, ending if isinstance(ending, str)
                                      else signal.Signals(ending).name, left, command))
                    failures += 1
            finally:
                shutil.rmtree(tmp, ignore_errors=True)
    return failures


def main(argv):
    program = argv[1]
    failures = 0
    for number in (signal.SIGINT, signal.SIGTERM):
        failures += check_signal(program, number)
    # The write fails as the bytes are written; a small one, as the file is closed.
    failures += check_disk_full(program, 4096, 1 << 20)
    failures += check_disk_full(program, 0, 100)
    failures += check_reproduction(program, argv[2])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
