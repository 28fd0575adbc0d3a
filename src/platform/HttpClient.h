// HttpClient.h: asynchronous HTTP GET on the main loop, polled once per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrameService.h"

namespace platform {

// The state of one GET request, shared between the client and whoever started it. The fields
// change only during the client's poll, on the main thread; a sequence can simply wait with
// co_await WaitUntil{[req]{ return req->Done; }}.
struct HttpRequest {
  std::string Url;
  bool Done = false;
  bool NetworkError = false;  // no reply: transport failure, time-out, reply over the size limit
  bool HttpError = false;     // a reply whose status is not 2xx (redirects are not followed)
  long Status = 0;            // HTTP status, 0 when no reply came
  std::string Text;           // the body as UTF-8 (invalid sequences become U+FFFD)
  std::string Error;          // why it failed, for the log; empty on success

  // Finished with a 2xx reply: Text is the answer.
  bool Succeeded() const { return Done && !NetworkError && !HttpError; }
};

// GET requests over libcurl's multi interface. Get() only queues the transfer; PollFrame()
// (called by the Runtime at the start of every frame once added with AddFrameService) moves all
// transfers on without waiting and completes the finished ones. Completion callbacks run inside
// PollFrame, on the main thread, never inside Get(). Redirects are not followed; a body larger
// than kMaxBodyBytes is a network error. No poll and no destruction waits on a name lookup: a
// transfer that ends mid-lookup leaves libcurl's resolver thread to finish on its own. The
// client must outlive the runtime it is added to.
class HttpClient final : public FrameService {
 public:
  using Callback = std::function<void(const HttpRequest&)>;
  static constexpr size_t kMaxBodyBytes = 64 * 1024;

  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET of `url`. timeoutSeconds <= 0: no time-out (the whole transfer, connection
  // included, may take as long as the peer lets it). `onDone` runs once, when it has finished.
  std::shared_ptr<const HttpRequest> Get(const std::string& url, double timeoutSeconds = 0, Callback onDone = {});

  void PollFrame() override;
  // Requests started and not yet finished.
  size_t ActiveCount() const;

 private:
  struct Transfer;
  // CURLM*, kept out of this header so game code never sees curl (the page's fetch needs none).
  [[maybe_unused]] void* _multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> _transfers;
};

}  // namespace platform
