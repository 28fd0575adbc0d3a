// FetchHttpClient.cpp: the HTTP client of the browser build, over the page's fetch().
//
// The same contract as the libcurl client: Get() only starts the request; the page runs it
// asynchronously and keeps the outcome; PollFrame() completes the finished ones and calls back,
// on the main loop, at the start of a frame. Time-outs, the 64 KiB reply limit and "no
// redirects" are enforced by the page; the body is checked as UTF-8 here.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace platform {

namespace {

// clang-format off
EM_JS(void, web_http_start, (int id, const char* urlPtr, int timeoutMs, int maxBytes), {
  var url = UTF8ToString(urlPtr);
  var http = Module.tintorixHttp || (Module.tintorixHttp = new Map());
  var entry = {done: false, status: 0, httpError: false, bytes: null, error: "", abort: null};
  http.set(id, entry);
  var finish = function (error) {
    if (entry.done) return;
    entry.done = true;
    if (error) { entry.error = error; entry.bytes = null; entry.status = 0; }
    if (timer) clearTimeout(timer);
    tintorixPage.wake();
  };
  // Only plain web requests, as on the desktop.
  if (!/^https?:[/][/]/i.test(url)) { finish("unsupported URL"); return; }
  var controller = new AbortController();
  entry.abort = function () { controller.abort(); };
  var timer = timeoutMs > 0 ? setTimeout(function () {
    controller.abort();
    finish("timed out after " + timeoutMs + " ms");
  }, timeoutMs) : null;
  fetch(url, {method: "GET", redirect: "manual", credentials: "omit", cache: "no-store", signal: controller.signal})
    .then(function (response) {
      if (response.type === "opaqueredirect") {
        entry.httpError = true;
        entry.bytes = new Uint8Array(0);
        entry.error = "redirect not followed";
        finish("");
        return;
      }
      entry.status = response.status;
      var chunks = [], total = 0;
      var reader = response.body ? response.body.getReader() : null;
      if (!reader) { entry.bytes = new Uint8Array(0); finish(""); return; }
      var pump = function () {
        return reader.read().then(function (part) {
          if (entry.done) return;
          if (part.done) {
            var bytes = new Uint8Array(total), at = 0;
            chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
            entry.bytes = bytes;
            finish("");
            return;
          }
          total += part.value.length;
          if (total > maxBytes) {
            controller.abort();
            finish("reply larger than 64 KiB");
            return;
          }
          chunks.push(part.value);
          return pump();
        });
      };
      return pump();
    })
    .catch(function (e) { finish("network error: " + (e && e.message ? e.message : String(e))); });
});

// -1 while running; else the body's length (0 when it failed).
EM_JS(int, web_http_state, (int id), {
  var entry = Module.tintorixHttp && Module.tintorixHttp.get(id);
  if (!entry) return 0;
  if (!entry.done) return -1;
  return entry.bytes ? entry.bytes.length : 0;
});

// Copies the outcome out and forgets the request. Returns the error text (malloc'd) or 0.
EM_JS(char*, web_http_take, (int id, unsigned char* body, long* status, int* httpError), {
  var http = Module.tintorixHttp;
  var entry = http && http.get(id);
  if (!entry) return allocateUTF8("request lost");
  http.delete(id);
  if (entry.bytes) HEAPU8.set(entry.bytes, body);
  HEAP32[status >> 2] = entry.status;
  HEAP32[httpError >> 2] = entry.httpError ? 1 : 0;
  return entry.error && !entry.httpError ? allocateUTF8(entry.error) : (entry.httpError ? allocateUTF8("!" + entry.error) : 0);
});

EM_JS(void, web_http_abort, (int id), {
  var http = Module.tintorixHttp;
  var entry = http && http.get(id);
  if (!entry) return;
  entry.done = true;
  if (entry.abort) entry.abort();
  http.delete(id);
});
// clang-format on

int g_nextId = 1;

}  // namespace

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  Callback onDone;
  int id = 0;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  for (auto& t : _transfers) web_http_abort(t->id);
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url, double timeoutSeconds, Callback onDone) {
  auto t = std::make_unique<Transfer>();
  t->request = std::make_shared<HttpRequest>();
  t->request->Url = url;
  t->onDone = std::move(onDone);
  t->id = g_nextId++;
  const int timeoutMs = timeoutSeconds > 0 ? std::max(1, static_cast<int>(timeoutSeconds * 1000.0 + 0.5)) : 0;
  web_http_start(t->id, url.empty() ? "" : url.c_str(), timeoutMs, static_cast<int>(kMaxBodyBytes));
  auto request = t->request;
  _transfers.push_back(std::move(t));
  return request;
}

size_t HttpClient::ActiveCount() const { return _transfers.size(); }

void HttpClient::PollFrame() {
  // Complete first, call back afterwards: a callback may start new requests.
  std::vector<std::unique_ptr<Transfer>> done;
  for (auto& t : _transfers) {
    const int length = web_http_state(t->id);
    if (length < 0) continue;
    HttpRequest& r = *t->request;
    std::string body(static_cast<size_t>(length), '\0');
    int httpError = 0;
    long status = 0;
    char* error = web_http_take(t->id, reinterpret_cast<unsigned char*>(body.data()), &status, &httpError);
    r.Status = status;
    if (error && error[0] != '!') {
      r.NetworkError = true;
      r.Status = 0;
      r.Error = error;
    } else {
      r.Text = ToValidUtf8(body);
      if (httpError || r.Status < 200 || r.Status > 299) {
        r.HttpError = true;
        r.Error = error ? std::string(error + 1) : "HTTP status " + std::to_string(r.Status);
      }
    }
    std::free(error);
    done.push_back(std::move(t));
  }
  std::erase(_transfers, nullptr);

  for (auto& t : done) {
    HttpRequest& r = *t->request;
    r.Done = true;
    if (t->onDone) {
      try {
        t->onDone(r);
      } catch (const std::exception& e) {
        Log().error("HTTP callback for {}: {}", r.Url, e.what());
      }
    }
  }
}

}  // namespace platform
