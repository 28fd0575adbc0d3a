"""driver.py: what the end-to-end tests share: the game process driven over `--control -`,
readers of the screen dump and of the player's files, and local HTTP servers.

Every process gets a fresh data directory from its test, a fixed `--now` and servers on
127.0.0.1 with ephemeral ports; nothing here sleeps on the wall clock except where a real
server has to answer in between (then the game runs with `--realtime`).
"""
import http.server
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SCALE = max(1, int(os.environ.get("TINTORIX_TIMEOUT_SCALE", "1")))
ENV = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
           SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")

LEVEL_IDS = ("tut8", "n12", "n15", "n18", "t12", "t15", "t18")
PACK_NAMES = {"tut8": "tutorial8", "n12": "normal12", "n15": "normal15", "n18": "normal18",
              "t12": "time12", "t15": "time15", "t18": "time18"}
BUTTONS = {"tut8": "Tutorial8", "n12": "Normal12", "n15": "Normal15", "n18": "Normal18",
           "t12": "Time12", "t15": "Time15", "t18": "Time18"}


class Failure(AssertionError):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what.split("\n")[0], flush=True)


# --- the game process ----------------------------------------------------------------------

class Game:
    """One tintorix process; `send` writes a command and returns its answer line."""

    def __init__(self, exe, data_dir, now, *, game=None, telemetry="", consent="", realtime=False,
                 ad_latency_ms=0, ad_fill_rate=1.0, extra=(), timeout=120, headless=None):
        if headless is None:  # TINTORIX_E2E_WINDOW=1: a window, drawn by the real painter
            headless = os.environ.get("TINTORIX_E2E_WINDOW") != "1"
        args = [exe] + (["--headless"] if headless else []) + ["--now", now, "--data-dir", str(data_dir), "--control", "-",
                "--telemetry-url", telemetry, "--consent-url", consent,
                "--ad-latency-ms", str(ad_latency_ms), "--ad-fill-rate", str(ad_fill_rate)]
        if realtime:
            args.append("--realtime")
        if game:
            args += ["--game", game]
        args += list(extra)
        # Only a hang runs into it: generous for two busy cores, more under the sanitizers.
        self.timeout = timeout * SCALE
        self.log = Path(data_dir).parent / (Path(data_dir).name + ".log")
        self._log_file = open(self.log, "ab")
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log_file,
                                  env=ENV, text=True, bufsize=1)
        self._answers = []
        self._cv = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.p.stdout:
            with self._cv:
                self._answers.append(line)
                self._cv.notify_all()
        with self._cv:
            self._answers.append(None)
            self._cv.notify_all()

    def submit(self, line):
        """Writes a command without waiting for its answer."""
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def answer(self, timeout=None):
        end = time.monotonic() + (timeout or self.timeout)
        with self._cv:
            while not self._answers:
                left = end - time.monotonic()
                if left <= 0:
                    raise Failure("the game gave no answer in time")
                self._cv.wait(left)
            line = self._answers.pop(0)
        if line is None:
            self._answers.insert(0, None)
            raise Failure(f"the game ended (exit code {self.p.poll()}); log: {self.log}")
        return line

    def send(self, line, timeout=None):
        self.submit(line)
        reply = self.answer(timeout)
        if reply.startswith("error"):
            raise Failure(f"{line!r}: {reply.strip()}")
        return reply

    def dump(self):
        return Dump(json.loads(self.send("dump")))

    def wait_for(self, what, predicate, step="frames 6", limit=600):
        """Runs `step` until predicate(dump) holds; returns that dump."""
        for _ in range(limit):
            d = self.dump()
            if predicate(d):
                return d
            self.send(step)
        raise Failure(f"timed out waiting for {what}")

    def wait_for_server(self, what, predicate, seconds=120):
        """Like wait_for, for what a real server must answer first: frames go on slowly until
        predicate(dump) holds or `seconds` of wall time have passed."""
        end = time.monotonic() + seconds
        while True:
            d = self.dump()
            if predicate(d):
                return d
            if time.monotonic() > end:
                raise Failure(f"timed out waiting for {what}")
            self.send("frames 1")
            time.sleep(0.005)

    def quit(self):
        try:
            self.send("quit")
            self.p.stdin.close()
        except (Failure, BrokenPipeError, OSError):
            pass
        code = self.p.wait(timeout=self.timeout)
        self._log_file.close()
        return code

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait(timeout=self.timeout)
        self._log_file.close()


