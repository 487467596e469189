#!/usr/bin/env python3
"""Korvalis against the same engine's MiniBrowser: start-up, memory on an exam
page, saving a document and a long exam. Run through bench/run, which builds
the binaries and provides the display and the session bus.

Each comparison runs both sides interleaved (A B, B A, ...) in the same run
and reports medians, the individual runs and the ratio. Everything talks to
servers on 127.0.0.1 only.
"""

import argparse
import ctypes
import http.server
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

PROFILE_IDENTIFIER = "BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911E7"
DOCUMENT_SIZE = 50 * 1024 * 1024
VIDEO_PATH = "/exam/playvideo/1"
# How long the gate is on screen before "Uygulamayı Aç" is pressed.
GATE_READING_SECONDS = 2.0
# The same environment for both sides: no accessibility bus, X11.
COMMON_ENV = {"NO_AT_BRIDGE": "1", "GTK_A11Y": "none", "GDK_BACKEND": "x11"}


def log(message):
    print(message, file=sys.stderr, flush=True)


def become_subreaper():
    """Programs whose launcher has exited become our children, so that they
    can be waited for and never linger as zombies."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


# --- processes ---------------------------------------------------------------

def children_map():
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def descendants(pid):
    children = children_map()
    found, pending = [], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def command_name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def pss_kib(pid):
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


# What the UI process's memory is, by the mappings it sits in.
UI_MEMORY_KINDS = (
    ("GL driver", re.compile(r"(libLLVM|libgallium|/dri/|swrast|libGLX?_mesa|libEGL|libGL|libglapi|libgbm)")),
    ("shared memory", re.compile(r"^(/dev/shm/|/memfd:|/SYSV|/dev/dri/|/dev/zero)")),
    ("libraries", re.compile(r"\.so(\.[0-9.]+)?$")),
    ("heap", re.compile(r"^(\[heap\]|\[anon:.*\])?$")),
)


def pss_by_kind_kib(pid):
    """PSS of one process by the kind of mapping it sits in."""
    kinds = {}
    name = ""
    try:
        text = Path(f"/proc/{pid}/smaps").read_text()
    except OSError:
        return kinds
    for line in text.splitlines():
        first = line.split(None, 1)[0]
        if "-" in first and not first.endswith(":"):
            fields = line.split(None, 5)
            name = fields[5].strip() if len(fields) > 5 else ""
        elif first == "Pss:":
            kind = next((kind for kind, pattern in UI_MEMORY_KINDS if pattern.search(name)), "other")
            kinds[kind] = kinds.get(kind, 0) + int(line.split()[1])
    return kinds


def is_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def reap(pid):
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def stop_tree(pid, timeout=10.0):
    """Ends a program we started and every process it started, by their ids:
    a polite SIGTERM first, SIGKILL for what is still there after a while."""
    tree = [pid] + descendants(pid)
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        for member in tree:
            if is_alive(member):
                try:
                    os.kill(member, signal_number)
                except ProcessLookupError:
                    pass
            if signal_number == signal.SIGTERM:
                # The children go with their parent; give them the chance.
                break
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for member in tree:
                reap(member)
            if not any(is_alive(member) for member in tree):
                return
            time.sleep(0.05)
    for member in tree:
        reap(member)


class MappedLaunch:
    """A program started through korvalis-bench-mapwait: its pid, the launch
    time and the moment its first window was mapped (CLOCK_MONOTONIC)."""

    def __init__(self, mapwait, argv, env, log_file, timeout=90):
        helper = subprocess.run([str(mapwait), "--timeout", str(timeout), "--log", str(log_file), "--", *argv],
                                env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        fields = dict(item.split("=", 1) for item in helper.stdout.split() if "=" in item)
        if "pid" not in fields:
            raise RuntimeError(f"could not launch {argv[0]}: {helper.stderr.strip()}")
        self.pid = int(fields["pid"])
        self.launch = float(fields["launch"])
        if "mapped" not in fields:
            stop_tree(self.pid)
            raise RuntimeError(f"{Path(argv[0]).name} mapped no window: {helper.stderr.strip()}")
        self.mapped = float(fields["mapped"])
        self.window = fields.get("window")


class KeyPresser:
    """Presses a key through the XTEST extension of the display, noting the
    moment just before the press is sent: a key from the keyboard, as the
    program sees one, with no helper program's start in the measure."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display for key presses")

    def press(self, key):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(key.encode()))
        pressed = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return pressed

    def close(self):
        self.x11.XCloseDisplay(self.display)


