#!/usr/bin/env python3
"""bad_servers.py: the game against a misbehaving server on 127.0.0.1, used as both the
telemetry and the consent-region server.

  bad_servers.py KIND TINTORIX

KIND: silent (accepts, never answers), reset (resets the connection), huge (sends 10 MB),
slow (answers a byte per second), badutf8 (answers invalid UTF-8).

The game runs paced to the wall clock (`--realtime`), since the servers take real time. It
checks that the consent lookup ends by its 2 s time-out at the latest and asks for consent
(while a silent or slow server still has not answered), that the game never crashes, that
telemetry gives up (no request after the first failed one, none at all once disabled, even as
new events are queued), and that no frame waits on the network: the frames go on while the
server holds its answer back. Nothing is bounded by the wall clock, which a busy machine
stretches: the test waits until the game has closed every connection (a time-out ran out or
a bad answer was refused). The longest frame step and the network's share of a frame (from
the screen dump) are printed, not judged; speed is for make bench.
"""
import os
import socket
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from driver import Failure, Game, check, read_json  # noqa: E402

SCALE = max(1, int(os.environ.get("TINTORIX_TIMEOUT_SCALE", "1")))
PATIENCE_S = 300 * SCALE  # only a hang runs into it; the telemetry time-out alone is 30 s


class BadServer:
    """A raw TCP server; every connection's request line goes to the log."""

    def __init__(self, kind):
        self.kind = kind
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.lock = threading.Lock()
        self.requests = []
        self.open = 0  # connections the game has not closed yet
        self.answered = 0  # answers sent in full
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.sock.getsockname()[1]}"

    def log(self):
        with self.lock:
            return list(self.requests)

    def _accept(self):
        while not self.closed:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with self.lock:
                self.open += 1
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def idle(self):
        """True once the game has closed every connection it opened (and opened one)."""
        with self.lock:
            return self.open == 0 and bool(self.requests)

    def _serve(self, conn):
        try:
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                request += chunk
            with self.lock:
                self.requests.append(request.split(b"\r\n")[0].decode(errors="replace"))
            getattr(self, "_" + self.kind)(conn, request)
            if self.kind != "silent":
                with self.lock:
                    self.answered += 1
            if self.kind == "silent":  # until the game closes its end: its time-out ran out
                while conn.recv(4096):
                    pass
        except OSError:
            pass  # the game gave up on the connection
        finally:
            conn.close()
            with self.lock:
                self.open -= 1

    def _silent(self, conn, request):
        pass  # holds the connection, never answering, until the game closes it

    def _reset(self, conn, request):
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")

    def _huge(self, conn, request):
        size = 10 * 1024 * 1024
        conn.sendall(f"HTTP/1.1 200 OK\r\nContent-Length: {size}\r\nContent-Type: text/plain\r\n\r\n".encode())
        block = b"N" * 65536
        for _ in range(size // len(block)):
            conn.sendall(block)

    def _slow(self, conn, request):
        for byte in b"HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\nabc12320261220":
            conn.sendall(bytes([byte]))
            time.sleep(1)

    def _badutf8(self, conn, request):
        if request.startswith(b"GET /isg"):
            body = b"N\xff"  # "N" spoiled by an octet that is never UTF-8
        elif request.startswith(b"GET /init"):
            body = b"\xff\xfeke0120261220"  # 14 octets, the first two no UTF-8
        else:
            body = b"o\xc0\x80k"  # "ok" around an over-long NUL
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)

    def close(self):
        self.closed = True
        self.sock.close()


