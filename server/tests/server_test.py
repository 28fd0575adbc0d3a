#!/usr/bin/env python3
"""server_test.py SCENARIO SERVER_EXE [PAGE_DIR]: tintorix-server as a real process on 127.0.0.1.

  protocol   the game's requests as it sends them; a session's life; the figures of /api/days
  regions    /isg from a CSV and from a MaxMind-format database; X-Forwarded-For believed only
             from a listed proxy, a forged first entry ignored
  hostile    a table of requests the game never sends: each refused with an error status,
             nothing of it stored, the server still answering
  page       the page's files: types, compression, caching, security headers, no way out of it
  kill       kill -9 in the middle of a load: every event answered "ok" is in the database,
             which is whole, and the server starts again on it
  full_disk  a full disk: error replies, never "ok" for what was not stored; the database is
             whole, and once there is room the server stores again
  postgres   a PostgreSQL cluster made by the test (initdb as an unprivileged user): two
             server processes share it, one issues a key, the other stores its session
"""
import json
import os
import pathlib
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from harness import TOKEN, Load, Server, event_target, query, stored_ids  # noqa: E402


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def protocol(exe, work):
    db = work / "t.db"
    s = Server(exe, "sqlite:%s" % db)
    try:
        conn = s.connection()  # the game keeps its connection
        key, day = s.session(conn=conn)
        check(day.isdigit() and len(day) == 8, "server date %r" % day)
        for target in [event_target(key, "start", [("version", "0.1.0")]),
                       event_target(key, "started", [("level", "n12_123")]),
                       event_target(key, "finished", [("level", "n12_123"), ("correct", "3,7,12"), ("time", "83.5")]),
                       event_target(key, "started", [("level", "t15_123")]),
                       event_target(key, "lost", [("level", "t15_123"), ("correct", "1,2,3,4"), ("time", "120,0")]),
                       event_target(key, "share"),
                       "/playing?sk=" + key]:
            status, body, headers = s.get(target, conn=conn)
            check((status, body) == (200, "ok"), "%s -> %s %r" % (target, status, body))
            check(headers.get("Cache-Control") == "no-store", "telemetry is not cached")
        # A second start of the same key, a key never issued, a started key's init again.
        status, _, _ = s.get("/start?" + query([("sk", key), ("gn", "g"), ("ft", day), ("sn", "2"), ("snd", "2")]))
        check(status == 409, "second start -> %d" % status)
        status, _, _ = s.get("/playing?sk=QQQQQQ")
        check(status == 403, "unknown key -> %d" % status)
        # An issued key that never started cannot send events.
        status, body, _ = s.get("/init")
        check(s.get(event_target(body[:6], "x"))[0] == 409, "event before start")
        # Second session of the day, a new player.
        key2, _ = s.session(sn=2, snd=2)
        s.session(sn=1, snd=1)
        days = s.days(day, day)
        check(len(days) == 1 and days[0]["day"] == day, days)
        d = days[0]
        check(d["sessions"] == 3, d)
        check(d["types"] == {"n12": {"started": 1, "won": 1, "lost": 0}, "t15": {"started": 1, "won": 0, "lost": 1}}, d)
        # The contract's refusals.
        check(s.get("/api/days?from=%s&to=%s" % (day, day))[0] == 401, "no token")
        check(s.get("/api/days?from=%s&to=%s" % (day, day), {"Authorization": "Bearer wrong-token-xxxxxxx"})[0] == 401,
              "a wrong token")
        bearer = {"Authorization": "Bearer " + TOKEN}
        for bad in ["from=2027&to=20270101", "to=20270101", "from=20270105&to=20270101", "from=20270230&to=20270301",
                    "from=20270101&from=20270102&to=20270103"]:
            check(s.get("/api/days?" + bad, bearer)[0] == 400, bad)
        # The dashboard: a sign-in page without the token, the plots with it.
        status, body, _ = s.get("/dashboard")
        check(status == 401 and "Sign in" in body, "dashboard without token: %d" % status)
        status, body, _ = s.get("/dashboard?from=%s&to=%s" % (day, day), bearer)
        check(status == 200 and 'data-chart="players"' in body and 'data-chart="puzzles-n12"' in body, "dashboard")
        # /isg without a region file.
        check(s.get("/isg")[1] == "U", "isg without regions")
        # Stopped with SIGTERM: a clean stop.
        check(s.stop() == 0, "exit status")
        rows = sqlite3.connect(db).execute("SELECT COUNT(*) FROM events").fetchone()[0]
        check(rows == 7, "raw rows %d" % rows)
    finally:
        s.stop()


