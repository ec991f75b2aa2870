#!/usr/bin/env python3
"""Soak of the real program Orvel: random input for a bounded time, memory sampled every second.

    tools/soak/orvel_soak.py [--build build] [--seconds 600] [--seed N] [--out DIR] [--ambient]

Runs <build>/bin/Orvel in a fresh folder (a written "Orvel.cfg" for 1024x768, a link to the
tree's data/) on a private Xvfb (through .ci/with-display, llvmpipe) with SDL's dummy audio,
confirms the setup dialog with Return ("Go!") and waits for "Get ready ...". Then, until the time
is up, it sends through xdotool (real XTEST events) random keys of data/Orvel/keyboard.script
(every mapped key but the exit key), arrows, page keys, Return, the search key followed by typed
letters and Return, the game key and back, clicks inside the window (away from the panels' exit
buttons, read from data/Orvel/panels.script) and wheel turns. Links that open outside the
magazine ("EXE:") reach a stand-in xdg-open that only records its argument.

Every second VmRSS and RssAnon of /proc/<pid>/status go into <out>/rss.csv (seconds since the
magazine's first frame, kB; RssAnon leaves out file pages such as llvmpipe's libLLVM code). At the end Escape leaves; the run passes when the program exits with 0, the log
holds no "FATAL", reports "FinalAllocRaport: [0] blocks" and ends with "App finished normaly !",
RSS stays under --max-mb (180), and memory is flat after the first minute (runs of 3 minutes or
more): the least-squares slope of RSS over the input time after 60 s within --flat-mb-per-min
(0.1 MB per minute, 1 MB over ten minutes) and the mean of the last minute within --flat-mb (10 MB)
of the mean of the second minute (RSS moves by a few MB as large fonts come and go). The figures
(start time "Go!" to "Get ready ...", RSS at 1 min and at the end of the input, peak, slope) are
printed and written to <out>/summary.txt; <out>/start_profile.txt gives each log line of the load
with the time it showed after "Go!", input.csv every input step with its time, shot_*.png the
window after the fade-in, at one minute and at the end. With gdb and glibc's debug symbols at hand
the bytes malloc holds in use at one minute and at the end are read too (from the arenas, as
malloc_stats() counts them), the live heap beside RSS. Exit status 0 when every check passed, 1
otherwise, 2 on a set-up failure.

To find what grows: --only key,click,wheel,search,game limits the kinds of input; --env NAME=VALUE
adds to the program's environment (allocator settings, for instance).

Not part of the test run: it takes 10 minutes by default (--seconds 60 for a quick look).
"""

import argparse
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# SDL 1.2 key symbols of keyboard.script and the X key names xdotool sends for them.
SDL_TO_X = {
    8: "BackSpace", 13: "Return", 27: "Escape", 259: "KP_3", 265: "KP_9", 269: "KP_Subtract",
    270: "KP_Add", 273: "Up", 274: "Down", 275: "Right", 276: "Left", 278: "Home", 279: "End",
    280: "Prior", 281: "Next", 282: "F1", 283: "F2", 284: "F3", 285: "F4", 286: "F5", 287: "F6",
    288: "F7", 289: "F8", 290: "F9", 291: "F10", 292: "F11", 293: "F12",
}
RESOLUTIONS = {1: (320, 240), 2: (640, 480), 3: (800, 600), 4: (1024, 768)}
WORDS = ["orvel", "music", "panel", "game", "the", "page", "link", "zz", "index", "search"]


def read_keyboard_map(path):
    """{action name: SDL key} from keyboard.script."""
    keys = {}
    with open(path, encoding="latin-1") as f:
        for m in re.finditer(r'"(Key\w+?)"\s+"INT"\s+<"(-?\d+)">', f.read()):
            keys[m.group(1)] = int(m.group(2))
    return keys


def read_exit_buttons(path, width, height):
    """Window-pixel rectangles (x0, y0, x1, y1) of panel buttons whose action is event 1, widened
    by a quarter of their size on every side."""
    rects = []
    to_x, to_y = 800.0, 600.0
    stack = [{}]
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("{"):
                stack.append({})
                continue
            if line.startswith("}"):
                block = stack.pop()
                if block.get("ActionID") == 1 and "ACPosX" in block:
                    x, y = block["ACPosX"], block["ACPosY"]
                    w, h = block.get("ACSizeX", 32), block.get("ACSizeY", 32)
                    sx, sy = width / to_x, height / to_y
                    rects.append(((x - w / 4) * sx, (y - h / 4) * sy, (x + w * 1.25) * sx, (y + h * 1.25) * sy))
                continue
            m = re.match(r'"(\w+)"\s+"INT"\s+<"(-?\d+)">', line)
            if m:
                stack[-1][m.group(1)] = int(m.group(2))
                if m.group(1) == "PanelToUniformX":
                    to_x = float(m.group(2))
                elif m.group(1) == "PanelToUniformY":
                    to_y = float(m.group(2))
    return rects