class Dump:
    """One screen dump: scenes and active objects by path."""

    def __init__(self, doc):
        self.doc = doc
        self.scenes = doc["scenes"]
        self.objects = doc["objects"]
        self.by_path = {}
        for o in self.objects:
            self.by_path.setdefault(o["path"], o)
            self.by_path.setdefault(o["scene"] + ":" + o["path"], o)

    def has(self, path):
        return path in self.by_path

    def text(self, path):
        o = self.by_path.get(path)
        return None if o is None else o.get("text", "")

    def tiles(self):
        """The board's tiles as (colour number, "L" or "R" name, rect), world objects only."""
        out = []
        for o in self.objects:
            m = re.fullmatch(r"Board/Tile (\d+) ([LR])", o["path"])
            if m and o.get("rect"):
                out.append((int(m.group(1)), m.group(2), o["rect"]))
        return out

    def columns(self):
        """Which colours stand in the left and right columns, each as {row: colour}, rows
        counted from the top by position (tiles of one row share their screen y)."""
        tiles = self.tiles()
        if not tiles:
            return {}, {}
        xs = sorted(t[2][0] for t in tiles)
        left_x, right_x = xs[0], xs[-1]
        ys = sorted({round(t[2][1] + t[2][3] / 2) for t in tiles})
        rows = []
        for y in ys:  # merge rows a pixel or two apart
            if not rows or y - rows[-1] > 4:
                rows.append(y)

        def row_of(rect):
            cy = rect[1] + rect[3] / 2
            return min(range(len(rows)), key=lambda i: abs(rows[i] - cy))
        left, right = {}, {}
        for n, _, rect in tiles:
            if abs(rect[0] - right_x) < 4 and right_x - left_x > 100:
                right[row_of(rect)] = n
            elif rect[0] - left_x < 200:
                left[row_of(rect)] = n
        return left, right

    def offered(self):
        """Colour number of the tile on offer (a little right of the left column), or None."""
        tiles = self.tiles()
        if not tiles:
            return None
        column = min(t[2][0] for t in tiles)
        moved = [t for t in tiles if column + 20 < t[2][0] < column + 200]
        return moved[0][0] if len(moved) == 1 else None

    def locked_rows(self):
        """Rows filled on the right before any placement: the locked colours."""
        return {n for n, side, _ in self.tiles() if side == "R"}


def level_button(d, level_id):
    """(figure text, background colour) of a menu level button."""
    base = "Canvas/LevelButtons/" + BUTTONS[level_id]
    o = d.by_path.get("MainMenu:" + base)
    if o is None:
        raise Failure(f"no level button {base}")
    return d.text("MainMenu:" + base + "/Figure"), o.get("color")


# --- playing -------------------------------------------------------------------------------

def place_first_free(g, colors, used, last=None):
    """Waits for the next tile on offer (`last` may still be on its way) and taps the first
    free row for it; returns its colour."""
    n = wait_offer(g, last)
    if n is None:
        raise Failure("no tile was offered")
    row = min(r for r in range(colors) if r not in used)
    used.add(row)
    g.send(f"tap-object Board/Slot {row}")
    g.send("frames 2")
    return n


def wait_offer(g, last=None, polls=150):
    """The next tile on offer; `last`, the tile just placed, may still be on its way."""
    for _ in range(polls):
        n = g.dump().offered()
        if n is not None and n != last:
            return n
        g.send("frames 6")
    return None


def play_attempt(g, colors, locked, correct, settle="wait 4"):
    """One attempt: each offered tile into its own row (correct) or into the first free row."""
    used = set(locked)
    n = None
    for _ in range(colors - len(locked)):
        n = wait_offer(g, n)
        if n is None:
            raise Failure("no tile was offered")
        row = n if correct else min(r for r in range(colors) if r not in used)
        used.add(row)
        g.send(f"tap-object Board/Slot {row}")
        g.send("frames 2")
    if settle:
        g.send(settle)


