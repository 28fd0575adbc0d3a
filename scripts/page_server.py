#!/usr/bin/env python3
"""page_server.py: serves a page folder (build/web/) on 127.0.0.1 as a static host would.

A file with a precompressed copy beside it (NAME.br, NAME.gz, written by web/make_page.py from
the list in files.json) is sent as that copy when the browser accepts its encoding, brotli
first, with Content-Encoding and Vary set; every other file is sent as it is. The server counts
the bytes it sends (headers and bodies), so that a test can tell what a visit really moved.

  scripts/page_server.py FOLDER [PORT]     (PORT 0 picks a free one; the address is printed)
"""
import collections
import functools
import http.server
import io
import os
import sys
import threading
import urllib.parse

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".json": "application/json", ".bin": "application/octet-stream", ".ttf": "font/ttf"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def log_message(self, *args):
        with self.server.lock:
            self.server.requests.append(self.path)

    def log_request(self, code="-", size="-"):
        with self.server.lock:
            self.server.responses.append((self.path, int(getattr(code, "value", code)) if code != "-" else 0))
        super().log_request(code, size)

    def send_head(self):
        # A test's way to have the browser clear the origin's storage, as a site may ask it to.
        if self.server.clear_site_data and self.path.split("?")[0] == self.server.clear_site_data:
            self.send_response(200)
            self.send_header("Clear-Site-Data", '"storage"')
            self.send_header("Cache-Control", "no-store")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        # The plain file decides everything (its type, 404, folders); only its body may be swapped.
        path = self.translate_path(self.path)
        if self._cut_now():
            return self._send_cut(path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        # Only the browser's own load of the page gets the script; the service worker's copy
        # (checked against its digest) is the page as built.
        navigation = self.headers.get("Sec-Fetch-Mode") == "navigate" or (
            "Sec-Fetch-Mode" not in self.headers and "text/html" in (self.headers.get("Accept") or ""))
        if self.server.inject and navigation and path.endswith(".html") and os.path.isfile(path):
            return self._send_injected(path)
        allowed = accepted(self.headers.get("Accept-Encoding"))
        if os.path.isfile(path):
            for coding, suffix in ENCODINGS:
                if coding in allowed and os.path.isfile(path + suffix):
                    return self._send_encoded(path, path + suffix, coding)
        return super().send_head()

    def _send_injected(self, path):
        """The page with a test's script first in its head (a driver that hears no console reads
        what the page kept)."""
        with open(path, "rb") as f:
            html = f.read()
        body = html.replace(b"<head>", b"<head><script>" + self.server.inject.encode() + b"</script>", 1)
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def _cut_now(self):
        """Whether this answer is one a test has the network cut short (counted down per path)."""
        with self.server.lock:
            rule = self.server.cut.get(self.path.split("?")[0])
            if not rule or rule["times"] == 0:
                return False
            rule["times"] -= 1
            return True

    def _send_cut(self, path):
        """Half the plain file, then the connection closed: announced with its whole length, the
        browser sees the download fail; without one, the short body looks whole to it."""
        rule = self.server.cut[self.path.split("?")[0]]
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Last-Modified", self.date_time_string(int(os.stat(path).st_mtime)))
        if rule["announced"]:
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        return io.BytesIO(data[:len(data) // 2])

    def _send_encoded(self, plain, encoded, coding):
        stat = os.stat(encoded)
        modified = self.date_time_string(int(os.stat(plain).st_mtime))
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        f = open(encoded, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(plain))
        self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        return f

    # Every byte written to the socket is counted, per path.
    def setup(self):
        super().setup()
        inner = self.wfile
        handler = self

        class Counting:
            def write(self, data):
                with handler.server.lock:
                    handler.server.sent += len(data)
                    key = getattr(handler, "path", "?")
                    handler.server.sent_by_path[key] = handler.server.sent_by_path.get(key, 0) + len(data)
                return inner.write(data)

            def flush(self):
                return inner.flush()

            def __getattr__(self, name):
                return getattr(inner, name)

        self.wfile = Counting()


class PageServer:
    """The page folder served on 127.0.0.1; it can be stopped and asked what it sent."""

    def __init__(self, folder, port=0, inject=None, clear_site_data=None):
        handler = functools.partial(PageHandler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.httpd.daemon_threads = True
        self.httpd.inject = inject
        self.httpd.clear_site_data = clear_site_data  # a path answered with Clear-Site-Data: "storage"
        self.httpd.cut = {}  # path -> {"times", "announced"}: answers cut short (cut())
        self.httpd.lock = threading.Lock()
        self.httpd.requests = []
        self.httpd.responses = []  # (path, status) of every answer
        self.httpd.sent = 0
        self.httpd.sent_by_path = {}
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def cut(self, path, times=-1, announced=False):
        """The next `times` answers for `path` (-1: every one, 0: none again) cut short at half the
        file, as a dropped connection does: with the whole length announced, or without one."""
        with self.httpd.lock:
            self.httpd.cut[path] = {"times": times, "announced": announced}

    @property
    def requests(self):
        with self.httpd.lock:
            return list(self.httpd.requests)

    def counts(self, since=0):
        """Requests per file (the query left out, the page itself as index.html), from the
        given request on: how often an engine fetched each file."""
        out = collections.Counter()
        for path in self.requests[since:]:
            out[urllib.parse.urlsplit(path).path.lstrip("/") or "index.html"] += 1
        return dict(sorted(out.items()))

    @property
    def responses(self):
        with self.httpd.lock:
            return list(self.httpd.responses)

    def sent(self):
        """Bytes sent so far, and the same by request path."""
        with self.httpd.lock:
            return self.httpd.sent, dict(self.httpd.sent_by_path)

    def reset_counts(self):
        with self.httpd.lock:
            self.httpd.sent = 0
            self.httpd.sent_by_path = {}
            self.httpd.requests.clear()
            self.httpd.responses.clear()

    def stop(self):
        if self.thread.is_alive():
            self.httpd.shutdown()
            self.httpd.server_close()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    server = PageServer(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8420)
    print(f"Tintorix at {server.url} (Ctrl-C stops)", flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.stop()


if __name__ == "__main__":
    main()