def write_setup(path, resolution, ambient):
    """Orvel.cfg: the 15 little-endian words of the setup record, then the ambient script and the
    custom module, 1024 bytes each."""
    words = struct.pack("<iiiifiiiiiiiiii", resolution, 1, 0, 0, 0.0, 0, 0, 0, 5000, 1000, 0,
                        1 if ambient else 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(words)
        f.write(b"ambient/ambient.zvf".ljust(1024, b"\0"))
        f.write(b"".ljust(1024, b"\0"))


def xdo(*args, timeout=30):
    """xdotool's output; empty when it fails or hangs past the timeout."""
    try:
        return subprocess.run(["xdotool", *map(str, args)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, timeout=timeout).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def search_window(name_regex, seconds):
    """The first shown window matching `name_regex` within `seconds`, else "". A search comes back
    empty when a window it walks past goes meanwhile (xdotool ends on that X error): ask again."""
    deadline = time.monotonic() + seconds
    while True:
        out = xdo("search", "--onlyvisible", "--name", name_regex)
        if out or time.monotonic() >= deadline:
            return out.splitlines()[0] if out else ""
        time.sleep(0.05)


SHOT = """
import sys, gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
x, y, w, h = map(int, sys.argv[2:6])
shot = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
sys.exit(0 if shot and shot.savev(sys.argv[1], "png", [], []) else 1)
"""


def screenshot(window, path):
    """The window as a PNG through GDK (Debian's python3-gi); False when that is not at hand."""
    geometry = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", window).splitlines()
                    if "=" in line)
    try:
        return subprocess.run(["/usr/bin/python3", "-c", SHOT, path, geometry["X"], geometry["Y"],
                               geometry["WIDTH"], geometry["HEIGHT"]], stderr=subprocess.DEVNULL,
                              timeout=30).returncode == 0
    except (OSError, KeyError, subprocess.TimeoutExpired):
        return False


def malloc_in_use(pid):
    """The bytes malloc holds for the program ("in use", mmap included, as malloc_stats() counts
    them), read by gdb from the arenas' memory without running anything inside the program
    (heap_in_use.py says why); None without gdb and glibc's debug symbols, or when a thread stays
    stopped inside malloc."""
    if not shutil.which("gdb"):
        return None
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "heap_in_use.py")
    for _ in range(5):
        try:
            out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-x", script], capture_output=True,
                                 text=True, timeout=60).stdout
        except subprocess.TimeoutExpired:
            return None
        found = re.search(r"^heap in use: (\d+)$", out, re.M)
        if found:
            return int(found.group(1))
        if not re.search(r"^heap busy$", out, re.M):
            return None
        time.sleep(0.2)
    return None


def read_text(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except OSError:
        return ""


def resident_kb(pid):
    """(VmRSS, RssAnon) in kB: all resident memory, and the private part of it without the pages
    of files such as the libraries' code; None once the process is gone."""
    fields = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "RssAnon"):
                    fields[key] = int(value.split()[0])
    except (OSError, ValueError):
        return None
    return (fields["VmRSS"], fields.get("RssAnon", 0)) if "VmRSS" in fields else None


def slope_kb_per_s(samples):
    n = len(samples)
    if n < 2:
        return 0.0
    mt = sum(t for t, _ in samples) / n
    mr = sum(r for _, r in samples) / n
    var = sum((t - mt) ** 2 for t, _ in samples)
    return sum((t - mt) * (r - mr) for t, r in samples) / var if var else 0.0


class Sampler(threading.Thread):
    """VmRSS every second into the CSV, seconds counted from `t0`."""

    def __init__(self, pid, t0, csv_path):
        super().__init__(daemon=True)
        self.pid, self.t0, self.csv_path = pid, t0, csv_path
        self.samples = []
        self.anon = []
        self.stop = threading.Event()

    def run(self):
        with open(self.csv_path, "w") as csv:
            csv.write("seconds,rss_kb,rss_anon_kb\n")
            next_at = time.monotonic()
            while not self.stop.is_set():
                resident = resident_kb(self.pid)
                if resident is None:
                    return
                t = time.monotonic() - self.t0
                rss, anon = resident
                self.samples.append((t, rss))
                self.anon.append((t, anon))
                csv.write(f"{t:.1f},{rss},{anon}\n")
                csv.flush()
                next_at += 1.0
                self.stop.wait(max(0.0, next_at - time.monotonic()))