def main():
    kind, exe = sys.argv[1], sys.argv[2]
    server = BadServer(kind)
    started = time.monotonic()
    patience_end = started + PATIENCE_S
    longest_step = longest_net = longest_steady = 0.0
    at_frame = None
    scenes = []
    slow_frames = []

    def dump():
        """A dump, keeping the longest frames since the previous one. Frames that load or
        unload a scene (building it, opening its fonts) are counted apart: they would be as
        long without any network."""
        nonlocal longest_step, longest_net, longest_steady, at_frame, scenes
        d = g.dump()
        t = d.doc["timing"]
        if t["longestStepMs"] > longest_step:
            longest_step, at_frame = t["longestStepMs"], t["longestStepFrame"]
        if d.scenes == scenes:
            longest_steady = max(longest_steady, t["longestStepMs"])
        if t["longestStepMs"] > 10:
            slow_frames.append((t["longestStepFrame"], round(t["longestStepMs"], 1), d.scenes == scenes))
        scenes = d.scenes
        longest_net = max(longest_net, t["longestNetworkMs"])
        return d

    with tempfile.TemporaryDirectory(prefix=f"tintorix-bad-{kind}-") as work:
        data = Path(work) / "data"
        g = Game(exe, data, "2026-12-20T10:00:00", telemetry=server.url, consent=server.url, realtime=True)
        try:
            while True:
                d = dump()
                if d.text("MainMenu:Canvas/AdConsentDialog/Body/Title") is not None:
                    break
                if time.monotonic() > patience_end:
                    raise Failure("the consent dialog never came")
                g.send("frames 1")
            asked_at = d.doc["time"]
            with server.lock:
                answered = server.answered
            if kind in ("silent", "slow"):
                # The slow answer takes 54 s to trickle out: asked before, it was the time-out.
                check(answered == 0, f"the consent lookup ended by its time-out, the server still not done "
                                     f"answering: the dialog came at {asked_at:.2f} s of game time")
            check(read_json(data / "prefs.json")["int"].get("ads_status") == 2,
                  "a lookup without a usable answer asks for consent (status stored)")
            g.send("wait 1")
            g.send("tap-object MainMenu:Canvas/AdConsentDialog/Body/NoButton")
            g.send("wait 1")
            g.send("tap-object MainMenu:Canvas/LevelButtons/Tutorial8")
            for _ in range(12):  # taps on the board call the telemetry client too
                g.send("wait 0.4")
                dump()
                for row in range(8):
                    g.submit(f"tap-object Board/Slot {row}")
                    g.answer()  # off screen while the board slides in: no matter
                    dump()
            g.send("key back")
            # Frames go on until the game has closed every connection (a silent or slow server's
            # when the telemetry request times out); then some more, to see that nothing follows.
            while not server.idle():
                if time.monotonic() > patience_end:
                    raise Failure(f"the game never closed its connections: {server.log()}")
                g.send("wait 0.5")
                dump()
            for _ in range(4):
                g.send("wait 0.5")
                dump()
            seen = server.log()
            telemetry = [r for r in seen if "/isg" not in r]
            check(any("/isg" in r for r in seen), f"the consent service was asked: {seen}")
            check(len(telemetry) <= 2 and telemetry[:1] == ["GET /init HTTP/1.1"],
                  f"telemetry stopped at its first failed request: {telemetry}")
            g.send("tap-object MainMenu:Canvas/LevelButtons/Normal12")
            for step in ("wait 0.5", "wait 1", "wait 1.5", "key back", "wait 0.5", "wait 1"):
                g.send(step)
                dump()
            check(server.log() == seen, f"telemetry is off: nothing more was sent: {server.log()[len(seen):]}")
            check(g.p.poll() is None, "the game is still running")
            check(g.quit() == 0, "the game ends cleanly")
        finally:
            if g.p.poll() is None:
                g.kill()
            server.close()
    print(f"{kind}: longest network poll {longest_net:.2f} ms; longest frame {longest_steady:.2f} ms without a "
          f"scene switch, {longest_step:.2f} ms with (frame {at_frame}); {time.monotonic() - started:.1f} s",
          flush=True)
    print("frames over 10 ms (frame, ms, without a scene switch):", slow_frames)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        sys.exit(1)
