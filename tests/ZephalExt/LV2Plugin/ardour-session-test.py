#!/usr/bin/env python3
"""Both plug-ins in an Ardour session, without Ardour's window (ardour7-lua, its "None (Dummy)"
backend), as a user builds and reopens one:

  ardour-session-test.py BUNDLE_FOLDER PLUGHOST

ardour-session.lua (beside this file) makes a session with a mono track holding the mono
plug-in and a stereo track holding the stereo one; each instance gets a preset whose state chunk
holds a MIDI mapping of its own (only the chunk carries it) and two controls set from the
script. The session is saved, closed and opened again:
- every control set reads the same again;
- the chunk each plug-in gives Ardour after reopening is the one it gave before closing,
  byte for byte, and holds the preset's mapping;
- the backend's "Sine Wave 1K, 1/3 Oct" device on the tracks' inputs (sines a third of an
  octave apart, capture 5 at 1 kHz, capture 8 at 2 kHz): each channel's centre frequency output
  reads its input's frequency within 1 %.
- the plug-ins write no error to Ardour's log.

Exit status 0 passed, 1 failed, 77 skipped (Ardour not installed).
"""

import base64
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lv2hosts  # noqa: E402
from lv2hosts import Failure  # noqa: E402

PLUGINS = "https://www.velmora-audio.com/plugins/quorvane/"
CHUNK_PROPERTY = "https://www.velmora-audio.com/ns/lv2#stateChunk"
DEVICE = "Sine Wave 1K, 1/3 Oct"
TOLERANCE = 0.01
# The device's captures are sines a third of an octave apart, capture 5 at 1 kHz: the channels'
# inputs are captures 5 and 8 (1 kHz and an octave above).
CAPTURES = {5: 1000.0, 8: 2000.0}

