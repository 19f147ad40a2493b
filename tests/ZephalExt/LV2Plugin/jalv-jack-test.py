#!/usr/bin/env python3
"""The mono plug-in in jalv (console, no editor) on a JACK server of the test's own (the dummy
driver), as a user runs it:

  jalv-jack-test.py BUNDLE_FOLDER PLUGHOST JACK_CONTROL_CHANGE

- a 1 kHz tone from jack_metro, connected to the plug-in's input: jalv's `monitors` command
  shows the centre frequency output at 1 kHz (within 1 %), and the transposed centre pitch
  equal to the centre pitch;
- a preset that carries a state chunk with a MIDI mapping (the centre pitch offset on CC 20),
  chosen with jalv's `preset` command, then CC 20 at 127 sent through JACK to the plug-in's MIDI
  input: the transposed centre pitch moves up by the offset, the centre pitch stays;
- the plug-in writes no error to jalv's log.

The bundle is the build's; no plug-in installed on the machine is seen (LV2_PATH). Exit status
0 passed, 1 failed, 77 skipped (a program missing).
"""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lv2hosts  # noqa: E402
from lv2hosts import Failure  # noqa: E402

MONO = "https://www.velmora-audio.com/plugins/quorvane/mono"
CHUNK_PROPERTY = "https://www.velmora-audio.com/ns/lv2#stateChunk"
PRESET = "urn:lv2-host-test:quorvane-mono:cc20-centre-pitch-offset"
TONE = 1000.0
CC_NUMBER = 20

VALUE = re.compile(r"^(?:> )*([A-Za-z_][A-Za-z0-9_]*) = (\S+)\s*$")