class Driver:
    """Random input to the magazine's window."""

    def __init__(self, window, width, height, keys, exit_rects, rng, journal, t0):
        self.window, self.width, self.height, self.rng = window, width, height, rng
        self.journal, self.t0 = journal, t0
        self.exit_rects = exit_rects
        exit_key = keys.get("KeyExit", 27)
        self.search_key = SDL_TO_X.get(keys.get("KeySearchEngine", 0))
        self.game_key = SDL_TO_X.get(keys.get("KeyGameMode", 0))
        mapped = {SDL_TO_X[k] for k in keys.values() if k in SDL_TO_X and k != exit_key}
        mapped |= {"Up", "Down", "Left", "Right", "Prior", "Next", "Home", "End", "Return", "BackSpace"}
        mapped.discard(SDL_TO_X.get(exit_key))
        self.keys = sorted(mapped - {self.search_key, self.game_key})
        self.counts = {}

    def note(self, kind, detail):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        self.journal.write(f"{time.monotonic() - self.t0:.1f},{kind},{detail}\n")
        self.journal.flush()

    def focus(self):
        xdo("windowfocus", "--sync", self.window)

    def inside_exit(self, x, y):
        return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in self.exit_rects)

    def point(self):
        while True:
            x, y = self.rng.randrange(2, self.width - 2), self.rng.randrange(2, self.height - 2)
            if not self.inside_exit(x, y):
                return x, y

    # Each kind of input with its share of the steps.
    KINDS = {"key": 0.55, "click": 0.2, "wheel": 0.12, "search": 0.09, "game": 0.04}

    def step(self, kinds):
        kind = self.rng.choices(kinds, weights=[self.KINDS[k] for k in kinds])[0]
        detail = ""
        if kind == "key":
            detail = self.rng.choice(self.keys)
            xdo("key", detail)
        elif kind == "click":
            x, y = self.point()
            button = self.rng.choice([1, 1, 1, 3])
            detail = f"{button} at {x} {y}"
            xdo("mousemove", "--window", self.window, x, y, "click", button)
        elif kind == "wheel":
            x, y = self.point()
            turns, button = self.rng.randint(1, 4), self.rng.choice([4, 5])
            detail = f"{turns}x{button} at {x} {y}"
            xdo("mousemove", "--window", self.window, x, y, "click", "--repeat", turns, button)
        elif kind == "search" and self.search_key:
            detail = self.rng.choice(WORDS)
            xdo("key", self.search_key)
            time.sleep(0.2)
            xdo("type", "--delay", 40, detail)
            if self.rng.random() < 0.3:
                xdo("key", "BackSpace")
            xdo("key", "Return")
        elif kind == "game" and self.game_key:
            xdo("key", self.game_key)
            end = time.monotonic() + self.rng.uniform(1.0, 4.0)
            while time.monotonic() < end:
                xdo("key", self.rng.choice(["Left", "Right", "Up", "Down", "space", "Return"]))
                time.sleep(0.05)
            xdo("key", self.game_key)
        self.note(kind, detail)
        time.sleep(self.rng.uniform(0.02, 0.15))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder holding bin/Orvel")
    ap.add_argument("--seconds", type=float, default=600.0, help="input time after the first frame (600)")
    ap.add_argument("--seed", type=int, default=None, help="random seed (default: from the clock)")
    ap.add_argument("--out", default=None, help="folder for rss.csv, summary.txt and the run (default: temp)")
    ap.add_argument("--resolution", type=int, default=4, choices=sorted(RESOLUTIONS))
    ap.add_argument("--ambient", action="store_true", help="turn the panel ambient scene on")
    ap.add_argument("--only", default=",".join(Driver.KINDS),
                    help="kinds of input to send, of " + ",".join(Driver.KINDS) + " (to find what grows)")
    ap.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                    help="extra environment for the program (e.g. allocator settings)")
    ap.add_argument("--flat-mb-per-min", type=float, default=0.1)
    ap.add_argument("--flat-mb", type=float, default=10.0)
    ap.add_argument("--max-mb", type=float, default=180.0)
    args = ap.parse_args()

    if not os.environ.get("ZV_SOAK_DISPLAY"):
        env = dict(os.environ, ZV_SOAK_DISPLAY="1", ZV_FORCE_XVFB="1")
        cmd = [os.path.join(ROOT, ".ci", "with-display"), sys.executable, os.path.abspath(__file__), *sys.argv[1:]]
        sys.exit(subprocess.run(cmd, env=env).returncode)

    orvel = os.path.join(os.path.abspath(args.build), "bin", "Orvel")
    if not os.access(orvel, os.X_OK):
        print(f"soak: {orvel} is missing; build the target Orvel", file=sys.stderr)
        return 2
    if not os.path.isdir(os.path.join(ROOT, "data", "fonts")):
        print("soak: data/fonts is missing; build the target sample_fonts", file=sys.stderr)
        return 2
    kinds = [k for k in args.only.split(",") if k]
    if not kinds or any(k not in Driver.KINDS for k in kinds):
        print(f"soak: --only takes some of {','.join(Driver.KINDS)}", file=sys.stderr)
        return 2
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    width, height = RESOLUTIONS[args.resolution]
    out = os.path.abspath(args.out) if args.out else tempfile.mkdtemp(prefix="orvel-soak-")
    run = os.path.join(out, "run")
    os.makedirs(run, exist_ok=True)
    os.symlink(os.path.join(ROOT, "data"), os.path.join(run, "data"))
    write_setup(os.path.join(run, "Orvel.cfg"), args.resolution, args.ambient)
    stub = os.path.join(out, "bin")
    os.makedirs(stub, exist_ok=True)
    launches = os.path.join(out, "xdg-open.txt")
    with open(os.path.join(stub, "xdg-open"), "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{launches}"\n')
    os.chmod(os.path.join(stub, "xdg-open"), 0o755)

    env = dict(os.environ, SDL_AUDIODRIVER="dummy", PATH=stub + os.pathsep + os.environ.get("PATH", ""),
               LSAN_OPTIONS="detect_leaks=0")
    env.update(item.split("=", 1) for item in args.env if "=" in item)
    log_path = os.path.join(run, "Hubrik.log")
    output = open(os.path.join(run, "stdout.txt"), "wb")
    started = time.monotonic()
    proc = subprocess.Popen([orvel], cwd=run, env=env, stdout=output, stderr=subprocess.STDOUT)
    print(f"soak: seed {seed}, {args.seconds:.0f} s, {width}x{height}, ambient scene "
          f"{'on' if args.ambient else 'off'}, folder {out}", flush=True)

    def fail_setup(why):
        print(f"soak: {why}\n{read_text(log_path)[-3000:]}", file=sys.stderr)
        proc.kill()
        proc.wait()
        return 2

    dialog = search_window("Tarvex-3d Engine Setup:", 120)
    if not dialog:
        return fail_setup("the setup dialog never appeared")
    dialog_shown = time.monotonic() - started
    xdo("windowfocus", "--sync", dialog, "key", "Return")
    go = time.monotonic()
    # The log is written line by line: the time each line first shows is where the load spends it.
    profile, seen = [], 0
    while not profile or "Get ready ..." not in profile[-1][1]:
        if proc.poll() is not None or time.monotonic() - go > 120:
            return fail_setup("the magazine never got ready")
        text = read_text(log_path)
        now = time.monotonic() - go
        complete = text[: text.rfind("\n") + 1]
        for line in complete[seen:].splitlines():
            profile.append((now, line))
        seen = len(complete)
        time.sleep(0.002)
    ready = go + profile[-1][0]
    with open(os.path.join(out, "start_profile.txt"), "w") as f:
        f.writelines(f"{t:8.3f}  {line}\n" for t, line in profile)
    window = search_window("^Tarvex-3d$", 60)
    if not window:
        return fail_setup("the magazine's window never appeared")

    sampler = Sampler(proc.pid, ready, os.path.join(out, "rss.csv"))
    sampler.start()
    journal = open(os.path.join(out, "input.csv"), "w")
    journal.write("seconds,kind,detail\n")
    driver = Driver(window, width, height, read_keyboard_map(os.path.join(ROOT, "data/Orvel/keyboard.script")),
                    read_exit_buttons(os.path.join(ROOT, "data/Orvel/panels.script"), width, height), rng,
                    journal, ready)
    time.sleep(1.5)  # past the index article's fade-in
    screenshot(window, os.path.join(out, "shot_start.png"))
    driver.focus()
    steps = 0
    shots = [60.0]
    heap = {}
    while time.monotonic() - ready < args.seconds and proc.poll() is None:
        if steps % 25 == 0:
            driver.focus()
        driver.step(kinds)
        steps += 1
        if shots and time.monotonic() - ready >= shots[0]:
            screenshot(window, os.path.join(out, f"shot_{int(shots.pop(0))}s.png"))
            heap["1 min"] = malloc_in_use(proc.pid)
    crashed = proc.poll() is not None
    input_end = time.monotonic() - ready
    if not crashed:
        screenshot(window, os.path.join(out, "shot_end.png"))
        heap["end"] = malloc_in_use(proc.pid)
    # Escape leaves from the reading state. The search box ends on Return, the game on its key and
    # the picture viewer on Backspace; an Escape pressed meanwhile stays latched for the reader.
    escapes = 0
    if not crashed:
        for unstick in ["Return", driver.game_key, "BackSpace"] * 2:
            xdo("windowfocus", "--sync", window, "key", "Escape")
            escapes += 1
            try:
                proc.wait(timeout=8)
                break
            except subprocess.TimeoutExpired:
                if unstick:
                    xdo("key", unstick)
                time.sleep(3)
    try:
        status = proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        status = proc.wait()
    sampler.stop.set()
    sampler.join()
    journal.close()
    output.close()

    log = read_text(log_path)
    samples = [(t, r) for t, r in sampler.samples if t <= input_end]
    after = [(t, r) for t, r in samples if t >= 60.0]
    second_minute = [r for t, r in samples if 60.0 <= t < 120.0]
    last_minute = [r for t, r in samples if t >= max(60.0, input_end - 60.0)]
    at_minute = min(samples, key=lambda s: abs(s[0] - 60.0))[1] if samples else 0
    at_end = samples[-1][1] if samples else 0
    anon = [(t, r) for t, r in sampler.anon if t <= input_end]
    anon_minute = min(anon, key=lambda s: abs(s[0] - 60.0))[1] if anon else 0
    anon_end = anon[-1][1] if anon else 0
    peak = max((r for _, r in samples), default=0)
    slope = slope_kb_per_s(after) * 60.0 / 1024.0
    rise = (sum(last_minute) / len(last_minute) - sum(second_minute) / len(second_minute)) / 1024.0 \
        if second_minute and last_minute else 0.0
    lines = log.rstrip("\n").splitlines()
    checks = [
        ("ran the whole time", not crashed),
        ("exit status 0", status == 0),
        ("no FATAL in Hubrik.log", "FATAL" not in log),
        ("FinalAllocRaport: [0] blocks", "FinalAllocRaport: [0] blocks" in log),
        ("App finished normaly ! last", bool(lines) and lines[-1].endswith("App finished normaly !")),
    ]
    checks.append((f"RSS peak under {args.max_mb:.0f} MB", peak / 1024.0 < args.max_mb))
    if second_minute and input_end >= 180.0:
        checks.append((f"RSS slope after 1 min within {args.flat_mb_per_min} MB/min", abs(slope) <= args.flat_mb_per_min))
        checks.append((f"RSS of the last minute within {args.flat_mb} MB of the second minute's", rise <= args.flat_mb))
    load = read_text("/proc/loadavg").split()[:3]
    summary = [
        f"seed {seed}; {samples[-1][0] if samples else 0:.0f} s sampled, {steps} input steps {driver.counts}; "
        f"{escapes} Escape press(es); {len(read_text(launches).splitlines())} xdg-open launch(es)",
        f"dialog shown {dialog_shown:.2f} s after the process start; \"Go!\" to \"Get ready ...\": "
        f"{ready - go:.3f} s",
        f"RSS at 1 min {at_minute / 1024:.1f} MB, at the end of the input {at_end / 1024:.1f} MB, peak "
        f"{peak / 1024:.1f} MB; slope after 1 min {slope:+.3f} MB/min; last minute against the second "
        f"{rise:+.1f} MB",
        f"RssAnon (RSS without file pages such as the libraries' code) at 1 min {anon_minute / 1024:.1f} MB, "
        f"at the end of the input {anon_end / 1024:.1f} MB",
        "malloc in use (live heap, read by gdb from the arenas): " + ", ".join(
            f"{k} {v / 1048576:.1f} MB" if v else f"{k} not read" for k, v in heap.items()),
        f"exit status {status}; load average {' '.join(load)}",
    ]
    summary += [f"{'PASS' if ok else 'FAIL'}  {name}" for name, ok in checks]
    text = "\n".join(summary)
    print(text)
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write(text + "\n")
    if crashed or status != 0:
        print(read_text(os.path.join(run, "stdout.txt"))[-2000:], file=sys.stderr)
        print(log[-3000:], file=sys.stderr)
    if not args.out:
        print(f"soak: kept {out}")
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