def regions(exe, work):
    csv = work / "regions.csv"
    csv.write_text("198.51.100.0,198.51.100.255,DE\n203.0.113.0/24,US\n")
    s = Server(exe, "sqlite:%s" % (work / "t.db"), "--regions", str(csv), "--trusted-proxies", "127.0.0.1")
    try:
        cases = [
            ({}, "U"),  # the proxy itself, 127.0.0.1, is in no range
            ({"X-Forwarded-For": "198.51.100.7"}, "Y"),
            ({"X-Forwarded-For": "203.0.113.7"}, "N"),
            ({"X-Forwarded-For": "198.51.100.7, 203.0.113.7"}, "N"),  # the client forged the first entry
            ({"X-Forwarded-For": "not-an-address"}, "U"),
        ]
        for headers, want in cases:
            status, body, _ = s.get("/isg", headers)
            check((status, body) == (200, want), "%s -> %s %r" % (headers, status, body))
    finally:
        s.stop()
    # The same through a MaxMind-format database, read by libmaxminddb.
    import mmdb
    db = work / "regions.mmdb"
    mmdb.write(db, [("198.51.100.0/24", "DE"), ("203.0.113.0/24", "US")])
    s = Server(exe, "sqlite:%s" % (work / "t.db"), "--regions", str(db), "--trusted-proxies", "127.0.0.1",
               "--consent-countries", "de,fr")
    try:
        for headers, want in cases:
            status, body, _ = s.get("/isg", headers)
            check((status, body) == (200, want), "mmdb: %s -> %s %r" % (headers, status, body))
    finally:
        s.stop()
    # Without the proxy listed, the header is nobody's word.
    s = Server(exe, "sqlite:%s" % (work / "t.db"), "--regions", str(csv))
    try:
        check(s.get("/isg", {"X-Forwarded-For": "198.51.100.7"})[1] == "U", "forged X-Forwarded-For believed")
    finally:
        s.stop()


