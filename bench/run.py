#!/usr/bin/env python3
"""run.py: whole-process figures of the game, each beside the bare SDL loop measured in the same run.

  bench/run.py BUILD_DIR [--seconds S] [--runs R]

Figures (ratios game / bare loop; the absolute values only where a target is absolute):
  start-up    wall time of a one-frame run (start to exit), median of R runs, headless and windowed;
              the game's own "first frame after X ms" log line gives the start-to-first-frame part
  peak memory maximum resident set (/usr/bin/time -v) of a driven session: open an 18-colour
              puzzle, place every tile, win, look at the statistics
  CPU/frame   CPU time of the process, all threads (/proc/PID/task/*/schedstat, else /proc/PID/stat)
              over a window of paced frames, divided by the frames: the menu idle, the win
              animation, the statistics panel open

Windowed runs use SDL's offscreen video driver, so they need no display and pick the renderer a
window would (SDL_RENDER_DRIVER, when set, chooses it for both programs alike). The scenes that
are not built into this game are reported as missing, not measured.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

NOW = "2026-12-20T10:00:00"
WINDOW = "720x1280"
FPS = 60
TICK = os.sysconf("SC_CLK_TCK")
TIME = "/usr/bin/time"


def env_for(windowed):
    env = dict(os.environ)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    if windowed:
        env["SDL_VIDEODRIVER"] = "offscreen"
    return env


def cpu_seconds(pid):
    """CPU time of a process and all its threads so far: the scheduler's nanosecond count of each
    thread where the kernel keeps one (the bare loop uses about 3 ms a second, a few clock ticks,
    so tick counts would be too coarse), else user + system ticks."""
    total, found = 0, False
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
                    found = True
            except (OSError, ValueError, IndexError):
                pass  # a thread that ended in between
    except OSError:
        pass
    if found:
        return total / 1e9
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def child_of(pid, timeout=5.0):
    """The program /usr/bin/time started."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                            return int(entry)
                except (OSError, IndexError, ValueError):
                    pass
        time.sleep(0.01)
    raise RuntimeError("the measured program did not start")


def peak_kb(time_file):
    text = Path(time_file).read_text()
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    if not m:
        raise RuntimeError("no peak memory in the /usr/bin/time report:\n" + text)
    return int(m.group(1))


class Game:
    """The game under /usr/bin/time, driven line by line through --control -."""

    def __init__(self, exe, data_dir, time_file, windowed, extra=(), pin=None):
        args = [TIME, "-v", "-o", str(time_file), exe, "--now", NOW, "--data-dir", str(data_dir), "--window", WINDOW,
                "--control", "-", *extra]
        if not windowed:
            args.insert(5, "--headless")
        args = pinned(args, pin)
        self.log = tempfile.TemporaryFile(mode="w+")
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                  env=env_for(windowed))
        self.pid = child_of(self.p.pid)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        reply = self.p.stdout.readline()
        if not reply:
            raise RuntimeError(f"the game stopped at {line!r}:\n{self.stderr()}")
        if reply.startswith("error"):
            raise RuntimeError(f"{line!r}: {reply.strip()}")
        return reply

    def dump(self):
        return json.loads(self.send("dump"))

    def cpu_per_frame(self, frames):
        before = cpu_seconds(self.pid)
        self.send(f"frames {frames}")
        return (cpu_seconds(self.pid) - before) / frames

    def tap_if_shown(self, suffix):
        for o in self.dump()["objects"]:
            if o["path"].endswith(suffix) and o.get("rect"):
                x, y, w, h = o["rect"]
                self.send(f"tap {x + w / 2:.0f} {y + h / 2:.0f}")
                return True
        return False

    def finish(self):
        self.p.stdin.close()
        self.p.wait(timeout=60)
        if self.p.returncode != 0:
            raise RuntimeError(f"the game ended with {self.p.returncode}:\n{self.stderr()}")

    def stderr(self):
        self.log.seek(0)
        return self.log.read()


# --- playing a puzzle from the screen dumps: the tile on offer stands a little right of the left
# column, and tile N belongs in row N.
def offered(objects):
    tiles = [o for o in objects if o["path"].startswith("Board/Tile ") and o["path"].count("/") == 1 and o.get("rect")]
    if not tiles:
        return None
    column = min(t["rect"][0] for t in tiles)
    moved = [t for t in tiles if column + 20 < t["rect"][0] < column + 200]
    return int(moved[0]["name"].split()[1]) if len(moved) == 1 else None


