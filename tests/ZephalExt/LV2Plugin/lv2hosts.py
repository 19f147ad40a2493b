"""What the tests that drive real LV2 hosts share: their processes, a private JACK server, the
plug-in's state chunk and a preset bundle that carries one.

Every process a test starts is its own process group and dies with the test (the kernel sends it
SIGKILL when the test's process ends, however it ends), and the group is ended when the test
leaves its `Processes` block: no server or host outlives a test, even one that fails or is
killed. Waits are bounded and look again until their effect is seen.
"""

import base64
import ctypes
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import uuid

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


class Failure(Exception):
    pass


def run(main):
    """Exits with what main() returns: 0 passed, 77 skipped; a Failure it raises is told and
    exits 1."""
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)


def wait_until(look, seconds, step=0.05):
    """Calls look() until it returns something true, for `seconds` at most; its last answer."""
    deadline = time.monotonic() + seconds
    while True:
        answer = look()
        if answer or time.monotonic() >= deadline:
            return answer
        time.sleep(step)


def need_programs(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        print("skipped: not installed: %s (scripts/install-deps installs them)" % " ".join(missing))
        sys.exit(SKIP)


class Processes:
    """Starts processes for one test and ends them all when the block is left."""

    def __init__(self, env):
        self.env = env
        self.started = []

    def __enter__(self):
        return self

    def start(self, argv, log_path, stdin=subprocess.DEVNULL, host=False, preload=True,
              **kwargs):
        """host: the program loads the plug-ins (see host_env for preload)."""
        log = open(log_path, "wb")
        process = subprocess.Popen(argv, stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                                   env=host_env(self.env, preload) if host else self.env,
                                   start_new_session=True,
                                   preexec_fn=_die_with_parent, **kwargs)
        log.close()
        process.log_path = log_path
        self.started.append(process)
        return process

    def end(self, process, seconds=5):
        """SIGTERM to the process's group, SIGKILL when it has not ended after `seconds`."""
        for sig, wait in ((signal.SIGTERM, seconds), (signal.SIGKILL, 10)):
            if process.poll() is not None:
                break
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(wait)
            except subprocess.TimeoutExpired:
                pass
        # Whatever the leader left in its group goes too.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        if process.stdin is not None:
            try:
                process.stdin.close()
            except OSError:
                pass

    def __exit__(self, *exc):
        for process in reversed(self.started):
            self.end(process)
        return False


def read_log(process):
    with open(process.log_path, "rb") as log:
        return log.read().decode("utf-8", "replace")


class TempHome:
    """A temporary HOME (and XDG folders) for the hosts: nothing of the user's is read or
    written. Removed when the block is left, unless KEEP_TEST_HOME is set (to look into)."""

    def __init__(self, tag):
        # What a test that was killed outright left behind goes first (its process is gone).
        for path in glob.glob(os.path.join(tempfile.gettempdir(), "lv2host-*")):
            match = re.match(r"lv2host-[a-z]+-(\d+)-", os.path.basename(path))
            if match and not os.path.exists("/proc/%s" % match.group(1)):
                shutil.rmtree(path, ignore_errors=True)
        self.path = tempfile.mkdtemp(prefix="lv2host-%s-%d-" % (tag, os.getpid()))
        self.env = dict(os.environ)
        self.env.update(HOME=self.path, XDG_CONFIG_HOME=os.path.join(self.path, ".config"),
                        XDG_DATA_HOME=os.path.join(self.path, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.path, ".cache"))
        self.env.pop("DISPLAY", None)

    def join(self, *parts):
        return os.path.join(self.path, *parts)

    def __enter__(self):
        return self

    def __exit__(self, kind, *rest):
        if not os.environ.get("KEEP_TEST_HOME"):
            shutil.rmtree(self.path, ignore_errors=True)
        else:
            print("kept %s" % self.path)
        return False


class JackServer:
    """A JACK server of this test's own (a unique server name, the dummy driver, no real-time
    scheduling), started through `processes`; clients reach it through `env`."""

    def __init__(self, processes, home, rate=48000, period=256):
        self._sweep()
        self.name = "lv2test-%d-%s" % (os.getpid(), uuid.uuid4().hex[:8])
        env = processes.env
        env["JACK_DEFAULT_SERVER"] = self.name
        env["JACK_NO_START_SERVER"] = "1"  # a client never starts a server of its own
        env["JACK_NO_AUDIO_RESERVATION"] = "1"
        self.env = env
        self.processes = processes
        self.rate = rate
        # A client is given 10 s to answer (500 ms by default): a loaded machine is slow, and a
        # client the server gives up on is dropped. A server refused because the machine has
        # as many as JACK allows (other tests' servers) is started again once one has gone.
        argv = ["jackd", "--no-realtime", "--name", self.name, "-t", "10000", "-d", "dummy",
                "-r", str(rate), "-p", str(period)]
        deadline = time.monotonic() + 30
        while True:
            self.server = processes.start(argv, home.join("jackd.log"))
            if wait_until(self._answers, 20, 0.1) == "up":
                return
            log = read_log(self.server)
            if "Too many servers" not in log or time.monotonic() > deadline:
                raise Failure("jackd did not start:\n" + log)
            time.sleep(1)

    def _answers(self):
        """"up" once a client reaches the server, "ended" when it has ended, else None."""
        if self.server.poll() is not None:
            return "ended"
        up = subprocess.run(["jack_lsp"], env=self.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=10).returncode == 0
        return "up" if up else None

    def ports(self):
        done = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True,
                              timeout=10)
        return done.stdout.split("\n") if done.returncode == 0 else []

    def connect(self, source, destination, alive=()):
        """Connects two ports once both exist (bounded wait); true when connected. Gives up
        early when a process of `alive` has ended."""
        def look():
            if any(p.poll() is not None for p in alive):
                return "ended"
            ports = self.ports()
            if source in ports and destination in ports:
                subprocess.run(["jack_connect", source, destination], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
                done = subprocess.run(["jack_lsp", "-c", source], env=self.env,
                                      capture_output=True, text=True, timeout=10)
                return destination in done.stdout
            return False
        return wait_until(look, 20, 0.1) is True

    def close(self):
        """Ends the server's clients (every process started after it), then the server."""
        clients = self.processes.started[self.processes.started.index(self.server) + 1:]
        for process in reversed(clients):
            self.processes.end(process)
        self.processes.end(self.server)
        self._remove_shared_memory(self.name)

    @staticmethod
    def _remove_shared_memory(name):
        # A server that was killed leaves its shared memory behind: only that server's own.
        for leftover in glob.glob("/dev/shm/jack_%s_*" % name) + \
                glob.glob("/dev/shm/jack_sem.*_%s_*" % name):
            try:
                os.remove(leftover)
            except OSError:
                pass

    @classmethod
    def _sweep(cls):
        """What the servers of earlier tests that were killed outright left behind (the test
        process named in the server's name is gone)."""
        for path in glob.glob("/dev/shm/jack_*lv2test-*"):
            match = re.search(r"(lv2test-(\d+)-[0-9a-f]{8})_", os.path.basename(path))
            if match and not os.path.exists("/proc/%s" % match.group(2)):
                cls._remove_shared_memory(match.group(1))


# The state chunk: the record the plug-in's chunk calls give (plughost's --save-chunk files hold
# the same bytes): a header whose first word is the record's length, then the instance state
# document as XML.

def default_chunk(plughost, module, home):
    """The plug-in's own state chunk of a new instance, as plughost saves it."""
    path = home.join("default.chunk")
    done = subprocess.run([plughost, module, "--seconds", "0.01", "--print-every", "0",
                           "--save-chunk", path], env=home.env, capture_output=True, text=True,
                          timeout=120)
    if done.returncode != 0 or not os.path.exists(path):
        raise Failure("plughost could not save a chunk:\n" + done.stdout + done.stderr)
    with open(path, "rb") as chunk:
        return chunk.read()


def chunk_document(chunk):
    start = chunk.index(b"<?xml")
    return chunk[:start], chunk[start:]


def chunk_from_document(header, document):
    record = header + document
    return struct.pack("<i", len(record)) + record[4:]


def with_input_mapping(chunk, settings):
    """The chunk with its own MIDI input mapping: settings is a list, one per input control in
    the chunk's order, of (number, enabled, low, high); channel 0 (any), linear response."""
    header, document = chunk_document(chunk)
    default = b"<MIDIInputDefault>1</MIDIInputDefault>"
    if default not in document:
        raise Failure("the chunk has no default MIDI input flag to replace")
    items = [b"<settingCount>%d</settingCount>" % len(settings)]
    for index, (number, enabled, low, high) in enumerate(settings):
        items.append(b"<setting%d><channel>0</channel><version>1</version><number>%d</number>"
                     b"<enabled>%d</enabled><curve>Linear</curve><min>%s</min><max>%s</max>"
                     b"</setting%d>" % (index, number, 1 if enabled else 0, repr(low).encode(),
                                        repr(high).encode(), index))
    mapped = (b"<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings>" + b"".join(items) +
              b"</MIDIInputSettings>")
    return chunk_from_document(header, document.replace(default, mapped))


def write_preset_bundle(folder, plugin_uri, preset_uri, label, chunk_property, chunk):
    """An LV2 preset bundle that gives a plug-in instance `chunk` through its state interface,
    as a host's preset does. All of it is in the manifest, which every host reads whole (a
    preset file named by rdfs:seeAlso is read only when a host asks for it)."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "manifest.ttl"), "w") as manifest:
        manifest.write(
            "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n"
            "<%s> a pset:Preset ;\n    lv2:appliesTo <%s> ;\n    rdfs:label \"%s\" ;\n"
            "    state:state [\n        <%s> \"%s\"^^xsd:base64Binary\n    ] .\n"
            % (preset_uri, plugin_uri, label, chunk_property, base64.b64encode(chunk).decode()))

class Port:
    def __init__(self, index):
        self.index = index
        self.kinds = set()  # "Control", "Audio", "Atom", "Input", "Output", ...
        self.symbol = ""
        self.name = ""
        self.minimum = self.maximum = self.default = None

    def __repr__(self):
        return "%d %s %r %s" % (self.index, self.symbol, self.name, sorted(self.kinds))


def plugin_ports(uri, env):
    """The plug-in's ports as lv2info (the LV2 library's own reader) shows them."""
    done = subprocess.run(["lv2info", uri], env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure("lv2info does not know %s:\n%s%s" % (uri, done.stdout, done.stderr))
    ports = []
    port = None
    in_type = False
    for line in done.stdout.split("\n"):
        text = line.strip()
        if text.startswith("Port ") and text.endswith(":") and text[5:-1].isdigit():
            port = Port(int(text[5:-1]))
            ports.append(port)
            in_type = False
            continue
        if port is None:
            continue
        key, _, value = text.partition(":")
        if text.startswith("Type:"):
            in_type = True
            value = text[len("Type:"):].strip()
        elif text.startswith("http") and in_type:
            value = text
        else:
            in_type = False
        if in_type:
            port.kinds.add(value.rsplit("#", 1)[-1].replace("Port", ""))
        elif key == "Symbol":
            port.symbol = value.strip()
        elif key == "Name":
            port.name = value.strip()
        elif key in ("Minimum", "Maximum", "Default"):
            setattr(port, key.lower(), float(value))
    return ports


def find_port(ports, *words, kinds=(), without=()):
    """The one port whose name holds every word and none of `without` (any case) and that is of
    every kind given."""
    found = [p for p in ports if all(w.lower() in p.name.lower() for w in words)
             and not any(w.lower() in p.name.lower() for w in without)
             and set(kinds) <= p.kinds]
    if len(found) != 1:
        raise Failure("no single port named with %s among %s" % (words, ports))
    return found[0]


def control_number(ports, port):
    """The port's place among the plug-in's control ports, inputs and outputs together (how
    Ardour's scripts name a plug-in's parameters)."""
    controls = [p.index for p in ports if "Control" in p.kinds]
    return controls.index(port.index)


def plugin_binary(uri, env):
    """The plug-in's binary, as the bundle names it."""
    done = subprocess.run(["lv2info", uri], env=env, capture_output=True, text=True, timeout=60)
    for line in done.stdout.split("\n"):
        key, _, value = line.strip().partition(":")
        if key == "Binary":
            value = value.strip()
            return value[len("file://"):] if value.startswith("file://") else value
    raise Failure("lv2info names no binary for %s:\n%s%s" % (uri, done.stdout, done.stderr))


def host_env(env, preload=True):
    """env for a host program that loads the plug-ins. Under a sanitized build (LV2_HOST_PRELOAD
    names the sanitizer's run-time) that run-time is loaded first (preload), or, for a host that
    cannot run with it preloaded (Ardour 7 hangs in its start-up under it), with the modules
    that need it; the host's own leaks are not the test's business."""
    runtime = os.environ.get("LV2_HOST_PRELOAD")
    if not runtime:
        return env
    env = dict(env)
    options = "detect_leaks=0"
    if preload:
        env["LD_PRELOAD"] = runtime
    else:
        options += ":verify_asan_link_order=0"
    env["ASAN_OPTIONS"] = options + ":" + env.get("ASAN_OPTIONS", "")
    return env


def lv2_env(env, *folders):
    """env with LV2_PATH holding only `folders`: the hosts see the bundles under test and no
    plug-in installed on the machine."""
    env = dict(env)
    env["LV2_PATH"] = ":".join(folders)
    return env