def hostile(exe, work):
    db = work / "t.db"
    s = Server(exe, "sqlite:%s" % db)
    try:
        key, day = s.session()
        before = sqlite3.connect(db).execute("SELECT COUNT(*) FROM events").fetchone()[0]
        sql = "'); DROP TABLE events; --"
        cases = [
            ("/event?sk=%s&n=x&p1=v&pv1=%s" % (key, "a" * 100000), (414, 431, 400)),  # a huge query
            ("/event?sk=%s&n=x&p1=v&pv1=%s" % (key, "a" * 3000), (414,)),
            ("/event?sk=%s&n=x&p1=v&pv1=%%ff%%fe" % key, (400,)),  # bad UTF-8
            ("/event?sk=%s&n=x&p1=v&pv1=%%c3" % key, (400,)),
            ("/event?sk=%s&n=%s" % (key, query([("x", sql)])[2:]), (400,)),  # SQL as the name
            ("/playing?sk=%s" % query([("x", "' OR '1'='1")])[2:], (403,)),  # SQL as the key
            ("/start?sk=%s&gn=g&ft=%s&sn=1&snd=1&sn=1" % (key, day), (400,)),
            ("/event?sk=%s&n=x&p1=a&pv1=1&p1=a&pv1=1" % key, (400,)),
            ("/event?sk=%s&n=x&p1=a" % key, (400,)),
            ("/event?sk=%s&n=x&bogus=1" % key, (400,)),
            ("/event?sk=%s&n=x&p1=v&pv1=%%zz" % key, (400,)),
            ("/event?sk=%s&n=x&p1=v&pv1=a+b" % key, (400,)),
            ("/init?sk=%s" % key, (400,)),
            ("/playing?sk=ZZZZZZ", (403,)),
        ]
        for target, want in cases:
            status, body, _ = s.get(target)
            check(status in want, "%s... -> %d %r" % (target[:80], status, body[:60]))
        # A stored value holding SQL stays a value.
        status, body, _ = s.get(event_target(key, "x", [("v", sql)]))
        check((status, body) == (200, "ok"), "SQL as a value is a value")
        # Not GET, a body, broken request lines, a huge header.
        for data, want in [
            (b"POST /event?sk=%s&n=x HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n" % key.encode(), "405"),
            (b"GET /playing?sk=%s HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello" % key.encode(), "400"),
            (b"GET /playing?sk=%s HTTP/1.1\r\nHost: x\r\nX-Big: %s\r\n\r\n" % (key.encode(), b"a" * 70000), ""),
            (b"GET /event?sk=%s&n=\xff\xfe HTTP/1.1\r\nHost: x\r\n\r\n" % key.encode(), "400"),
            (b"\x00\x01\x02 garbage\r\n\r\n", "400"),
        ]:
            line = s.raw(data)
            check(want in line if want else (line == "" or " 4" in line), "%r -> %r" % (data[:50], line))
        after = sqlite3.connect(db).execute("SELECT COUNT(*) FROM events").fetchone()[0]
        check(after == before + 1, "refused requests were stored: %d -> %d" % (before, after))
        tables = {r[0] for r in sqlite3.connect(db).execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
        check("events" in tables, "the events table is gone")
        check(s.get("/playing?sk=" + key)[1] == "ok", "the server still answers")
    finally:
        s.stop()


def page(exe, work):
    root = work / "page"
    (root / "icons").mkdir(parents=True)
    (root / "index.html").write_text("<!doctype html><title>t</title>" + "<p>tintorix</p>" * 200)
    (root / "tintorix.wasm").write_bytes(b"\0asm" + b"\1" * 5000)
    (root / "tintorix.js").write_text("var a = 1;\n" * 300)
    (root / "sw.js").write_text("self.addEventListener('fetch', () => {});\n" * 20)
    (root / "icons" / "i.png").write_bytes(b"\x89PNG" + b"\0" * 400)
    (root / ".secret").write_text("no")
    outside = work / "outside.txt"
    outside.write_text("outside")
    (root / "link.txt").symlink_to(outside)
    s = Server(exe, "sqlite:%s" % (work / "t.db"), "--page", str(root))
    try:
        for path, ctype, cache in [("/", "text/html; charset=utf-8", "no-cache"),
                                   ("/tintorix.wasm", "application/wasm", "public, max-age=0, must-revalidate"),
                                   ("/tintorix.js", "text/javascript; charset=utf-8", "public, max-age=0, must-revalidate"),
                                   ("/sw.js", "text/javascript; charset=utf-8", "no-cache"),
                                   ("/icons/i.png", "image/png", "public, max-age=86400")]:
            status, _, h = s.get(path, {"Accept-Encoding": "gzip, br"})
            check(status == 200 and h["Content-Type"] == ctype, "%s: %d %s" % (path, status, h.get("Content-Type")))
            check(h.get("Cache-Control") == cache, "%s cache %s" % (path, h.get("Cache-Control")))
            check(h.get("X-Content-Type-Options") == "nosniff", path)
            check((h.get("Content-Encoding") == "br") == (ctype != "image/png"), "%s encoding %s" % (path, h.get("Content-Encoding")))
            status2, _, _ = s.get(path, {"If-None-Match": h["ETag"]})
            check(status2 == 304, "%s revalidated: %d" % (path, status2))
        _, _, h = s.get("/")
        check("frame-ancestors 'none'" in h.get("Content-Security-Policy", ""), "CSP")
        status, body, h = s.get("/tintorix.js", {"Accept-Encoding": "gzip"})
        check(h.get("Content-Encoding") == "gzip", "gzip")
        _, body, h = s.get("/tintorix.js")
        check("Content-Encoding" not in h and body.startswith("var a"), "identity")
        for path in ["/.secret", "/link.txt", "/../outside.txt", "/%2e%2e/outside.txt", "/icons/../../outside.txt",
                     "/nothing", "/icons"]:
            status, body, _ = s.get(path)
            check(status == 404 or (path == "/icons" and status == 404), "%s -> %d %r" % (path, status, body[:40]))
    finally:
        s.stop()


def kill(exe, work):
    db = work / "t.db"
    for round_ in range(3):
        s = Server(exe, "sqlite:%s" % db)
        load = Load(s, threads=16)
        try:
            load.wait_for(2000 * (round_ + 1) // 2)
            s.kill9()  # in the middle of the load: requests in flight, a batch being committed
        finally:
            load.stop()
        ids, integrity = stored_ids(str(db))
        missing = [v for v in load.oks if v not in ids]
        print("round %d: %d answered ok, %d stored, %d missing, integrity %s" %
              (round_, len(load.oks), len(ids), len(missing), integrity), flush=True)
        check(not missing, "answered ok but lost: %s" % missing[:10])
        check(integrity == "ok", integrity)
    s = Server(exe, "sqlite:%s" % db)
    try:
        key, _ = s.session()
        check(s.get("/playing?sk=" + key)[1] == "ok", "starts again on the database")
    finally:
        s.stop()


class FullDisk:
    """A folder whose disk fills: a 3 MB tmpfs when root may mount one; otherwise the server's
    file size limit (RLIMIT_FSIZE, with SIGXFSZ ignored), which fails its writes the same way."""

    def __init__(self, folder):
        self.folder = folder
        folder.mkdir()
        self.tmpfs = os.geteuid() == 0 and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", str(folder)], capture_output=True).returncode == 0
        print("full disk:", "a 3 MB tmpfs" if self.tmpfs else "a file size limit", flush=True)

    def preexec(self):
        if not self.tmpfs:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))

    def fill(self):
        if self.tmpfs:
            fd = os.open(self.folder / "filler", os.O_WRONLY | os.O_CREAT, 0o644)
            try:
                for size in (65536, 4096, 512, 1):  # to the last byte
                    while True:
                        try:
                            os.write(fd, b"\0" * size)
                        except OSError:
                            break
                # Room for a few commits: some events stored, then the disk is full.
                os.ftruncate(fd, max(0, os.fstat(fd).st_size - 96 * 1024))
            finally:
                os.close(fd)

    def free(self):
        if self.tmpfs:
            (self.folder / "filler").unlink()

    def close(self):
        if self.tmpfs:
            subprocess.run(["umount", str(self.folder)], check=False)