def win_puzzle(g, colors):
    """Places every offered tile in its own row; returns the number of tiles placed."""
    last, placed = None, 0
    for _ in range(colors):
        n = None
        for _ in range(100):
            n = offered(g.dump()["objects"])
            if n is not None and n != last:
                break
            g.send("frames 6")
        else:
            break
        g.send(f"tap-object Board/Slot {n}")
        g.send("frames 2")
        last, placed = n, placed + 1
    return placed


def has_flag(exe, flag):
    out = subprocess.run([exe, "--help"], capture_output=True, text=True).stdout
    return flag in out


# --- the measurements
def startup(exe, bare, runs, work):
    """Median wall seconds of one-frame runs, and the median of the logged start-to-first-frame."""

    def measure(args, windowed):
        walls, firsts = [], []
        for i in range(runs):
            t = time.perf_counter()
            r = subprocess.run(args + ([] if args[0] == bare else ["--data-dir", str(work / f"start{i}")]),
                               capture_output=True, text=True, env=env_for(windowed))
            walls.append(time.perf_counter() - t)
            if r.returncode != 0:
                raise RuntimeError(f"{args} ended with {r.returncode}:\n{r.stderr}")
            m = re.search(r"first frame after ([\d.]+) ms", r.stderr)
            if m:
                firsts.append(float(m.group(1)) / 1000)
        return statistics.median(walls), statistics.median(firsts) if firsts else float("nan")

    common = ["--now", NOW, "--window", WINDOW, "--frames", "1"]
    return {
        "bare": measure([bare, "--window", WINDOW, "--frames", "1"], True),
        "windowed": measure([exe, *common], True),
        "headless": measure([exe, "--headless", *common], False),
    }


HISTORIES = (0, 25_500, 250_000)
TYPES = ("tut8", "n12", "n15", "n18", "t12", "t15", "t18")


def write_history(folder, count):
    """A results file of `count` results, spread over the seven types day after day."""
    folder.mkdir(parents=True, exist_ok=True)
    records = []
    for i in range(count):
        kind, day = TYPES[i % 7], i // 7 + 1
        records.append(f"{kind},{day},f,{30000 + i % 9000},2,5,12" if i % 5 else f"{kind},{day},l,61000,4,1,3,5,7")
    if records:
        (folder / "results.txt").write_text(";".join(records))
    return folder


def history_start(exe, runs, work):
    """Median start-to-first-frame (headless, one frame) with a history of each size."""
    out = {}
    for count in HISTORIES:
        firsts = []
        for i in range(runs):
            folder = write_history(work / f"history{count}-{i}", count)
            r = subprocess.run([exe, "--headless", "--now", NOW, "--frames", "1", "--data-dir", str(folder)],
                               capture_output=True, text=True, env=env_for(False))
            m = re.search(r"first frame after ([\d.]+) ms", r.stderr)
            if r.returncode != 0 or not m:
                raise RuntimeError(f"start with {count} results ended with {r.returncode}:\n{r.stderr}")
            firsts.append(float(m.group(1)) / 1000)
        out[count] = statistics.median(firsts)
    return out


def pinned(args, cpu):
    return args if cpu is None else ["taskset", "-c", str(cpu), *args]


class BusyLoop:
    """A loaded machine, made the same for both programs: a process that spins on the one CPU
    they are held to."""

    def __init__(self, cpu):
        self.p = subprocess.Popen(pinned([sys.executable, "-c", "while True: pass"], cpu))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.p.kill()
        self.p.wait()


def bare_cpu(bare, seconds, work, pin=None, surface=False):
    """CPU per frame and peak memory of the bare loop over the same window of paced frames: the
    loop counts its own frames and CPU time after its first second. `surface`: it fills and
    updates the window's own pixels instead of presenting through OpenGL."""
    frames = int(seconds * FPS)
    time_file = work / "bare.time"
    r = subprocess.run(pinned([TIME, "-v", "-o", str(time_file), bare, "--window", WINDOW, "--frames",
                               str(frames + FPS)] + (["--surface"] if surface else []), pin),
                       capture_output=True, text=True, env=env_for(True))
    m = re.search(r"measured (\d+) frames, ([\d.]+) s of CPU", r.stderr)
    if r.returncode != 0 or not m:
        raise RuntimeError(f"the bare loop ended with {r.returncode}:\n{r.stderr}")
    return float(m.group(2)) / int(m.group(1)), peak_kb(time_file)