# --- servers -----------------------------------------------------------------

class ExamService:
    """tools/exam-service on a free loopback port. Its request log is kept,
    each line with the moment it arrived (CLOCK_MONOTONIC)."""

    def __init__(self, binary, folder, extra=()):
        self.log_path = folder / "exam-service.log"
        self.log_file = open(self.log_path, "w")
        self.arrivals = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen([str(binary), "--port", "0", *extra], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.match(r"listening on (http://127\.0\.0\.1:\d+)", line)
        if not match:
            raise RuntimeError(f"the exam service did not start: {line!r}")
        self.origin = match.group(1)
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()

    def _read_log(self):
        for line in self.process.stderr:
            arrived = time.monotonic()
            with self.lock:
                self.arrivals.append((arrived, line.rstrip("\n")))
            self.log_file.write(line)
            self.log_file.flush()

    def requests(self):
        with self.lock:
            return [line for _, line in self.arrivals]

    def first_after(self, moment, prefix):
        """When the first request line starting with prefix arrived after
        the moment, or None."""
        with self.lock:
            return next((arrived for arrived, line in self.arrivals if arrived >= moment and line.startswith(prefix)),
                        None)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.reader.join(timeout=10)
        self.log_file.close()


class BeaconServer:
    """A trivial page whose onload asks for /loaded?run=N; the arrival time of
    that request is when the page had finished loading."""

    PAGE = ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>Start</title></head>"
            "<body onload=\"fetch('/loaded' + location.search)\"><p>Start</p></body></html>")

    def __init__(self):
        self.arrivals = {}
        self.sequence = []
        self.condition = threading.Condition()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                arrived = time.monotonic()
                path, _, query = self.path.partition("?")
                if path == "/loaded":
                    with owner.condition:
                        owner.arrivals[query] = arrived
                        owner.sequence.append(arrived)
                        owner.condition.notify_all()
                    body, kind = b"", "text/plain"
                elif path == "/start":
                    body, kind = owner.PAGE.encode(), "text/html; charset=utf-8"
                else:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def count(self):
        with self.condition:
            return len(self.sequence)

    def wait_for_next(self, seen, timeout):
        """The arrival of the first beacon after the first `seen` ones."""
        with self.condition:
            self.condition.wait_for(lambda: len(self.sequence) > seen, timeout)
            return self.sequence[seen] if len(self.sequence) > seen else None

    def wait_for(self, run, timeout):
        with self.condition:
            self.condition.wait_for(lambda: f"run={run}" in self.arrivals, timeout)
            return self.arrivals.get(f"run={run}")

    def stop(self):
        self.server.shutdown()


# --- the two programs ----------------------------------------------------------