ARDOUR_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
"""


class Track:
    def __init__(self, name, variant, channels, captures, cc_number, settings, env, plughost,
                 home):
        self.name = name
        self.uri = PLUGINS + variant
        self.preset = "urn:lv2-host-test:quorvane-%s:session-state" % variant
        self.channels = channels
        self.captures = captures
        ports = lv2hosts.plugin_ports(self.uri, env)
        # Each channel's centre frequency: "Center Freq" on mono, "Center Freq (1)", "(2)"
        # on stereo (beside the channels' combined "Center Freq").
        if channels == 1:
            centres = [lv2hosts.find_port(ports, "center", "freq", kinds=("Control", "Output"))]
        else:
            centres = [lv2hosts.find_port(ports, "center", "freq", "(%d)" % (c + 1),
                                          kinds=("Control", "Output"))
                       for c in range(channels)]
        self.outputs = [lv2hosts.control_number(ports, p) for p in centres]
        inputs = [p for p in ports if {"Control", "Input"} <= p.kinds]
        self.controls = []
        for words, value in settings:
            port = lv2hosts.find_port(inputs, *words)
            self.controls.append((lv2hosts.control_number(ports, port), value, port.name))
        # The preset's chunk: the plug-in's own, with one control of its own mapped to a CC.
        mapped = lv2hosts.find_port(inputs, "center", "pitch", "offset")
        mapping = [(i, False, p.minimum or 0.0, p.maximum or 0.0) for i, p in enumerate(inputs)]
        mapping[inputs.index(mapped)] = (cc_number, True, mapped.minimum, mapped.maximum)
        self.cc_number = cc_number
        chunk = lv2hosts.default_chunk(plughost, lv2hosts.plugin_binary(self.uri, env), home)
        self.chunk = lv2hosts.with_input_mapping(chunk, mapping)
        lv2hosts.write_preset_bundle(home.join(".lv2", "%s-state.lv2" % variant), self.uri,
                                     self.preset, "Session state", CHUNK_PROPERTY, self.chunk)

    def lua(self):
        return ("{ name = %s, channels = %d, uri = %s, preset = %s, capture = { %s },\n"
                "  controls = { %s }, outputs = { %s }, expect = { %s } }"
                % (lua_text(self.name), self.channels, lua_text(self.uri), lua_text(self.preset),
                   ", ".join(lua_text("system:capture_%d" % c) for c in self.captures),
                   ", ".join("{ %d, %r }" % (n, v) for n, v, _ in self.controls),
                   ", ".join(str(n) for n in self.outputs),
                   ", ".join(repr(CAPTURES[c]) for c in self.captures)))


def lua_text(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def saved_chunks(folder, name):
    """The chunk each of the session's Quorvane instances gave Ardour at its last save, by track
    name: the session file names each plug-in's state folder, whose state.ttl holds it."""
    session = ElementTree.parse(os.path.join(folder, name + ".ardour")).getroot()
    chunks = {}
    for route in session.iter("Route"):
        for processor in route.iter("Processor"):
            if not processor.get("unique-id", "").startswith(PLUGINS):
                continue
            lv2 = processor.find("lv2")
            state_dir = lv2.get("state-dir") if lv2 is not None else None
            if not state_dir:
                raise Failure("the session keeps no state of %s on %s"
                              % (processor.get("unique-id"), route.get("name")))
            path = os.path.join(folder, "plugins", processor.get("id"), state_dir, "state.ttl")
            if not os.path.exists(path):
                path = os.path.join(folder, "plugins", state_dir, "state.ttl")
            with open(path) as ttl:
                text = ttl.read()
            match = re.search(r'<%s>\s+("""|")([A-Za-z0-9+/=\s]*)\1\^\^xsd:base64Binary'
                              % re.escape(CHUNK_PROPERTY), text)
            if not match:
                raise Failure("no state chunk in %s:\n%s" % (path, text))
            chunks[route.get("name")] = base64.b64decode("".join(match.group(2).split()))
    return chunks


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 1
    bundle_folder, plughost = sys.argv[1:]
    lv2hosts.need_programs("ardour7-lua", "lv2info")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ardour-session.lua")
    started = time.monotonic()
    with lv2hosts.TempHome("ardour") as home:
        os.makedirs(home.join(".config", "ardour7"))
        with open(home.join(".config", "ardour7", "config"), "w") as config:
            config.write(ARDOUR_CONFIG)
        env = lv2hosts.lv2_env(home.env, bundle_folder, home.join(".lv2"))
        tracks = [
            Track("Mono", "mono", 1, [5], 21, [(("release",), 450.0), (("speed",), 60.0)],
                  env, plughost, home),
            Track("Stereo", "stereo", 2, [5, 8], 22, [(("release",), 700.0),
                                                     (("attack",), 20.0)], env, plughost, home),
        ]
        folder = home.join("session")
        with open(home.join("session.lua"), "w") as config:
            config.write("return {\n folder = %s, name = \"quorvane\", device = %s,\n"
                         " rate = 48000, wait = 10, tolerance = %r,\n tracks = {\n%s\n }\n}\n"
                         % (lua_text(folder), lua_text(DEVICE), TOLERANCE,
                            ",\n".join(t.lua() for t in tracks)))
        prepared = time.monotonic() - started
        with lv2hosts.Processes(env) as processes:
            ardour = processes.start(["stdbuf", "-oL", "ardour7-lua", script,
                                      home.join("session.lua")], home.join("ardour.log"),
                                     host=True, preload=False)
            try:
                ardour.wait(90)
            except subprocess.TimeoutExpired:
                raise Failure("Ardour did not finish within 90 s:\n" + lv2hosts.read_log(ardour))
        said = lv2hosts.read_log(ardour)
        lines = [line.split(" ") for line in said.split("\n")]
        if ["done"] not in lines:
            raise Failure("Ardour did not get through the session (status %s):\n%s"
                          % (ardour.returncode, said))
        failures = []
        # What the plug-ins told Ardour's log as errors (a state not taken, not restored).
        errors = [line for line in said.split("\n") if line.startswith("[ERROR]")
                  and "Quorvane" in line]
        if errors:
            failures.append("the plug-ins logged errors in Ardour: %s" % errors)
        for t in tracks:
            if ["preset", t.name, "true"] not in lines:
                failures.append("%s: Ardour did not load the preset %s" % (t.name, t.preset))
            for number, value, name in t.controls:
                for phase in ("created", "reopened"):
                    seen = [float(w[4]) for w in lines
                            if w[:4] == ["control", phase, t.name, str(number)]]
                    if not seen or abs(seen[-1] - value) > 1e-3 * max(1.0, abs(value)):
                        failures.append("%s, %s: %s reads %s, set to %g"
                                        % (t.name, phase, name, seen, value))
            for number, capture in zip(t.outputs, t.captures):
                seen = [float(w[3]) for w in lines if w[:3] == ["output", t.name, str(number)]]
                want = CAPTURES[capture]
                if not seen or abs(seen[-1] - want) > TOLERANCE * want:
                    failures.append("%s: centre frequency output %d reads %s with capture %d "
                                    "(%g Hz) on its input" % (t.name, number, seen, capture, want))
                else:
                    print("%s: capture %d (%g Hz) reads %g Hz" % (t.name, capture, want,
                                                                  seen[-1]))
        # What each plug-in gave Ardour when the session was made (the snapshot "created"
        # saved then) and after it was opened again (the session's own last save).
        before = saved_chunks(folder, "created")
        after = saved_chunks(folder, "quorvane")
        for t in tracks:
            chunk = after.get(t.name)
            if chunk is None or before.get(t.name) is None:
                failures.append("%s: no chunk saved (made: %s, reopened: %s)"
                                % (t.name, t.name in before, t.name in after))
                continue
            mapping = b"<number>%d</number><enabled>1</enabled>" % t.cc_number
            if mapping not in before[t.name]:
                failures.append("%s: the chunk saved with the session lacks the preset's CC %d "
                                "mapping:\n%s" % (t.name, t.cc_number, before[t.name][:3000]))
            if chunk != before[t.name]:
                failures.append("%s: the chunk after reopening differs from the one saved:\n"
                                "saved:    %s\nreopened: %s"
                                % (t.name, before[t.name][:3000], chunk[:3000]))
            else:
                print("%s: the %d-byte chunk came back whole" % (t.name, len(chunk)))
        if failures:
            raise Failure("\n".join(failures) + "\n--- Ardour:\n" + said)
        print("passed in %.1f s (Ardour %.1f s of it)" % (time.monotonic() - started,
                                                          time.monotonic() - started - prepared))
    return 0


if __name__ == "__main__":
    lv2hosts.run(main)