def menu_idle(exe, seconds, work, pin=None, tag="menu"):
    """CPU per frame of the menu at rest, the frames it presented out of those it ran while at
    rest (the dump before the window resets the game's count; the one after reads it), and the
    renderer it drew with. A step after a rest stands for the frame periods slept through, and
    the game's count of those is the divisor (a run of N frames can end a few periods past N)."""
    g = Game(exe, work / tag, work / f"{tag}.time", windowed=True, pin=pin)
    g.send("wait 1")
    g.tap_if_shown("AdConsentDialog/Body/NoButton")  # first start asks for ad consent
    # At rest: past the first start's motion, and past the ten seconds of silence after which
    # the game closes its sound device (whose mixing thread wakes for every buffer). Measuring
    # across that moment would also lose the ended thread's time from the sum.
    g.send("wait 12")
    scenes = g.dump()["scenes"]
    frames = int(seconds * FPS)
    cpu = g.cpu_per_frame(frames)
    timing = g.dump().get("timing", {})
    if timing.get("frames"):
        cpu = cpu * frames / timing["frames"]
    g.send("quit")
    g.finish()
    presented = (timing["presented"], timing["frames"]) if "presented" in timing else None
    m = re.search(r"renderer (\S+)", g.stderr())
    return cpu, scenes, presented, m.group(1) if m else "?"


