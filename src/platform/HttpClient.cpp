// HttpClient.cpp: GET transfers on a libcurl multi handle, moved on once per frame.
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace platform {

namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  Callback onDone;
  CURL* easy = nullptr;
  bool added = false;    // on the multi handle
  bool finished = false;
  CURLcode result = CURLE_OK;
  std::string setupError;  // set: failed before it was started
  bool tooLarge = false;
  std::string body;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > kMaxBodyBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, bytes);
    return bytes;
  }
};

HttpClient::HttpClient() {
  GlobalInitOnce();
  _multi = curl_multi_init();
  if (!_multi) Log().error("HTTP: curl_multi_init failed; every request will fail");
}

HttpClient::~HttpClient() {
  for (auto& t : _transfers) {
    if (t->added) curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
    if (t->easy) curl_easy_cleanup(t->easy);
  }
  _transfers.clear();
  if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url, double timeoutSeconds, Callback onDone) {
  auto t = std::make_unique<Transfer>();
  t->request = std::make_shared<HttpRequest>();
  t->request->Url = url;
  t->onDone = std::move(onDone);
  auto request = t->request;

  auto fail = [&](std::string why) {
    t->setupError = std::move(why);
    if (t->easy) curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    _transfers.push_back(std::move(t));  // completed at the next poll, like any other
    return request;
  };
  if (url.empty()) return fail("empty URL");
  if (!_multi) return fail("no HTTP client");
  t->easy = curl_easy_init();
  if (!t->easy) return fail("curl_easy_init failed");
  CURL* e = t->easy;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  // Only plain web requests: no file://, no other protocol a crafted URL could name.
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A transfer that ends while its name is still being resolved (a time-out, or the client
  // going away at quit) leaves the resolver thread behind instead of joining it: a stalled
  // DNS server would otherwise freeze the frame, or the quit, until the lookup gives up.
#if LIBCURL_VERSION_NUM >= 0x075700
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#else
#error "libcurl 7.87 or later is needed (CURLOPT_QUICK_EXIT): a slow name lookup would block frames"
#endif
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (timeoutSeconds > 0) {
    const long ms = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0 + 0.5));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
  }
  if (!ok) return fail("unsupported URL");
  if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) return fail("curl_multi_add_handle failed");
  t->added = true;
  _transfers.push_back(std::move(t));
  return request;
}

size_t HttpClient::ActiveCount() const { return _transfers.size(); }

void HttpClient::PollFrame() {
  if (_transfers.empty()) return;
  auto* multi = static_cast<CURLM*>(_multi);
  if (multi) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      t->result = msg->data.result;
      t->finished = true;
    }
  }

  // Complete first, call back afterwards: a callback may start new requests.
  std::vector<std::unique_ptr<Transfer>> done;
  for (auto& t : _transfers)
    if (t->finished || !t->setupError.empty()) done.push_back(std::move(t));
  std::erase(_transfers, nullptr);

  for (auto& t : done) {
    HttpRequest& r = *t->request;
    if (!t->setupError.empty()) {
      r.NetworkError = true;
      r.Error = t->setupError;
    } else {
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.Status);
      if (t->tooLarge || t->result == CURLE_FILESIZE_EXCEEDED) {
        r.NetworkError = true;
        r.Error = "reply larger than 64 KiB";
      } else if (t->result != CURLE_OK) {
        r.NetworkError = true;
        r.Error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(t->result);
      } else {
        r.Text = ToValidUtf8(t->body);
        if (r.Status < 200 || r.Status > 299) {
          r.HttpError = true;
          r.Error = "HTTP status " + std::to_string(r.Status);
        }
      }
      if (r.NetworkError) r.Status = 0;
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      t->easy = nullptr;
      t->added = false;
    }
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