class Jalv:
    """jalv, its console read and written the way a person types into it."""

    def __init__(self, processes, home, uri, client, jack):
        # jalv ends when the server does not take it as a client in time (a loaded machine):
        # it is started again then, three times at most.
        for attempt in range(1, 4):
            self.process = processes.start(
                ["stdbuf", "-oL", "-eL", "jalv", "-x", "-n", client, uri],
                home.join("jalv-%d.log" % attempt), stdin=subprocess.PIPE, host=True)
            up = lv2hosts.wait_until(
                lambda: self.process.poll() is not None or
                any(p.startswith(client + ":") for p in jack.ports()), 30, 0.1)
            if up and self.process.poll() is None:
                return
            said = lv2hosts.read_log(self.process)
            if "Cannot open" not in said:
                break
            processes.end(self.process)
        raise Failure("jalv did not start as a JACK client:\n" + said)

    def command(self, text):
        if self.process.poll() is not None:
            raise Failure("jalv ended (status %s):\n%s"
                          % (self.process.returncode, lv2hosts.read_log(self.process)))
        self.process.stdin.write((text + "\n").encode())
        self.process.stdin.flush()

    def values_after(self, offset):
        """The values jalv printed after `offset` of its log, the last of each symbol."""
        values = {}
        text = lv2hosts.read_log(self.process)[offset:]
        for line in text.split("\n"):
            match = VALUE.match(line)
            if match:
                try:
                    values[match.group(1)] = float(match.group(2))
                except ValueError:
                    pass
        return values

    def monitors_until(self, wanted, seconds, what):
        """Asks for the output values again and again until wanted(values) holds."""
        last = {}

        def look():
            nonlocal last
            offset = len(lv2hosts.read_log(self.process))
            self.command("monitors")
            time.sleep(0.2)
            values = self.values_after(offset)
            if values:
                last = values
            return wanted(last) if last else False

        if not lv2hosts.wait_until(look, seconds, 0.05):
            raise Failure("%s: not seen within %d s; jalv's last monitors: %s\n--- jalv:\n%s"
                          % (what, seconds, last, lv2hosts.read_log(self.process)[-3000:]))
        return last


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 1
    bundle_folder, plughost, control_change = sys.argv[1:]
    lv2hosts.need_programs("jackd", "jalv", "jack_metro", "jack_lsp", "jack_connect", "lv2info",
                           "stdbuf")
    started = time.monotonic()
    with lv2hosts.TempHome("jalv") as home:
        presets = home.join(".lv2")
        env = lv2hosts.lv2_env(home.env, bundle_folder, presets)
        ports = lv2hosts.plugin_ports(MONO, env)
        centre = lv2hosts.find_port(ports, "center", "freq", kinds=("Control", "Output"))
        pitch = lv2hosts.find_port(ports, "center", "pitch", kinds=("Control", "Output"),
                                   without=("trans",))
        moved = lv2hosts.find_port(ports, "trans", "center", "pitch", kinds=("Control", "Output"))
        offset = lv2hosts.find_port(ports, "center", "pitch", "offset", kinds=("Control", "Input"))
        audio_in = [p for p in ports if {"Audio", "Input"} <= p.kinds]
        midi_in = [p for p in ports if {"Atom", "Input"} <= p.kinds]
        if len(audio_in) != 1 or len(midi_in) != 1:
            raise Failure("the mono plug-in has no single audio and MIDI input: %s" % ports)
        inputs = [p for p in ports if {"Control", "Input"} <= p.kinds]

        # The preset: the plug-in's own chunk with one mapping, the offset control on CC 20
        # over its whole range; every other control keeps its own (disabled) setting.
        chunk = lv2hosts.default_chunk(plughost, lv2hosts.plugin_binary(MONO, env), home)
        mapping = [(i, False, p.minimum or 0.0, p.maximum or 0.0) for i, p in enumerate(inputs)]
        mapping[inputs.index(offset)] = (CC_NUMBER, True, offset.minimum, offset.maximum)
        lv2hosts.write_preset_bundle(os.path.join(presets, "cc-mapping.lv2"), MONO, PRESET,
                                     "CC 20 moves the centre pitch offset", CHUNK_PROPERTY,
                                     lv2hosts.with_input_mapping(chunk, mapping))

        with lv2hosts.Processes(env) as processes:
            jack = lv2hosts.JackServer(processes, home)
            try:
                # One beat a second, each 990 ms long with 1 % attack and decay: a steady tone.
                tone = processes.start(["jack_metro", "-n", "tone", "-f", "%g" % TONE, "-A",
                                        "0.5", "-b", "60", "-D", "990", "-a", "1", "-d", "1"],
                                       home.join("tone.log"))
                jalv = Jalv(processes, home, MONO, "quorvane", jack)
                plugin_in = "quorvane:" + audio_in[0].symbol
                tone_out = lv2hosts.wait_until(
                    lambda: tone.poll() is not None or
                    [p for p in jack.ports() if p.startswith("tone:")], 20, 0.1)
                if tone_out is True or not tone_out:
                    raise Failure("jack_metro shows no port:\n" + lv2hosts.read_log(tone))
                if not jack.connect(tone_out[0], plugin_in, [tone, jalv.process]):
                    raise Failure("could not connect %s to %s; ports: %s\n--- jalv:\n%s"
                                  % (tone_out[0], plugin_in, jack.ports(),
                                     lv2hosts.read_log(jalv.process)))
                up = time.monotonic() - started

                seen = jalv.monitors_until(
                    lambda v: abs(v.get(centre.symbol, 0) - TONE) < 0.01 * TONE and
                    abs(v.get(moved.symbol, -1) - v.get(pitch.symbol, -2)) < 0.5,
                    20, "the centre frequency at %g Hz" % TONE)
                print("tone: %s = %g Hz, %s = %g, %s = %g" % (
                    centre.symbol, seen[centre.symbol], pitch.symbol, seen[pitch.symbol],
                    moved.symbol, seen[moved.symbol]))

                jalv.command("preset " + PRESET)
                sender = processes.start([control_change, "controller",
                                          "quorvane:" + midi_in[0].symbol, "1", str(CC_NUMBER),
                                          "127"], home.join("cc.log"), stdin=subprocess.PIPE)
                seen = jalv.monitors_until(
                    lambda v: v.get(moved.symbol, 0) - v.get(pitch.symbol, 0) > 10 and
                    abs(v.get(centre.symbol, 0) - TONE) < 0.01 * TONE,
                    20, "CC %d moving the centre pitch offset" % CC_NUMBER)
                print("CC %d = 127: %s = %g, %s = %g" % (CC_NUMBER, pitch.symbol,
                                                         seen[pitch.symbol], moved.symbol,
                                                         seen[moved.symbol]))
                if sender.poll() is not None:
                    raise Failure("the MIDI sender ended early:\n" + lv2hosts.read_log(sender))
                # What the plug-in told jalv's log as errors (a state it could not restore).
                errors = [line for line in lv2hosts.read_log(jalv.process).split("\n")
                          if line.startswith("error:") and "Quorvane" in line]
                if errors:
                    raise Failure("the plug-in logged errors in jalv: %s" % errors)
            finally:
                jack.close()
        print("passed in %.1f s (JACK server, tone and jalv up after %.1f s)"
              % (time.monotonic() - started, up))
    return 0


if __name__ == "__main__":
    lv2hosts.run(main)
