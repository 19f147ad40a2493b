#!/usr/bin/env python3
"""The fuzz targets' temporary folder (fuzz/FuzzSupport.h) against what ends a target:
SIGINT or SIGTERM (as scripts/fuzz stops a seed pass, or a person a run) leaves no folder behind,
and the process still ends with the signal; a full disk (the file size limit, with SIGXFSZ
ignored: writes fail with EFBIG) is said as such, ends the target with the harness's status (74)
rather than an abort that libFuzzer would keep as a crash, and leaves no folder either, whether
the write fails as the bytes are written or as the file is closed.

  fuzz-temp-folder-test.py TEMP_FOLDER_TARGET
"""

import os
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


def main(argv):
    program = argv[1]
    failures = 0
    for number in (signal.SIGINT, signal.SIGTERM):
        failures += check_signal(program, number)
    # The write fails as the bytes are written; a small one, as the file is closed.
    failures += check_disk_full(program, 4096, 1 << 20)
    failures += check_disk_full(program, 0, 100)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
