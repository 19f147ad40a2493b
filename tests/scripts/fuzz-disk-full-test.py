#!/usr/bin/env python3
"""The fuzz targets against a full disk under their harness, made by the file size limit
(RLIMIT_FSIZE, SIGXFSZ ignored: a write past it fails with EFBIG), each run once on one input by
its replay driver. Wherever the disk stops a file (the harness's own, or one the product did not
write and the disk cannot hold either), the target says "the fuzz harness's disk is full" and
ends with the harness's exit status (74): no oracle's finding, no crash, no check left out in
silence, and no temporary folder left behind. Without the limit the inputs of the reader
targets pass.
The wave input target also reads an RF64 file of 65 channels as plughost.1 has it: refused.

  fuzz-disk-full-test.py FUZZ_TARGETS_FOLDER
"""

import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

DISK_FULL = "fuzz: the fuzz harness's disk is full ("
NO_CRASH = "this is no crash of the product"
HARNESS_EXIT = 74


def wave(channels, frames, data_size=None, tail=b"", rf64=False):
    """A PCM 16-bit WAV (or RF64, its sizes in its ds64 chunk) of the given channels and frames,
    its data chunk declaring data_size bytes (default: what it holds), then tail."""
    data = bytes(range(256)) * (channels * frames * 2 // 256 + 1)
    data = data[:channels * frames * 2]
    fmt = struct.pack("<HHIIHH", 1, channels, 8000, 8000 * channels * 2, channels * 2, 16)
    size = len(data) if data_size is None else data_size
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
    if not rf64:
        chunks += b"data" + struct.pack("<I", size) + data
        return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks + tail
    riff_size = 4 + 36 + len(chunks) + 8 + len(data)
    ds64 = b"ds64" + struct.pack("<IQQQI", 28, riff_size, size, frames, 0)
    return (b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + chunks + b"data" +
            struct.pack("<I", 0xFFFFFFFF) + data + tail)


# A document whose file (indented, a level deeper each element) is larger than its text.
NESTED = b"<root>" + b"<o>" * 40 + b"<v>1</v>" + b"</o>" * 40 + b"</root>"
# A WAV whose data chunk ends before the file does: the library's reference file (the bytes to
# the data's end) is smaller than the input file.
TRAILED = wave(1, 4, tail=b"JUNK" + struct.pack("<I", 192) + bytes(192))

# A skin script whose state (400 stored values) makes a preset file of more than 32 KiB, while
# every file of the harness (the factory skin, 15.6 KB, the most) takes less.
STORED = (b'<SKIN width="100" height="80"><COLLECTION id="c" count="400" max_count="512" '
          b'persistent="true"><PARAM id="$item_id$.p" max="1" persistent="true"/></COLLECTION>'
          b'</SKIN>\n#script\n')

# target, what the case shows, input, file size limit (None: none), the expected exit status,
# and texts its output must hold
CASES = [
    ("xml_data_object", "a saved document the disk cannot hold", NESTED, len(NESTED),
     HARNESS_EXIT, [DISK_FULL + "the loaded document was not saved to ", NO_CRASH]),
    ("xml_data_object", "the same document with room", NESTED, None, 0, []),
    ("wave_input", "the input file the disk cannot hold beside its reference", TRAILED, 128,
     HARNESS_EXIT, [DISK_FULL, "/input.wav: File too large", NO_CRASH]),
    ("wave_input", "the same input with room", TRAILED, None, 0, []),
    ("wave_input", "RF64 of 65 channels, which plughost refuses", wave(65, 4, rf64=True), None,
     0, []),
    ("wave_input", "RF64 of 64 channels, which plughost reads", wave(64, 4, rf64=True), None, 0,
     []),
    ("skin", "the factory skin the disk cannot hold", b"<SKIN/>", 4096, HARNESS_EXIT,
     [DISK_FULL, "default.xml: File too large", NO_CRASH]),
    ("preset_file", "the factory skin the disk cannot hold", b"<Preset/>", 4096, HARNESS_EXIT,
     [DISK_FULL, "default.xml: File too large", NO_CRASH]),
    ("skin_script", "a preset the disk cannot hold", STORED, 32768, HARNESS_EXIT,
     [DISK_FULL + "Save Preset wrote no preset file ", NO_CRASH]),
]


def run(program, data, limit):
    """The target on one input, in a TMPDIR of its own; its status, output and what it left."""
    work = tempfile.mkdtemp(prefix="fuzz-disk-full-test-")
    try:
        tmp = os.path.join(work, "tmp")
        os.makedirs(tmp)
        path = os.path.join(work, "input")
        with open(path, "wb") as f:
            f.write(data)

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        env = dict(os.environ, TMPDIR=tmp)
        env.pop("DISPLAY", None)
        result = subprocess.run([program, path], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, env=env,
                                preexec_fn=limited if limit is not None else None)
        return result.returncode, result.stdout.decode("utf-8", "replace"), os.listdir(tmp)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    folder = argv[1]
    failures = 0
    for target, what, data, limit, expected, texts in CASES:
        status, out, left = run(os.path.join(folder, "fuzz_" + target), data, limit)
        missing = [t for t in texts if t not in out]
        if status != expected or missing or left:
            print("FAIL: %s, %s (%s): exit status %d, expected %d%s%s:\n%s" % (
                target, what, "file size limit %d" % limit if limit is not None else "no limit",
                status, expected, "".join("\n  missing: " + t for t in missing),
                "".join("\n  left in TMPDIR: " + n for n in left), out[-6000:]))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