# --- the player's files --------------------------------------------------------------------

RECORD = re.compile(r"(tut8|n12|n15|n18|t12|t15|t18),(-?\d+),([sfl]),(-?\d+),(-?\d+)((?:,-?\d+)+) *")  # spaces: an append filling a page


def parse_results(text):
    """results.txt as {(id, level): (state, time, attempts, [counts])}; raises on a bad file."""
    out = {}
    if text == "":
        return out
    for record in text.split(";"):
        m = RECORD.fullmatch(record)
        if not m:
            raise Failure(f"unreadable result record {record!r}")
        out[(m.group(1), int(m.group(2)))] = (m.group(3), int(m.group(4)), int(m.group(5)),
                                              [int(v) for v in m.group(6)[1:].split(",")])
    return out


def read_results(data_dir):
    path = Path(data_dir) / "results.txt"
    return parse_results(path.read_text()) if path.exists() else {}


def read_json(path):
    path = Path(path)
    return json.loads(path.read_text()) if path.exists() else None


def saved_game(data_dir, level_id):
    return read_json(Path(data_dir) / f"gamesave-{PACK_NAMES[level_id]}.json")


def ended_outcome(save, colors, attempts=4):
    """What a saved game's board says of its puzzle: "f" (won) or "l" (lost) once every tile is
    placed and the last attempt was judged so, else None (a puzzle to restore)."""
    if save is None or not save.get("correctColors"):
        return None
    if any(t["side"] == "l" and not t["placed"] for t in save["tiles"]):
        return None
    if save["correctColors"][-1] == colors:
        return "f"
    return "l" if save["attemptIdx"] == attempts - 1 else None


def write_prefs(data_dir, ints=None, floats=None, strings=None):
    Path(data_dir, "prefs.json").write_text(json.dumps({"int": ints or {}, "float": floats or {},
                                                        "string": strings or {}}))


# --- servers -------------------------------------------------------------------------------

class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        server = self.server
        with server.lock:
            server.log.append(self.path)
        body = server.reply(self.path).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")  # the browser build asks from its page's origin
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server:
    """A real HTTP server on 127.0.0.1 (ephemeral port) answering through `reply(path)` and
    logging every request target in arrival order."""

    def __init__(self, reply):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self.httpd.daemon_threads = True
        self.httpd.lock = threading.Lock()
        self.httpd.log = []
        self.httpd.reply = reply
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def log(self):
        with self.httpd.lock:
            return list(self.httpd.log)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def telemetry_server(date="20261220"):
    """The statistics server: init gives a 6-character key and the 8-character date."""
    inits = [0]

    def reply(path):
        if path == "/init":
            inits[0] += 1
            return f"key{inits[0]:03d}{date}"
        return "ok"
    return Server(reply)


def consent_server(answer):
    return Server(lambda path: answer if path == "/isg" else "")


# --- a script of scenarios -----------------------------------------------------------------

def run_scenarios(scenarios):
    """`script.py SCENARIO TINTORIX [OUTDIR]`: runs one scenario in a fresh work directory,
    prints the game's logs on a failure and exits non-zero."""
    if len(sys.argv) < 3 or sys.argv[1] not in scenarios:
        sys.exit(f"usage: {sys.argv[0]} {{{','.join(scenarios)}}} TINTORIX [OUTDIR]")
    name, exe = sys.argv[1], sys.argv[2]
    out = Path(sys.argv[3]) if len(sys.argv) > 3 else Path(tempfile.mkdtemp(prefix=f"tintorix-e2e-{name}-"))
    out.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="tintorix-e2e-") as work:
        try:
            scenarios[name](exe, Path(work), out)
        except Failure as e:
            for log in Path(work).glob("*.log"):
                print(f"--- {log.name}:\n" + log.read_text()[-4000:], file=sys.stderr)
            print(f"FAIL: {e}", file=sys.stderr)
            sys.exit(1)
    print(f"{name}: passed in {time.monotonic() - started:.1f} s; screenshots in {out}")
