#!/usr/bin/env python3
"""server_run.py BUILD_DIR [--seconds S] [--events N] [--connections C]: tintorix-server's figures.

The server runs on two cores (taskset -c 0,1), wrk on two others, both on this machine over
127.0.0.1 with keep-alive. Every figure is printed beside its target, and beside the floor: the
same wrk against the same HTTP library answering "ok" without storing (--answer-only).

  telemetry, SQLite     event requests per second and the 99th percentile; then every answered
                        "ok" is counted in the database (durability: synchronous=FULL, WAL)
  telemetry, PostgreSQL the same on a throw-away cluster on this machine (a figure, no target)
  10 million events     resident memory sampled while 10 million events are stored over a
                        year of server days; then the dashboard's heaviest view (the whole year,
                        every plot) and /api/days over it, median of 5
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "server" / "tests"))
from harness import TOKEN, Server  # noqa: E402
from server_test import Postgres  # noqa: E402

LUA = r"""
local keys = {}
local level = 1
init = function(args)
  for line in io.lines(args[1]) do keys[#keys + 1] = line end
  level = tonumber(args[2] or "1")
end
local n = 0
request = function()
  n = n + 1
  local key = keys[(n % #keys) + 1]
  local kind = n % 3
  if kind == 0 then
    return wrk.format("GET", "/event?sk=" .. key .. "&n=started&p1=level&pv1=n12_" .. level)
  elseif kind == 1 then
    return wrk.format("GET", "/event?sk=" .. key .. "&n=finished&p1=level&pv1=n12_" .. level ..
      "&p2=correct&pv2=5%2c12&p3=time&pv3=41.3")
  end
  return wrk.format("GET", "/playing?sk=" .. key)
end
"""


def cores():
    n = os.cpu_count() or 2
    return ("0,1", "2,3") if n >= 4 else ("0,1", "0,1")


def wrk(base, keys_file, script, seconds, connections, level=1):
    _, client = cores()
    out = subprocess.run(["taskset", "-c", client, "wrk", "-t2", "-c%d" % connections, "-d%ds" % seconds, "--latency",
                          "-s", str(script), base, "--", str(keys_file), str(level)],
                         capture_output=True, text=True, check=True).stdout
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    total = int(re.search(r"(\d+) requests in", out).group(1))
    non2xx = int(m.group(1)) if (m := re.search(r"Non-2xx or 3xx responses: (\d+)", out)) else 0
    errors = sum(int(x) for x in re.findall(r"(?:connect|read|write|timeout) (\d+)", out))

    def pct(p):
        m = re.search(r"^\s+%s%%\s+([\d.]+)(us|ms|s)" % p, out, re.M)
        v = float(m.group(1))
        return v / 1000 if m.group(2) == "us" else v * 1000 if m.group(2) == "s" else v
    return {"rps": rps, "total": total, "non2xx": non2xx, "errors": errors, "p50": pct(50), "p99": pct(99)}


def start(exe, db, work, *args):
    server_cores, _ = cores()
    return Server("/usr/bin/taskset", db, *args, work=work, prefix=["-c", server_cores, exe])


def sessions(server, n):
    keys = []
    conn = server.connection()
    for _ in range(n):
        keys.append(server.session(conn=conn)[0])
    return keys


def rss_kb(pid):
    # The server is the child of taskset's exec: the same process.
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def stored_events(db):
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    try:
        return con.execute("SELECT COUNT(*) FROM events").fetchone()[0]
    finally:
        con.close()


def row(name, value, target=""):
    print("| %-52s | %-44s | %s |" % (name, value, target), flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--connections", type=int, default=256)
    ap.add_argument("--events", type=int, default=10_000_000)
    ap.add_argument("--no-postgres", action="store_true")
    a = ap.parse_args()
    exe = str(pathlib.Path(a.build).resolve() / "server" / "tintorix-server")
    work = pathlib.Path(tempfile.mkdtemp(prefix="tserver-bench-"))
    script = work / "load.lua"
    script.write_text(LUA)
    keys_file = work / "keys"
    threads = str(max(a.connections + 8, 64))
    print("tintorix-server on cores %s, wrk on cores %s, %d connections, %d s windows" %
          (cores()[0], cores()[1], a.connections, a.seconds))
    print("| figure | measured | target |\n|---|---|---|")
    try:
        # The floor: the same library, the same requests, nothing stored.
        s = start(exe, "sqlite:%s" % (work / "floor.db"), work, "--answer-only", "--threads", threads)
        try:
            keys_file.write_text("\n".join(["AAAAAA", "BBBBBB", "CCCCCC"]) + "\n")
            floor = wrk(s.base, keys_file, script, a.seconds, a.connections)
        finally:
            s.stop()
        row("floor: HTTP library answering ok, nothing stored", "%.0f req/s, p50 / p99 %.2f / %.2f ms" %
            (floor["rps"], floor["p50"], floor["p99"]))

        r = None
        for sync in ("full", "normal"):
            # full: each commit on the disk before its ok (a power cut loses nothing answered);
            # normal: each commit in the WAL file before its ok (a killed server loses nothing).
            db = work / ("t-%s.db" % sync)
            s = start(exe, "sqlite:%s" % db, work, "--threads", threads, "--sync", sync)
            try:
                keys_file.write_text("\n".join(sessions(s, 200)) + "\n")
                before = stored_events(db)
                r = wrk(s.base, keys_file, script, a.seconds, a.connections)
            finally:
                s.stop()  # a clean stop answers and stores what is in hand: then everything is counted
            stored = stored_events(db) - before
            oks = r["total"] - r["non2xx"]
            row("telemetry, SQLite synchronous=%s, req/s" % sync.upper(),
                "%.0f (%.2f× the floor)" % (r["rps"], r["rps"] / floor["rps"]),
                "≥ 20,000: %s" % ("met" if r["rps"] >= 20000 else "NOT met"))
            row("telemetry, SQLite synchronous=%s, p50 / p99" % sync.upper(),
                "%.2f / %.2f ms (floor %.2f / %.2f ms)" % (r["p50"], r["p99"], floor["p50"], floor["p99"]),
                "p99 < 20 ms: %s" % ("met" if r["p99"] < 20 else "NOT met"))
            row("every ok durable: answered ok / rows stored", "%d / %d (non-2xx %d)" % (oks, stored, r["non2xx"]),
                "all: %s" % ("met" if stored >= oks and r["non2xx"] == 0 else "NOT met"))

        if not a.no_postgres:
            pg = Postgres(work)
            try:
                s = start(exe, pg.url, work, "--threads", threads)
                try:
                    keys_file.write_text("\n".join(sessions(s, 200)) + "\n")
                    p = wrk(s.base, keys_file, script, a.seconds, a.connections)
                finally:
                    s.stop()
            finally:
                pg.stop()
            row("telemetry, PostgreSQL 15 (same machine, fsync on)", "%.0f req/s, p99 %.2f ms (%.2f× the floor)" %
                (p["rps"], p["p99"], p["rps"] / floor["rps"]), "a figure")

        # Ten million events over a year of server days; memory sampled as they are stored.
        db = work / "year.db"
        date_file = work / "date"
        first = 20260101
        date_file.write_text("%d\n" % first)
        s = start(exe, "sqlite:%s" % db, work, "--threads", threads, "--date-file", str(date_file), "--keep-days", "400")
        samples = []
        try:
            keys_file.write_text("\n".join(sessions(s, 200)) + "\n")
            per_day = max(1, a.events // 365)
            day_index, stored, started = 0, 0, time.monotonic()
            day = first
            while stored < a.events:
                # A short window per server day: the day's puzzle is level day_index + 1.
                import datetime
                day = int((datetime.date(2026, 1, 1) + datetime.timedelta(days=min(day_index, 364))).strftime("%Y%m%d"))
                date_file.write_text("%d\n" % day)
                os.utime(date_file)
                window = max(1, min(5, round(per_day / max(r["rps"], 1))))
                w = wrk(s.base, keys_file, script, window, a.connections, level=day_index + 1)
                stored += w["total"]
                day_index += 1
                if not samples or stored - samples[-1][0] >= a.events // 10:
                    samples.append((stored, rss_kb(s.proc.pid)))
            samples.append((stored, rss_kb(s.proc.pid)))
            elapsed = time.monotonic() - started
            last_day = day
            bearer = {"Authorization": "Bearer " + TOKEN}
            timings = {}
            for name, target in [("dashboard", "/dashboard?from=%d&to=%d" % (first, last_day)),
                                 ("api", "/api/days?from=%d&to=%d" % (first, last_day))]:
                conn = s.connection()
                ts = []
                for _ in range(6):
                    t0 = time.perf_counter()
                    status, body, _ = s.get(target, bearer, conn=conn)
                    ts.append((time.perf_counter() - t0) * 1000)
                    assert status == 200, (status, body[:200])
                timings[name] = statistics.median(ts[1:])
            rows = stored_events(db)
        finally:
            s.stop()
        print("memory while storing (events stored: resident MB): " +
              ", ".join("%.1fM: %.0f" % (n / 1e6, kb / 1024) for n, kb in samples), flush=True)
        growth = (samples[-1][1] - samples[1][1]) / 1024 if len(samples) > 2 else 0
        row("%.1f million events stored over %d server days" % (stored / 1e6, day_index),
            "in %.0f s; %d raw rows" % (elapsed, rows))
        row("resident memory, after 10% vs at the end", "%.0f MB vs %.0f MB (%+.0f MB)" %
            (samples[1][1] / 1024 if len(samples) > 1 else 0, samples[-1][1] / 1024, growth), "flat: %s" %
            ("met" if abs(growth) < 32 else "NOT met"))
        row("dashboard, the whole year, every plot (median of 5)", "%.1f ms" % timings["dashboard"],
            "< 200 ms: %s" % ("met" if timings["dashboard"] < 200 else "NOT met"))
        row("/api/days over the year (median of 5)", "%.1f ms" % timings["api"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
