// TestHttpServer.h: a real HTTP server on 127.0.0.1 (ephemeral port) that records every
// request line, for tests of network clients.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Runtime.h"
#include "support/Patience.h"

namespace testing_support {

// A port on 127.0.0.1 that was free a moment ago and on which nothing listens.
inline int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("cannot find a free port");
  ::close(fd);
  return ntohs(addr.sin_port);
}



class TestHttpServer {
 public:
  // Register handlers on `server` first, then Start().
  httplib::Server server;

  TestHttpServer() = default;
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;
  ~TestHttpServer() { Stop(); }

  void Start() {
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(_mutex);
      _lines.push_back(req.method + " " + req.target);
      _changed.notify_all();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    _port = server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    _thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would hang.
    const auto end = std::chrono::steady_clock::now() + Patience();
    while (!server.is_running() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    if (!server.is_running()) throw std::runtime_error("test server: did not start listening");
  }

  // Releases handlers blocked in Hold(), then stops the server.
  void Stop() {
    Release();
    if (_thread.joinable()) {
      server.stop();
      _thread.join();
    }
  }

  int port() const { return _port; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

  // Every request line seen so far, "GET /path?query", in arrival order.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
  }
  size_t Count() const {
    std::lock_guard lock(_mutex);
    return _lines.size();
  }

  // For a handler that must never answer: blocks until Release() (or the patience runs out).
  void Hold() {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, Patience(), [this] { return _released; });
  }
  void Release() {
    std::lock_guard lock(_mutex);
    _released = true;
    _changed.notify_all();
  }

 private:
  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::string> _lines;
  bool _released = false;
  int _port = 0;
  std::thread _thread;
};

// Steps frames with a zero delta (the manual clocks stand still) until `done` holds or the
// wall-clock budget (a hang's) is spent; the real server answers meanwhile on its own thread.
inline bool StepUntil(platform::Runtime& runtime, const std::function<bool()>& done,
                      std::chrono::milliseconds budget = Patience()) {
  const auto end = std::chrono::steady_clock::now() + budget;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    runtime.Step(0.0f);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace testing_support