def full_disk(exe, work):
    disk = FullDisk(work / "disk")
    db = disk.folder / "t.db"
    s = None
    try:
        s = Server(exe, "sqlite:%s" % db, preexec=disk.preexec)
        key, _ = s.session()
        conn = s.connection()
        oks, refused = [], 0
        disk.fill()
        # Events until the disk refuses them; then more, all refused.
        big = "x" * 200
        for n in range(20000):
            status, body, _ = s.get(event_target(key, "load", [("id", "f-%d" % n), ("pad", big)]), conn=conn)
            check(status in (200, 503), "status %d %r" % (status, body))
            if status == 200:
                check(body == "ok", body)
                oks.append("f-%d" % n)
            else:
                refused += 1
                if refused >= 50:
                    break
        check(refused >= 50, "the disk never filled (%d stored)" % len(oks))
        print("%d stored, then %d refused with 503" % (len(oks), refused), flush=True)
        check(s.proc.poll() is None, "the server died")
        ids, integrity = stored_ids(str(db))
        check(integrity == "ok", integrity)
        check(all(v in ids for v in oks), "an ok'd event is missing")
        if disk.tmpfs:
            disk.free()
            status, body, _ = s.get(event_target(key, "load", [("id", "after")]), conn=conn)
            check((status, body) == (200, "ok"), "with room again: %d %r" % (status, body))
        check(s.stop() == 0, "clean stop")
        ids, integrity = stored_ids(str(db))
        check(integrity == "ok", integrity)
    finally:
        if s:
            s.stop()
        disk.close()