def session(exe, seconds, work, windowed):
    """Opens an 18-colour puzzle, wins it, opens the statistics: CPU per frame of the win animation
    and of the open panel (windowed), and the session's peak memory."""
    tag = "windowed" if windowed else "headless"
    g = Game(exe, work / f"session-{tag}", work / f"session-{tag}.time", windowed, ["--game", "n18"])
    g.send("wait 1")
    placed = win_puzzle(g, 18)
    anim = g.cpu_per_frame(4 * FPS) if windowed else None  # from the last tile until the board rests
    g.send("wait 4")
    stats_open = any("Statistic" in o["path"] for o in g.dump()["objects"])
    panel = g.cpu_per_frame(int(seconds * FPS)) if windowed else None
    g.send("quit")
    g.finish()
    return {"placed": placed, "animation": anim, "panel": panel, "stats_open": stats_open,
            "peak_kb": peak_kb(work / f"session-{tag}.time")}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build_dir", type=Path)
    ap.add_argument("--seconds", type=float, default=10, help="length of each CPU window (default 10)")
    ap.add_argument("--runs", type=int, default=7, help="one-frame runs per start-up figure (default 7)")
    a = ap.parse_args()
    exe, bare = str(a.build_dir / "tintorix"), str(a.build_dir / "bench" / "bare_sdl_loop")
    for f in (exe, bare, TIME):
        if not os.access(f, os.X_OK):
            sys.exit(f"missing {f} (build the release preset; scripts/deps.sh installs /usr/bin/time)")

    rows, checks = [], []
    with tempfile.TemporaryDirectory() as d:
        work = Path(d)
        s = startup(exe, bare, a.runs, work)
        bw, bf = s["bare"]
        for kind in ("headless", "windowed"):
            w, f = s[kind]
            rows.append((f"start-up, one-frame run ({kind})", w / bw, f"{w * 1000:.0f} ms vs {bw * 1000:.0f} ms"))
            rows.append((f"start to first frame ({kind})", f / bf, f"{f * 1000:.1f} ms vs {bf * 1000:.1f} ms"))
        checks.append(("start to first frame, headless < 150 ms", s["headless"][1] * 1000 < 150,
                       f"{s['headless'][1] * 1000:.1f} ms"))

        h = history_start(exe, a.runs, work)
        for count in HISTORIES[1:]:
            extra = h[count] - h[0]
            rows.append((f"start to first frame, {count:,} results (headless)", h[count] / bf,
                         f"{h[count] * 1000:.1f} ms vs {bf * 1000:.1f} ms; +{extra * 1000:.1f} ms over no history"))
            if count >= 250_000:
                checks.append((f"{count:,} results start within 50 ms of no history", extra < 0.050,
                               f"+{extra * 1000:.1f} ms ({h[0] * 1000:.1f} ms with none)"))

        bare_frame, bare_kb = bare_cpu(bare, a.seconds, work)
        bare_surface, _ = bare_cpu(bare, a.seconds, work, surface=True)
        idle, scenes, presented, renderer = menu_idle(exe, a.seconds, work)
        name = "menu" if "MainMenu" in scenes else "start scene (no menu in this build)"
        # The floor is the bare loop presenting through OpenGL, the cheapest way SDL keeps a
        # window shown here; the same loop filling the window's own pixels (as the game draws
        # where OpenGL is software) is printed beside it.
        rows.append((f"CPU per frame, {name} idle (renderer {renderer})", idle / bare_frame,
                     f"{idle * 1e3:.3f} ms vs {bare_frame * 1e3:.3f} ms; {idle / bare_surface:.2f}x the bare "
                     f"loop on the window's own pixels ({bare_surface * 1e3:.3f} ms)"))
        checks.append(("CPU per idle frame <= 1.5 x bare loop", idle <= 1.5 * bare_frame, f"{idle / bare_frame:.2f} x"))
        # Loaded: each program held to one CPU with a busy loop spinning beside it.
        cpu = max(os.sched_getaffinity(0))
        with BusyLoop(cpu):
            bare_loaded, _ = bare_cpu(bare, a.seconds, work, pin=cpu)
            bare_surface_loaded, _ = bare_cpu(bare, a.seconds, work, pin=cpu, surface=True)
            loaded, _, _, _ = menu_idle(exe, a.seconds, work, pin=cpu, tag="menu-loaded")
        rows.append((f"CPU per frame, {name} idle, loaded (a busy loop on its CPU)", loaded / bare_loaded,
                     f"{loaded * 1e3:.3f} ms vs {bare_loaded * 1e3:.3f} ms; {loaded / bare_surface_loaded:.2f}x "
                     f"the bare loop on the window's own pixels ({bare_surface_loaded * 1e3:.3f} ms)"))
        checks.append(("CPU per idle frame, loaded <= 1.2 x bare loop", loaded <= 1.2 * bare_loaded,
                       f"{loaded / bare_loaded:.2f} x"))
        if presented:
            p, total = presented
            # The countdown changes the screen every second; a window that drew every frame, changed
            # or not, would present nearly all of them.
            checks.append(("menu at rest: presents only changed frames", p <= total // 10,
                           f"presented {p} of {total} frames"))

        if has_flag(exe, "--game"):
            win = session(exe, a.seconds, work, windowed=True)
            head = session(exe, a.seconds, work, windowed=False)
            if win["placed"] < 18 - 6:
                rows.append(("18-colour session", float("nan"), f"only {win['placed']} tiles placed"))
            rows.append(("CPU per frame, 4 s from an 18-colour win", win["animation"] / bare_frame,
                         f"{win['animation'] * 1e3:.2f} ms vs {bare_frame * 1e3:.2f} ms"))
            label = "statistics panel open" if win["stats_open"] else "after the win (no statistics panel seen)"
            rows.append((f"CPU per frame, {label}", win["panel"] / bare_frame,
                         f"{win['panel'] * 1e3:.2f} ms vs {bare_frame * 1e3:.2f} ms"))
            rows.append(("peak memory, session (windowed)", win["peak_kb"] / bare_kb,
                         f"{win['peak_kb'] / 1024:.1f} MB vs {bare_kb / 1024:.1f} MB"))
            rows.append(("peak memory, session (headless)", head["peak_kb"] / bare_kb,
                         f"{head['peak_kb'] / 1024:.1f} MB vs {bare_kb / 1024:.1f} MB"))
            checks.append(("peak memory, headless session < 60 MB", head["peak_kb"] < 60 * 1024,
                           f"{head['peak_kb'] / 1024:.1f} MB"))
        else:
            rows.append(("18-colour win, statistics, session memory", float("nan"), "no game scene in this build"))

    width = max(len(r[0]) for r in rows)
    print(f"{'figure':<{width}}  {'game / bare':>11}  measured")
    for name, ratio, detail in rows:
        print(f"{name:<{width}}  {ratio:>10.2f}x  {detail}")
    print()
    for name, ok, detail in checks:
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {detail}")
    return 0 if all(ok for _, ok, _ in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
