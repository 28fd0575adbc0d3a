"""harness.py: a real tintorix-server on 127.0.0.1 for the scenario tests, and a small client
that speaks the game's protocol."""
import http.client
import os
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse

TOKEN = "test-token-0123456789"


def escape(text):
    """The game's escaping: UTF-8, octet by octet, lower-case hex, unreserved set kept."""
    keep = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~*()")
    return "".join(chr(b) if b in keep else "%%%02x" % b for b in text.encode("utf-8"))


def query(pairs):
    return "&".join(escape(k) + "=" + escape(v) for k, v in pairs)


def event_target(key, name, params=()):
    pairs = [("sk", key), ("n", name)]
    for i, (k, v) in enumerate(params, 1):
        pairs += [("p%d" % i, k), ("pv%d" % i, v)]
    return "/event?" + query(pairs)


class Server:
    """tintorix-server in its own process group; stopped (or killed) by the test."""

    def __init__(self, exe, db, *args, env=None, work=None, preexec=None, prefix=None):
        self.exe = exe
        cmd = [exe] + list(prefix or []) + ["--listen", "127.0.0.1:0", "--db", db, "--token", TOKEN] + list(args)
        self.log = tempfile.NamedTemporaryFile(prefix="tserver-", suffix=".log", delete=False, dir=work)
        e = dict(os.environ)
        e.update(env or {})
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log, text=True, env=e,
                                     start_new_session=True, preexec_fn=preexec)
        line = self.proc.stdout.readline()
        if not line.startswith("listening on http://"):
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
            raise RuntimeError("server did not start: %r\n%s" % (line, self.read_log()))
        self.base = line.strip()[len("listening on "):]
        self.host, port = self.base[len("http://"):].rsplit(":", 1)
        self.port = int(port)

    def read_log(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            return f.read()

    def connection(self):
        return http.client.HTTPConnection(self.host, self.port, timeout=30)

    def get(self, target, headers=None, conn=None):
        """(status, body text, headers) of one GET, on `conn` when given (keep-alive)."""
        own = conn is None
        c = conn or self.connection()
        try:
            c.putrequest("GET", target, skip_accept_encoding=True)
            for k, v in (headers or {}).items():
                c.putheader(k, v)
            c.endheaders()
            r = c.getresponse()
            body = r.read()
            return r.status, body.decode("utf-8", "replace"), dict(r.getheaders())
        finally:
            if own:
                c.close()

    def raw(self, data):
        """Sends bytes as they are; returns the first line of the answer ('' when it closed first)."""
        import socket
        with socket.create_connection((self.host, self.port), timeout=30) as s:
            try:
                s.sendall(data)
            except OSError:
                pass  # it may stop reading a request it refuses
            got = b""
            while b"\r\n" not in got:
                try:
                    b = s.recv(65536)
                except OSError:
                    break
                if not b:
                    break
                got += b
        return got.split(b"\r\n", 1)[0].decode("latin-1")

    def days(self, frm, to):
        import json
        status, body, _ = self.get("/api/days?from=%s&to=%s" % (frm, to), {"Authorization": "Bearer " + TOKEN})
        assert status == 200, (status, body)
        return json.loads(body)["days"]

    def session(self, sn=1, snd=1, conn=None):
        """init and start as the game does them; the key and the server's date."""
        status, body, _ = self.get("/init", conn=conn)
        assert status == 200 and len(body) == 14, (status, body)
        key, day = body[:6], body[6:]
        status, body, _ = self.get("/start?" + query([("sk", key), ("gn", "tintorixandroid"), ("ft", day),
                                                      ("sn", str(sn)), ("snd", str(snd))]), conn=conn)
        assert (status, body) == (200, "ok"), (status, body)
        return key, day

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        return self.proc.returncode

    def kill9(self):
        os.killpg(self.proc.pid, signal.SIGKILL)
        self.proc.wait()


class Load:
    """Threads that send events over keep-alive connections and remember every one answered ok.
    Each event carries a unique value, so the database can be searched for it afterwards."""

    def __init__(self, server, threads=8):
        self.server = server
        self.oks = []
        self.errors = 0
        self.statuses = {}
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.threads = [threading.Thread(target=self.run, args=(i,), daemon=True) for i in range(threads)]
        self.keys = [server.session() for _ in range(threads)]
        for t in self.threads:
            t.start()

    def run(self, i):
        key = self.keys[i][0]
        n = 0
        conn = self.server.connection()
        while not self.stopping.is_set():
            value = "%d-%d" % (i, n)
            n += 1
            try:
                status, body, _ = self.server.get(event_target(key, "load", [("id", value)]), conn=conn)
            except (OSError, http.client.HTTPException):
                with self.lock:
                    self.errors += 1
                if self.stopping.is_set():
                    return
                time.sleep(0.01)
                conn.close()
                conn = self.server.connection()
                continue
            with self.lock:
                self.statuses[status] = self.statuses.get(status, 0) + 1
                if status == 200 and body == "ok":
                    self.oks.append(value)

    def wait_for(self, oks, timeout=120):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if len(self.oks) >= oks:
                    return
            time.sleep(0.005)
        raise AssertionError("only %d oks" % len(self.oks))

    def stop(self):
        self.stopping.set()
        for t in self.threads:
            t.join(60)


def stored_ids(db_path):
    """The unique values of the stored "load" events of an SQLite database."""
    import json
    import sqlite3
    con = sqlite3.connect("file:%s?mode=ro" % urllib.parse.quote(db_path), uri=True)
    try:
        ids = set()
        for (params,) in con.execute("SELECT params FROM events WHERE name = 'load'"):
            ids.add(json.loads(params)[0][1])
        check = con.execute("PRAGMA integrity_check").fetchone()[0]
        return ids, check
    finally:
        con.close()
