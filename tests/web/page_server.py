"""page_server.py: the page folder served on 127.0.0.1 as a static host would, counting what
each engine asks of it.

`requests` lists every path asked for, in order; `counts()` the requests per file (the query
dropped), so that a test can tell how often an engine downloaded the game. `inject` puts a
script first in every HTML page served (an engine whose driver cannot hear the console reads
it from the page instead).
"""
import collections
import functools
import http.server
import threading
import urllib.parse


class PageServer:
    def __init__(self, folder, inject=None):
        handler = functools.partial(_Handler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.httpd.requests = []
        self.httpd.inject = inject
        self.httpd.lock = threading.Lock()
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    @property
    def requests(self):
        with self.httpd.lock:
            return list(self.httpd.requests)

    def counts(self, since=0):
        """Requests per file since the given number of requests, the page itself as index.html."""
        out = collections.Counter()
        for path in self.requests[since:]:
            name = urllib.parse.urlsplit(path).path.lstrip("/") or "index.html"
            out[name] += 1
        return dict(sorted(out.items()))

    def stop(self):
        if self.thread.is_alive():
            self.httpd.shutdown()
            self.httpd.server_close()


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def send_head(self):
        with self.server.lock:
            self.server.requests.append(self.path)
        inject = self.server.inject
        path = urllib.parse.urlsplit(self.path).path
        if inject and (path.endswith("/") or path.endswith(".html")):
            try:
                with open(self.translate_path(path.rstrip("/") + "/index.html" if path.endswith("/") else path),
                          "rb") as f:
                    html = f.read()
            except OSError:
                return super().send_head()
            body = html.replace(b"<head>", b"<head><script>" + inject.encode() + b"</script>", 1)
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            import io
            return io.BytesIO(body)
        return super().send_head()

    def log_message(self, *args):
        pass