class Postgres:
    """A throw-away PostgreSQL 15 cluster in a temporary folder, on a Unix socket only, run by an
    unprivileged user (nobody, through runuser, when the test runs as root)."""

    def __init__(self, work):
        bins = sorted(pathlib.Path("/usr/lib/postgresql").glob("*/bin/initdb"))
        if not bins:
            raise AssertionError("no initdb: install postgresql-15 (scripts/deps.sh)")
        self.bin = bins[-1].parent
        self.dir = work / "pg"
        self.dir.mkdir()
        self.run_as = []
        if os.geteuid() == 0:
            os.chmod(work, 0o755)
            shutil.chown(self.dir, "nobody", "nogroup")
            self.run_as = ["runuser", "-u", "nobody", "--"]
        self.data = self.dir / "data"
        self.sock = self.dir
        self._run("initdb", "-D", str(self.data), "-U", "tintorix", "--auth=trust", "-E", "UTF8", "--no-locale")
        self._run("pg_ctl", "-D", str(self.data), "-l", str(self.dir / "log"), "-w", "-o",
                  "-k %s -c listen_addresses='' -c fsync=on" % self.sock, "start")
        self.url = "postgresql://tintorix@/postgres?host=%s" % self.sock

    def _run(self, tool, *args):
        r = subprocess.run(self.run_as + [str(self.bin / tool)] + list(args), capture_output=True, text=True)
        if r.returncode != 0:
            raise AssertionError("%s failed: %s %s" % (tool, r.stdout, r.stderr))

    def stop(self):
        subprocess.run(self.run_as + [str(self.bin / "pg_ctl"), "-D", str(self.data), "-m", "immediate", "stop"],
                       capture_output=True)


def postgres(exe, work):
    pg = Postgres(work)
    a = b = None
    try:
        a = Server(exe, pg.url)
        b = Server(exe, pg.url)  # a second process on the same database: the schema is there already
        status, body, _ = a.get("/init")
        key, day = body[:6], body[6:]
        # The session is started and played through the other process: nothing lives in one.
        status, body, _ = b.get("/start?" + query([("sk", key), ("gn", "g"), ("ft", day), ("sn", "1"), ("snd", "1")]))
        check((status, body) == (200, "ok"), "start on the other process: %d %r" % (status, body))
        check(a.get("/start?" + query([("sk", key), ("gn", "g"), ("ft", day), ("sn", "1"), ("snd", "1")]))[0] == 409,
              "a second start through the first process")
        for srv in (a, b):
            for target in [event_target(key, "started", [("level", "n18_9")]),
                           event_target(key, "finished", [("level", "n18_9"), ("correct", "9,18"), ("time", "61.0")])]:
                check(srv.get(target)[1] == "ok", target)
        check(a.get("/playing?sk=ZZZZZZ")[0] == 403, "unknown key")
        check(a.get(event_target(key, "x", [("v", "'); DROP TABLE events; --")]))[1] == "ok", "SQL as a value")
        for srv in (a, b):
            d = srv.days(day, day)[0]
            check(d["sessions"] == 1 and d["types"] == {"n18": {"started": 2, "won": 2, "lost": 0}}, d)
        status, body, _ = a.get("/dashboard", {"Authorization": "Bearer " + TOKEN})
        check(status == 200 and 'data-key="n18_9"' in body, "dashboard on PostgreSQL")
        # Under load, then killed: every ok is in the database.
        load = Load(a, threads=8)
        try:
            load.wait_for(500)
            a.kill9()
        finally:
            load.stop()
        out = subprocess.run(pg.run_as + [str(pg.bin / "psql"), "-h", str(pg.sock), "-U", "tintorix", "-d", "postgres",
                                           "-At", "-c", "SELECT params FROM events WHERE name = 'load'"],
                             capture_output=True, text=True, check=True).stdout
        ids = {json.loads(line)[0][1] for line in out.splitlines() if line}
        missing = [v for v in load.oks if v not in ids]
        print("postgres: %d answered ok, %d missing" % (len(load.oks), len(missing)), flush=True)
        check(not missing, "lost: %s" % missing[:5])
    finally:
        for srv in (a, b):
            if srv:
                srv.stop()
        pg.stop()


SCENARIOS = {f.__name__: f for f in (protocol, regions, hostile, page, kill, full_disk, postgres)}


def main():
    name, exe = sys.argv[1], os.path.abspath(sys.argv[2])
    work = pathlib.Path(tempfile.mkdtemp(prefix="tserver-%s-" % name))
    try:
        SCENARIOS[name](exe, work)
        print("%s: passed" % name)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