class Home:
    """Temporary HOME and XDG folders, as a fresh user account has them."""

    def __init__(self, parent):
        self.path = Path(tempfile.mkdtemp(prefix="home.", dir=parent))
        for folder in ("home", "cache", "state", "config", "data", "runtime"):
            (self.path / folder).mkdir()
        (self.path / "runtime").chmod(0o700)
        self.log = self.path / "program.log"

    def env(self):
        env = dict(os.environ)
        env.update(COMMON_ENV)
        env.update({
            "HOME": str(self.path / "home"),
            "XDG_CACHE_HOME": str(self.path / "cache"),
            "XDG_STATE_HOME": str(self.path / "state"),
            "XDG_CONFIG_HOME": str(self.path / "config"),
            "XDG_DATA_HOME": str(self.path / "data"),
            "XDG_RUNTIME_DIR": str(self.path / "runtime"),
        })
        return env

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = Path(args.build_dir)
        self.korvalis = self.build / "src/korvalis"
        self.exam_service = self.build / "tools/exam-service/korvalis-exam-service"
        self.mapwait = self.build / "bench/korvalis-bench-mapwait"
        self.save = self.build / "bench/korvalis-bench-save"
        self.long_exam = self.build / "bench/korvalis-bench-long-exam"
        self.minibrowser = args.minibrowser
        self.work = Path(tempfile.mkdtemp(prefix="korvalis-bench."))
        self.profile_tool = self.work / "profiles"
        self.profile_tool.write_text(f"#!/bin/sh\necho 'attribute: profileIdentifier: {PROFILE_IDENTIFIER}'\n")
        self.profile_tool.chmod(0o755)

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def korvalis_argv(self, home, origin):
        settings = home.path / "settings.ini"
        settings.write_text("[Korvalis]\n"
                            f"examServiceOrigin={origin}\n"
                            f"publicAddressEchoURL={origin}/\n"
                            f"versionConfigOrigin={origin}\n"
                            f"profileToolPath={self.profile_tool}\n"
                            f"installedApplicationPath={home.path / 'opt/korvalis'}\n")
        return [str(self.korvalis), "--settings", str(settings)]

    def minibrowser_argv(self, address, full_screen=False):
        # Private browsing: an ephemeral session, as the exam window has.
        return [self.minibrowser, "--private", *(["--full-screen"] if full_screen else []), address]

    def interleaved(self, runs, first, second):
        results = {first[0]: [], second[0]: []}
        for run in range(runs):
            order = (first, second) if run % 2 == 0 else (second, first)
            for name, measure in order:
                value = measure(run)
                log(f"  {name} run {run + 1}: {value}")
                results[name].append(value)
        return results

    # 1. start-up and the exam's start --------------------------------------------

    def startup(self):
        log("start-up and the exam's start")
        beacon = BeaconServer()
        # The login page reports its load to the beacon, for both sides.
        service = ExamService(self.exam_service, self.work, ["--load-beacon", f"{beacon.origin}/loaded?page=login"])
        login = f"{service.origin}/login/login?param=Unknown&xppKey="
        keys = KeyPresser()
        korvalis_mapped, korvalis_phases = [], []
        minibrowser_mapped, minibrowser_phases = [], []

        def korvalis(run):
            home = Home(self.work)
            try:
                launch = MappedLaunch(self.mapwait, self.korvalis_argv(home, service.origin), home.env(), home.log)
                try:
                    korvalis_mapped.append(launch.mapped - launch.launch)
                    # The candidate reads the gate before going on: its
                    # checks have run by then.
                    time.sleep(GATE_READING_SECONDS)
                    subprocess.run(["xdotool", "windowactivate", "--sync", launch.window], check=False,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
                    time.sleep(0.2)
                    seen = beacon.count()
                    # "Uygulamayı Aç" has the focus.
                    pressed = keys.press("Return")
                    loaded = beacon.wait_for_next(seen, 60)
                    if loaded is None:
                        raise RuntimeError("Korvalis did not load the login page in the exam window")
                    echo = service.first_after(pressed, "GET / ")
                    requested = service.first_after(pressed, "GET /login/login")
                    korvalis_phases.append({"echo": echo - pressed, "requested": requested - pressed,
                                            "loaded": loaded - pressed})
                    return loaded - pressed
                finally:
                    stop_tree(launch.pid)
            finally:
                home.remove()

        def minibrowser(run):
            home = Home(self.work)
            try:
                seen = beacon.count()
                launch = MappedLaunch(self.mapwait, self.minibrowser_argv(login), home.env(), home.log)
                try:
                    loaded = beacon.wait_for_next(seen, 60)
                    if loaded is None:
                        raise RuntimeError("MiniBrowser did not finish loading the login page")
                    requested = service.first_after(launch.launch, "GET /login/login")
                    minibrowser_mapped.append(launch.mapped - launch.launch)
                    minibrowser_phases.append({"mapped": launch.mapped - launch.launch,
                                               "requested": requested - launch.launch,
                                               "loaded": loaded - launch.launch})
                    return loaded - launch.launch
                finally:
                    stop_tree(launch.pid)
            finally:
                home.remove()

        try:
            results = self.interleaved(self.args.runs + 2, ("korvalis", korvalis), ("minibrowser", minibrowser))
        finally:
            keys.close()
            beacon.stop()
            service.stop()
        results.update({"korvalis_mapped": korvalis_mapped, "minibrowser_mapped": minibrowser_mapped,
                        "korvalis_phases": korvalis_phases, "minibrowser_phases": minibrowser_phases})
        return results

    # 2. memory on the video page -----------------------------------------------

    def memory(self):
        log("memory on the video page")
        # The login address lands on the video page by a redirect.
        service = ExamService(self.exam_service, self.work, ["--login-redirect", VIDEO_PATH])
        login = f"{service.origin}/login/login?param=Unknown&xppKey="

        def wait_for_video(seen_before, timeout=60):
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                lines = service.requests()[seen_before:]
                if any(line.startswith(f"GET {VIDEO_PATH} 200") for line in lines):
                    return True
                time.sleep(0.1)
            return False

        def sample(pid, name, run):
            time.sleep(self.args.settle)
            if self.args.screenshots:
                # What was on screen when memory was sampled, to check by eye.
                Path(self.args.screenshots).mkdir(parents=True, exist_ok=True)
                subprocess.run(["import", "-window", "root", f"{self.args.screenshots}/memory-{name}-{run + 1}.png"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=30)
            samples = []
            for _ in range(3):
                by_process = {}
                for member in [pid] + descendants(pid):
                    kind = "UI process" if member == pid else command_name(member)
                    by_process[kind] = by_process.get(kind, 0) + pss_kib(member) / 1024
                samples.append((by_process, {kind: kib / 1024 for kind, kib in pss_by_kind_kib(pid).items()}))
                time.sleep(1)
            # The sample with the median total, whole.
            samples.sort(key=lambda sample: sum(sample[0].values()))
            chosen, ui_kinds = samples[len(samples) // 2]
            breakdowns[name].append(chosen)
            ui_splits[name].append(ui_kinds)
            return sum(chosen.values()), sorted(chosen)

        process_lists = {}
        breakdowns = {"korvalis": [], "minibrowser": []}
        ui_splits = {"korvalis": [], "minibrowser": []}

        def korvalis(run):
            home = Home(self.work)
            seen = len(service.requests())
            try:
                launch = MappedLaunch(self.mapwait, self.korvalis_argv(home, service.origin), home.env(),
                                      home.log)
                try:
                    # The gate's first button has the focus: Return opens the exam.
                    subprocess.run(["xdotool", "windowactivate", "--sync", launch.window], check=False,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
                    subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
                    if not wait_for_video(seen, 20):
                        # A confirmation may be up; its default button goes on.
                        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=10)
                        if not wait_for_video(seen):
                            raise RuntimeError("Korvalis did not reach the video page")
                    megabytes, processes = sample(launch.pid, "korvalis", run)
                    process_lists["korvalis"] = processes
                    return megabytes
                finally:
                    stop_tree(launch.pid)
            finally:
                home.remove()

        def minibrowser(run):
            home = Home(self.work)
            seen = len(service.requests())
            try:
                launch = MappedLaunch(self.mapwait, self.minibrowser_argv(login, full_screen=True), home.env(),
                                      home.log)
                try:
                    if not wait_for_video(seen):
                        raise RuntimeError("MiniBrowser did not reach the video page")
                    megabytes, processes = sample(launch.pid, "minibrowser", run)
                    process_lists["minibrowser"] = processes
                    return megabytes
                finally:
                    stop_tree(launch.pid)
            finally:
                home.remove()

        try:
            results = self.interleaved(self.args.runs + 4, ("korvalis", korvalis), ("minibrowser", minibrowser))
        finally:
            service.stop()
        results["processes"] = process_lists
        results["breakdowns"] = breakdowns
        results["ui_splits"] = ui_splits
        return results

    # 3. saving a document ------------------------------------------------------

    def save_document(self):
        log("saving a 50 MB document")
        service = ExamService(self.exam_service, self.work)

        def measure(side):
            def run_once(run):
                folder = Path(tempfile.mkdtemp(prefix=f"downloads.{side}.", dir=self.work))
                home = Home(self.work)
                try:
                    result = subprocess.run([str(self.save), "--origin", service.origin, "--size",
                                             str(DOCUMENT_SIZE), "--side", side, "--folder", str(folder)],
                                            env=home.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            text=True, timeout=300)
                    lines = result.stdout.strip().splitlines()
                    if result.returncode != 0 or not lines:
                        raise RuntimeError(f"saving through the {side} failed: {result.stderr.strip()[-500:]}")
                    return json.loads(lines[-1])
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                    home.remove()
            return run_once

        try:
            return self.interleaved(self.args.runs, ("host", measure("host")), ("engine", measure("engine")))
        finally:
            service.stop()

    # 4. long exam ------------------------------------------------------------

    def long_exam_run(self):
        log("long exam: 1,000 updates, 360 guard ticks")
        service = ExamService(self.exam_service, self.work)
        home = Home(self.work)
        try:
            result = subprocess.run([str(self.long_exam), "--origin", service.origin, "--profile-tool",
                                     str(self.profile_tool), "--updates", "1000", "--ticks", "360"],
                                    env=home.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                    timeout=600)
            lines = result.stdout.strip().splitlines()
            if result.returncode != 0 or not lines:
                raise RuntimeError(f"the long exam failed: {result.stderr.strip()[-500:]}")
            return json.loads(lines[-1])
        finally:
            home.remove()
            service.stop()


# --- the table -------------------------------------------------------------------

def machine():
    cpu = "unknown"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    memory_kib = 0
    for line in Path("/proc/meminfo").read_text().splitlines():
        if line.startswith("MemTotal:"):
            memory_kib = int(line.split()[1])
    def version(package):
        result = subprocess.run(["pkg-config", "--modversion", package], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return result.stdout.strip() or "?"
    return (f"{os.cpu_count()} CPUs ({cpu}), {memory_kib / 1024 / 1024:.1f} GiB memory, "
            f"Linux {platform.release()}, WebKitGTK {version('webkitgtk-6.0')}, GTK {version('gtk4')}; "
            "Xvfb 1440×900 with openbox")


def runs_text(values, unit, digits):
    return ", ".join(f"{value:.{digits}f}" for value in values) + f" {unit}"


def verdict(met):
    return "met" if met else "**missed**"


def table(results, args):
    rows = []
    notes = []
    if "startup" in results:
        r = results["startup"]
        # The first run of each side warms the file cache and is left out.
        def ms(values):
            return [value * 1000 for value in values[1:]]

        gate, mini_window = ms(r["korvalis_mapped"]), ms(r["minibrowser_mapped"])
        exam_start, mini_loaded = ms(r["korvalis"]), ms(r["minibrowser"])
        k, m = statistics.median(gate), statistics.median(mini_window)
        rows.append(("Window appearance: launch → gate window mapped / MiniBrowser launch → its window mapped",
                     f"{k:.0f} ms", f"{m:.0f} ms", f"{k / m:.2f}", "≤ 1.0", verdict(k / m <= 1.0)))
        k, m = statistics.median(exam_start), statistics.median(mini_loaded)
        rows.append(("Exam start: \"Uygulamayı Aç\" pressed → login page loaded in the exam window / MiniBrowser "
                     "launch → login page loaded", f"{k:.0f} ms", f"{m:.0f} ms", f"{k / m:.2f}", "≤ 1.0",
                     verdict(k / m <= 1.0)))
        k = statistics.median(gate)
        rows.append(("Start-up: launch → gate window mapped / MiniBrowser launch → login page loaded",
                     f"{k:.0f} ms", f"{m:.0f} ms", f"{k / m:.2f}", "≤ 1.10", verdict(k / m <= 1.10)))

        def phase(phases, key):
            return statistics.median(p[key] for p in phases[1:]) * 1000

        kp, mp = r["korvalis_phases"], r["minibrowser_phases"]
        notes.append(f"Start-up runs (first of each side left out as warm-up): gate window mapped "
                     f"{runs_text(gate, 'ms', 0)}; MiniBrowser window mapped {runs_text(mini_window, 'ms', 0)}; "
                     f"exam start {runs_text(exam_start, 'ms', 0)}; MiniBrowser login page loaded "
                     f"{runs_text(mini_loaded, 'ms', 0)}.")
        notes.append(f"Exam start by phase (medians): Korvalis, from the key press, public-address request "
                     f"{phase(kp, 'echo'):.0f} ms, login page requested {phase(kp, 'requested'):.0f} ms, loaded "
                     f"{phase(kp, 'loaded'):.0f} ms; MiniBrowser, from launch, window mapped "
                     f"{phase(mp, 'mapped'):.0f} ms, login page requested {phase(mp, 'requested'):.0f} ms, loaded "
                     f"{phase(mp, 'loaded'):.0f} ms.")
    if "memory" in results:
        r = results["memory"]
        k, m = statistics.median(r["korvalis"]), statistics.median(r["minibrowser"])
        ratio = k / m
        rows.append(("Memory: PSS of the program and its WebKit processes, video page loaded",
                     f"{k:.1f} MB", f"{m:.1f} MB", f"{ratio:.2f}", "≤ 1.0", verdict(ratio <= 1.0)))
        k_ui = statistics.median(sample["UI process"] for sample in r["breakdowns"]["korvalis"])
        m_ui = statistics.median(sample["UI process"] for sample in r["breakdowns"]["minibrowser"])
        rows.append(("Memory: PSS of the UI process alone, video page loaded", f"{k_ui:.1f} MB", f"{m_ui:.1f} MB",
                     f"{k_ui / m_ui:.2f}", "—", "—"))
        def breakdown(side):
            kinds = sorted({kind for sample in r["breakdowns"][side] for kind in sample})
            return ", ".join(f"{kind} {statistics.median(sample.get(kind, 0) for sample in r['breakdowns'][side]):.1f}"
                             for kind in kinds)

        notes.append(f"Memory runs: Korvalis {runs_text(r['korvalis'], 'MB', 1)}; MiniBrowser "
                     f"{runs_text(r['minibrowser'], 'MB', 1)}. Sampled {args.settle:.0f} s after the page was "
                     "requested, median of three samples 1 s apart. Median PSS by process (MB): Korvalis "
                     f"{breakdown('korvalis')}; MiniBrowser {breakdown('minibrowser')}.")

        def ui_split(side):
            splits = r["ui_splits"][side]
            kinds = [kind for kind, _ in UI_MEMORY_KINDS] + ["other"]
            return ", ".join(f"{kind} {statistics.median(split.get(kind, 0) for split in splits):.1f}" for kind in kinds)

        notes.append(f"UI process PSS by mapping (MB, medians): Korvalis {ui_split('korvalis')}; MiniBrowser "
                     f"{ui_split('minibrowser')}.")
    if "save" in results:
        r = results["save"]
        host_time = statistics.median(run["seconds"] for run in r["host"])
        engine_time = statistics.median(run["seconds"] for run in r["engine"])
        ratio = host_time / engine_time
        rows.append(("Saving a 50 MB blob: time, start → file complete (host path / engine download)",
                     f"{host_time:.2f} s", f"{engine_time:.2f} s", f"{ratio:.1f}", "≤ 1.5", verdict(ratio <= 1.5)))
        size_mb = DOCUMENT_SIZE / 1024 / 1024

        def peak(run):
            return run["after"]["peak_rss_kib"] / 1024

        def growth(run):
            return (run["after"]["peak_rss_kib"] - run["before"]["rss_kib"]) / 1024

        host_peak = statistics.median(peak(run) for run in r["host"])
        engine_peak = statistics.median(peak(run) for run in r["engine"])
        host_growth = statistics.median(growth(run) for run in r["host"])
        engine_growth = statistics.median(growth(run) for run in r["engine"])
        rows.append(("Saving a 50 MB blob: UI process peak RSS (VmHWM), absolute",
                     f"{host_peak:.0f} MB", f"{engine_peak:.0f} MB", f"{host_peak / size_mb:.1f}× file",
                     "≤ 3× file", verdict(host_peak <= 3 * size_mb)))
        rows.append(("Saving a 50 MB blob: UI process peak above its RSS before the save",
                     f"{host_growth:.0f} MB", f"{engine_growth:.0f} MB", f"{host_growth / size_mb:.1f}× file",
                     "≤ 3× file", verdict(host_growth <= 3 * size_mb)))
        notes.append(f"Save runs: host path {runs_text([run['seconds'] for run in r['host']], 's', 2)}; engine "
                     f"download {runs_text([run['seconds'] for run in r['engine']], 's', 2)}. UI process RSS "
                     f"before the save: {statistics.median(run['before']['rss_kib'] for run in r['host']) / 1024:.0f} MB.")
    if "long" in results:
        r = results["long"]
        points = r["checkpoints"]
        labels = " → ".join(point["label"] for point in points)
        stats = [("timers (main-context sources)", "sources"), ("threads", "threads"),
                 ("file descriptors", "fds"), ("RSS", "rss_kib")]
        for label, key in stats:
            values = [point["stats"][key] for point in points]
            if key == "rss_kib":
                megabytes = [value / 1024 for value in values]
                # Flat: the last is within 2 % (at least 5 MB) of the first.
                flat = megabytes[-1] <= megabytes[0] + max(5.0, 0.02 * megabytes[0])
                text = " → ".join(f"{value:.0f}" for value in megabytes) + " MB"
            else:
                flat = max(values) <= values[0]
                text = " → ".join(str(value) for value in values)
            rows.append((f"Long exam: {label}", text, "—", "—", "flat", verdict(flat)))
        notes.append(f"Long exam checkpoints: {labels}. {r['updates']} updates in {r['updates_seconds']:.1f} s "
                     f"and {r['ticks']} guard ticks in {r['ticks_seconds']:.1f} s; {r['profile_checks']} profile "
                     f"checks ran in all (every update ticks the guard once), each waited for. "
                     f"Descriptors opened during the run: "
                     f"{', '.join(r['opened_descriptors']) or 'none'}.")

    lines = ["| Measure | Korvalis | Reference | Ratio | Goal | Result |", "|---|---|---|---|---|---|"]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines), notes


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--minibrowser", required=True)
    parser.add_argument("--runs", type=int, default=5,
                        help="runs of each side (start-up gets two more, memory four more)")
    parser.add_argument("--only", default="startup,memory,save,long")
    parser.add_argument("--settle", type=float, default=6.0, help="seconds between the video page and sampling")
    parser.add_argument("--markdown", help="also write the table and notes to this file")
    parser.add_argument("--table", help="where bench/run collects the table")
    parser.add_argument("--screenshots", help="save the screen of each memory run in this folder")
    args = parser.parse_args()

    become_subreaper()
    bench = Bench(args)
    wanted = args.only.split(",")
    results = {}
    started = time.monotonic()
    try:
        if "startup" in wanted:
            results["startup"] = bench.startup()
        if "memory" in wanted:
            results["memory"] = bench.memory()
        if "save" in wanted:
            results["save"] = bench.save_document()
        if "long" in wanted:
            results["long"] = bench.long_exam_run()
    finally:
        bench.close()

    text, notes = table(results, args)
    output = [f"Machine: {machine()}.", "", text, ""] + [f"- {note}" for note in notes]
    output.append(f"- Whole run: {(time.monotonic() - started) / 60:.1f} min, {time.strftime('%Y-%m-%d')}.")
    print("\n".join(output))
    if args.table:
        Path(args.table).write_text("\n".join(output) + "\n")
    if args.markdown:
        Path(args.markdown).write_text("\n".join(output) + "\n")


if __name__ == "__main__":
    main()
