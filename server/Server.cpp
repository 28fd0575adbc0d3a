// Server.cpp: the HTTP side over cpp-httplib.
#include "Server.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <unordered_map>

#include <httplib.h>
#include <spdlog/spdlog.h>

#include "Dashboard.h"
#include "StaticFiles.h"
#include "Storage.h"

namespace tserver {

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The server's date: today in UTC, or for tests the date written in a file.
class Today {
 public:
  explicit Today(std::string file) : _file(std::move(file)) {}
  // With a date file, the file is read again only when its modification time changes; otherwise
  // the remembered day is returned. The mutex guards both, since handlers on several threads ask
  // for the day.
  int32_t Get() {
    if (_file.empty()) return DayFromUnixMs(NowMs());
    std::lock_guard lock(_mutex);
    struct stat st {};
    // Nanoseconds are compared as well, so a second write within the same second can be noticed.
    // When stat fails, the last day read stays in force.
    if (stat(_file.c_str(), &st) == 0 && (st.st_mtim.tv_sec != _mtime.tv_sec || st.st_mtim.tv_nsec != _mtime.tv_nsec)) {
      std::ifstream in(_file);
      std::string text;
      in >> text;
      int32_t day;
      // Text that is not a day leaves the previous one standing. The time is recorded either way,
      // so the same bad text is not parsed on every request.
      if (ParseDay(text, day)) _day = day;
      _mtime = st.st_mtim;
    }
    // Zero means that no valid day has been read yet; the clock is used until then.
    return _day ? _day : DayFromUnixMs(NowMs());
  }

 private:
  std::string _file;
  std::mutex _mutex;
  timespec _mtime{};
  int32_t _day = 0;
};

// What is known of the keys: filled as sessions are stored, consulted before the database.
// Bounded: when full it starts again, and misses go to the database.
class SessionCache {
 public:
  // A key hashes to the same shard each time, so one shard's lock is enough and requests for keys
  // in other shards do not wait.
  SessionState Get(const std::string& key) {
    Shard& s = ShardOf(key);
    std::lock_guard lock(s.mutex);
    auto it = s.map.find(key);
    return it == s.map.end() ? SessionState::Unknown : it->second;
  }
  void Put(const std::string& key, SessionState state) {
    Shard& s = ShardOf(key);
    std::lock_guard lock(s.mutex);
    // Only the full shard is emptied. With 32 shards of 16384 entries the cache holds at most
    // 524288 keys, and a dropped entry costs a database lookup, not a wrong answer.
    if (s.map.size() >= kPerShard) s.map.clear();
    s.map[key] = state;
  }

 private:
  static constexpr size_t kShards = 32, kPerShard = 16384;
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, SessionState> map;
  };
  Shard& ShardOf(const std::string& key) { return _shards[std::hash<std::string>{}(key) % kShards]; }
  std::array<Shard, kShards> _shards;
};

std::string DayText(int32_t day) {
  char buf[16];
  // Padded to eight digits, so the date at the end of the init reply has a fixed width.
  std::snprintf(buf, sizeof buf, "%08d", day);
  return buf;
}

// The request's Accept-Encoding, taken out of it: this server chooses every encoding itself
// (the library would otherwise compress each "ok" anew).
std::string TakeAcceptEncoding(const httplib::Request& req) {
  // The library looks at the request's headers again after the handler, when it decides on
  // compression. The cast lets the header be removed before that, so a handler must call this even
  // when it has no use for the value.
  auto& headers = const_cast<httplib::Headers&>(req.headers);
  std::string value;
  auto range = headers.equal_range("Accept-Encoding");
  for (auto it = range.first; it != range.second; ++it) value += (value.empty() ? "" : ", ") + it->second;
  // Erased only after the loop, because erasing invalidates the iterators it walks.
  headers.erase("Accept-Encoding");
  return value;
}

// Repeated headers are joined by "," in the order received, so ClientAddress sees X-Forwarded-For
// as a single chain.
std::string AllHeaders(const httplib::Request& req, const char* name) {
  std::string value;
  auto range = req.headers.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) value += (value.empty() ? "" : ",") + it->second;
  return value;
}

void AddSecurity(httplib::Response& res, bool html) {
  for (auto& [k, v] : SecurityHeaders(html)) res.set_header(k, v);
}

void Plain(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "text/plain; charset=utf-8");
}

// The dashboard's cookie: an HMAC of a fixed text under the token, so it shows nothing of the
// token and every server process with the same token accepts it.
std::string CookieValue(const std::string& token) {
  static constexpr char kText[] = "tintorix-dashboard-v1";
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // sizeof counts the terminating zero of the text, and the - 1 leaves it out of the MAC.
  HMAC(EVP_sha256(), token.data(), static_cast<int>(token.size()), reinterpret_cast<const unsigned char*>(kText),
       sizeof kText - 1, mac, &len);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // High half first: the byte 0xAF becomes "af". The 32 bytes of SHA-256 give 64 characters.
  for (unsigned i = 0; i < len; ++i) out += {kHex[mac[i] >> 4], kHex[mac[i] & 15]};
  return out;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how much of
// a guess was right. It reads a.size() bytes from both sides, so the lengths must be compared
// first.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string CookieFrom(const httplib::Request& req, const std::string& name) {
  const std::string all = AllHeaders(req, "Cookie");
  size_t at = 0;
  while (at < all.size()) {
    // The comma is a separator too, because AllHeaders puts one between repeated Cookie headers.
    size_t end = all.find_first_of(";,", at);
    if (end == std::string::npos) end = all.size();
    std::string part = all.substr(at, end - at);
    const size_t b = part.find_first_not_of(' ');
    if (b != std::string::npos) part = part.substr(b);
    // The "=" is part of the comparison, so a cookie whose longer name merely begins with `name`
    // does not match. The first match wins.
    if (part.starts_with(name + "=")) return part.substr(name.size() + 1);
    at = end + 1;
  }
  return "";
}

// Holds what the handlers share. They run on the pool's threads at the same time: the pointers,
// the cookie and the settings are only read after construction, while Today and SessionCache
// change and do their own locking. The handlers capture `this`, so the App must outlive the server
// it is installed in.
class App {
 public:
  explicit App(const Settings& s) : _s(s), _today(s.dateFile) {
    if (!s.regions.empty()) _regions = RegionFile::Open(s.regions);
    if (!s.page.empty()) _page = std::make_unique<StaticFiles>(s.page);
    // With storeNothing both pointers stay null, so each use of them is guarded by that flag or by
    // a null check.
    if (!s.storeNothing) {
      _backend = OpenBackend(s.db.empty() ? DefaultDatabaseUrl() : s.db, s.syncFull);
      _recorder = std::make_unique<Recorder>(*_backend, s.maxBatch, s.keepDays);
    }
    if (!s.token.empty()) _cookie = CookieValue(s.token);
  }

  void Install(httplib::Server& svr) {
    for (const char* path : {"/init", "/start", "/event", "/playing"})
      svr.Get(path, [this](const httplib::Request& req, httplib::Response& res) { Telemetry(req, res); });
    svr.Get("/isg", [this](const httplib::Request& req, httplib::Response& res) { Isg(req, res); });
    svr.Get("/api/days", [this](const httplib::Request& req, httplib::Response& res) { ApiDays(req, res); });
    svr.Get("/dashboard", [this](const httplib::Request& req, httplib::Response& res) { Dashboard(req, res); });
    svr.Post("/dashboard/sign-in", [this](const httplib::Request& req, httplib::Response& res) { SignIn(req, res); });
    svr.Post("/dashboard/sign-out", [this](const httplib::Request& req, httplib::Response& res) { SignOut(req, res); });
    svr.Get("/healthz", [](const httplib::Request& req, httplib::Response& res) {
      TakeAcceptEncoding(req);
      Plain(res, 200, "ok");
      res.set_header("Cache-Control", "no-store");
    });
    // The library tries patterns in the order they were added, so this one, which matches every
    // path, must come after the other GET routes.
    svr.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
    // Other methods on the game's paths get a 405, and HTTP asks for an Allow header with it.
    for (const char* path : {"/init", "/start", "/event", "/playing", "/isg"}) {
      auto refuse = [](const httplib::Request& req, httplib::Response& res) {
        TakeAcceptEncoding(req);
        res.set_header("Allow", "GET");
        Plain(res, 405, "method not allowed");
      };
      svr.Post(path, refuse);
      svr.Put(path, refuse);
      svr.Delete(path, refuse);
      svr.Patch(path, refuse);
    }
    // Reached when a handler throws, for instance on a storage error. The details go to the log,
    // and the client sees only a general text.
    svr.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
      // The handler may have thrown before it took the header out.
      TakeAcceptEncoding(req);
      try {
        std::rethrow_exception(ep);
      } catch (const std::exception& e) {
        spdlog::error("{} {}: {}", req.method, req.path, e.what());
      } catch (...) {
      }
      Plain(res, 500, "server error");
    });
  }

  void Stop() {
    if (_recorder) _recorder->Stop();
  }

 private:
  // The path of a telemetry request: refuse a body, parse the target, check the session's state,
  // hand the item to the recorder, note the new state in the cache, reply. Init is the one kind
  // that brings no key; its key is made here.
  void Telemetry(const httplib::Request& req, httplib::Response& res) {
    TakeAcceptEncoding(req);
    res.set_header("Cache-Control", "no-store");
    // The page may be served from elsewhere than its telemetry; nothing here depends on cookies.
    res.set_header("Access-Control-Allow-Origin", "*");
    // The library reads no body of a GET: one announced would be taken for the next request.
    if (!req.body.empty() || req.has_header("Transfer-Encoding") ||
        (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
      // Closing the connection keeps the unread body bytes from being parsed as a request of their
      // own.
      res.set_header("Connection", "close");
      return Plain(res, 400, "a body is not expected");
    }
    ParseResult parsed = ParseTelemetry(req.target);
    if (auto* error = std::get_if<ParseError>(&parsed)) return Plain(res, error->status, error->reason);
    const TelemetryRequest& r = std::get<TelemetryRequest>(parsed);
    Item item;
    // The item points into `parsed`, which must therefore stay alive until the item has been dealt
    // with.
    item.request = &r;
    item.day = _today.Get();
    item.atMs = NowMs();
    if (r.kind == Kind::Init) {
      item.key = NewKey();
    } else {
      item.key = r.key;
      if (!_s.storeNothing) {
        SessionState state = _cache.Get(r.key);
        // Only "started" is final; a key another process started is looked up again.
        if (state != SessionState::Started) {
          // Asked for Issued as well as Unknown, since another process may have moved the session
          // on in the meantime.
          state = _backend->LookupSession(r.key);
          // Unknown is not cached: invented keys would fill the shards, and a key may still become
          // known later.
          if (state != SessionState::Unknown) _cache.Put(r.key, state);
        }
        // Start needs a session that is issued but not started; event and playing need one that is
        // started.
        if (state == SessionState::Unknown) return Plain(res, 403, "unknown session");
        if (r.kind == Kind::Start && state == SessionState::Started) return Plain(res, 409, "session already started");
        if (r.kind != Kind::Start && state != SessionState::Started) return Plain(res, 409, "session not started");
      }
    }
    if (_s.storeNothing) {
      // Nothing is stored and no key was checked above, so every well-formed request succeeds.
      item.status = 200;
    } else {
      _recorder->Submit(item);
    }
    if (item.status != 200) {
      // Two starts for one key can both pass the check above before either is stored; this answers
      // the one that storage turns down.
      if (item.status == 409) return Plain(res, 409, "session already started");
      return Plain(res, 503, "not stored, try later");
    }
    // The cache is updated only after a 200, so it does not claim a state that was not stored.
    if (!_s.storeNothing) {
      if (r.kind == Kind::Init) _cache.Put(item.key, SessionState::Issued);
      if (r.kind == Kind::Start) _cache.Put(item.key, SessionState::Started);
    }
    // Key and date follow each other with no separator: by the lengths in Protocol.h, 6 + 8 = 14
    // characters.
    Plain(res, 200, r.kind == Kind::Init ? item.key + DayText(item.day) : "ok");
  }

  void Isg(const httplib::Request& req, httplib::Response& res) {
    TakeAcceptEncoding(req);
    res.set_header("Cache-Control", "no-store");
    res.set_header("Access-Control-Allow-Origin", "*");
    const auto client = ClientAddress(req.remote_addr, AllHeaders(req, "X-Forwarded-For"), _s.trustedProxies);
    // An unknown region is an ordinary answer, "U" with status 200; that includes running without
    // a region file.
    Plain(res, 200, ConsentAnswer(_regions.get(), client, _s.consentCountries));
  }

  bool Authorised(const httplib::Request& req, bool cookieToo) const {
    // Must come first: without a token `_cookie` is never set, and no request may be compared with
    // it.
    if (_s.token.empty()) return false;
    const std::string auth = req.get_header_value("Authorization");
    // "Bearer " is seven characters long; what follows is the token.
    if (auth.starts_with("Bearer ") && SameSecret(auth.substr(7), _s.token)) return true;
    return cookieToo && SameSecret(CookieFrom(req, "tintorix_dashboard"), _cookie);
  }

  // "from" and "to" as days; the last 30 days when absent. False: answered 400.
  bool Range(const httplib::Request& req, httplib::Response& res, bool required, int32_t& from, int32_t& to) {
    const int32_t today = _today.Get();
    to = today;
    // Both ends count, so 29 days back makes 30 days.
    from = AddDays(today, -29);
    for (const char* name : {"from", "to"}) {
      // The comma operator sends the refusal and yields false in one statement; the caller then
      // has only to return.
      if (req.get_param_value_count(name) > 1) return Plain(res, 400, "repeated parameter"), false;
      if (!req.has_param(name)) {
        if (required) return Plain(res, 400, std::string("missing ") + name + "=YYYYMMDD"), false;
        continue;
      }
      int32_t day;
      if (!ParseDay(req.get_param_value(name), day)) return Plain(res, 400, std::string(name) + ": expected YYYYMMDD"), false;
      (std::string(name) == "from" ? from : to) = day;
    }
    if (from > to) return Plain(res, 400, "from is after to"), false;
    // 40 * 366 = 14640 days, counted in leap years so that any 40 calendar years fit. This bounds
    // what one request can make the database read.
    if (DaysBetween(from, to) > 40 * 366) return Plain(res, 400, "at most 40 years at once"), false;
    return true;
  }

  void ApiDays(const httplib::Request& req, httplib::Response& res) {
    TakeAcceptEncoding(req);
    res.set_header("Cache-Control", "no-store");
    // False leaves the cookie out: the API takes only the bearer token.
    if (!Authorised(req, false)) {
      // HTTP requires a 401 to name the scheme to use.
      res.set_header("WWW-Authenticate", "Bearer");
      return Plain(res, 401, "unauthorised");
    }
    int32_t from, to;
    if (!Range(req, res, true, from, to)) return;
    if (!_backend) return Plain(res, 503, "no storage");
    res.set_content(DaysJson(_backend->Read(from, to, false), from, to), "application/json");
  }

  void Dashboard(const httplib::Request& req, httplib::Response& res) {
    const std::string accept = TakeAcceptEncoding(req);
    res.set_header("Cache-Control", "no-store");
    // Set before the first return, so the sign-in form and the refusals carry these headers too.
    AddSecurity(res, true);
    if (!Authorised(req, true)) {
      res.status = _s.token.empty() ? 404 : 401;
      if (_s.token.empty()) return Plain(res, 404, "the dashboard is off: the server has no --token");
      // SignIn redirects here with "failed" after a wrong token, and the form is told so.
      res.set_content(SignInHtml(req.has_param("failed")), "text/html; charset=utf-8");
      return;
    }
    int32_t from, to;
    if (!Range(req, res, false, from, to)) return;
    if (!_backend) return Plain(res, 503, "no storage");
    const std::string html = DashboardHtml(_backend->Read(from, to, true), from, to, _today.Get(), _backend->Describe());
    if (accept.find("gzip") != std::string::npos) {
      res.set_header("Content-Encoding", "gzip");
      res.set_header("Vary", "Accept-Encoding");
      res.set_content(Gzip(html), "text/html; charset=utf-8");
    } else {
      res.set_content(html, "text/html; charset=utf-8");
    }
  }

  // Exchanges the token for the cookie. No session is kept on the server: Authorised compares the
  // cookie with the value derived from the token, so changing the token ends every sign-in.
  void SignIn(const httplib::Request& req, httplib::Response& res) {
    TakeAcceptEncoding(req);
    res.set_header("Cache-Control", "no-store");
    if (_s.token.empty()) return Plain(res, 404, "the dashboard is off");
    if (!req.has_param("token") || !SameSecret(req.get_param_value("token"), _s.token)) {
      spdlog::warn("dashboard: a failed sign-in from {}", req.remote_addr);
      // 303 makes the browser fetch the target with GET, so a reload does not post the form again.
      res.set_redirect("/dashboard?failed=1", 303);
      return;
    }
    // HttpOnly and SameSite=Strict: no script reads it and no other site sends it.
    res.set_header("Set-Cookie", "tintorix_dashboard=" + _cookie +
                                     "; Path=/; HttpOnly; SameSite=Strict; Max-Age=2592000");
    res.set_redirect("/dashboard", 303);
  }

  void SignOut(const httplib::Request& req, httplib::Response& res) {
    TakeAcceptEncoding(req);
    // Max-Age=0 makes the browser drop the cookie. The name and path must match those in SignIn,
    // or another cookie would be meant.
    res.set_header("Set-Cookie", "tintorix_dashboard=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    res.set_redirect("/dashboard", 303);
  }

  // The fallback for each GET no other route took. StaticFiles picks the encoding and the status;
  // this only carries its reply over to the response.
  void Page(const httplib::Request& req, httplib::Response& res) {
    const std::string accept = TakeAcceptEncoding(req);
    if (!_page) {
      AddSecurity(res, false);
      return Plain(res, 404, "no page: the server was started without --page");
    }
    StaticReply r = _page->Get(req.path, accept, req.get_header_value("If-None-Match"));
    AddSecurity(res, r.contentType.starts_with("text/html"));
    res.status = r.status;
    res.set_header("Cache-Control", r.cacheControl);
    if (!r.etag.empty()) res.set_header("ETag", r.etag);
    if (r.status == 200 && r.contentType != "image/png") res.set_header("Vary", "Accept-Encoding");
    if (!r.encoding.empty()) res.set_header("Content-Encoding", r.encoding);
    // A 304 has no body, but the ETag and Cache-Control set above still belong to it.
    if (r.status == 304) return;
    res.set_content(std::move(r.body), r.contentType);
  }

  // A reference, not a copy: the caller's settings must live as long as the App.
  const Settings& _s;
  Today _today;
  std::unique_ptr<RegionFile> _regions;
  std::unique_ptr<StaticFiles> _page;
  // Declared before the recorder, which is built on a reference to it; members are destroyed in
  // reverse order, so the recorder goes first.
  std::unique_ptr<Backend> _backend;
  std::unique_ptr<Recorder> _recorder;
  SessionCache _cache;
  std::string _cookie;
};

}  // namespace

std::string DefaultDatabaseUrl() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // Only an absolute path counts; a relative XDG_DATA_HOME is passed over, as the XDG rules ask.
  // HOME=/srv/t gives "sqlite:/srv/t/.local/share/tintorix-server/telemetry.db".
  if (xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
  else base = ".";
  return "sqlite:" + base + "/tintorix-server/telemetry.db";
}

int RunServer(const Settings& settings) {
  // SIGINT and SIGTERM end the server cleanly: the requests in hand are answered and stored.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Must come before any thread is started: threads inherit the mask, so the signals stay pending
  // for the waiter's sigwait instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // Writing to a connection the client has closed would otherwise end the process.
  signal(SIGPIPE, SIG_IGN);

  // Declared before the server, so it is destroyed after it; the routes hold pointers to it.
  App app(settings);
  httplib::Server svr;
  const int threads = settings.threads;
  // The server takes ownership of the pool this returns.
  svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  svr.set_tcp_nodelay(true);  // the reply goes in two writes: no waiting on the delayed ACK
  svr.set_keep_alive_max_count(100000);
  // An idle connection is let go after 5 s; a stop waits for the idle ones that long at most.
  svr.set_keep_alive_timeout(5);
  svr.set_read_timeout(10, 0);
  svr.set_payload_max_length(64 * 1024);
  app.Install(svr);

  int port = settings.port;
  // Port 0 lets the system choose a free port, and the line printed below shows which. Failures
  // return before the waiter exists, so there is no thread to join.
  if (port == 0) {
    port = svr.bind_to_any_port(settings.host);
    if (port <= 0) {
      std::cerr << "cannot listen on " << settings.host << "\n";
      return 1;
    }
  } else if (!svr.bind_to_port(settings.host, port)) {
    std::cerr << "cannot listen on " << settings.host << ":" << port << "\n";
    return 1;
  }
  // An IPv6 host needs brackets, or its colons would run into the port: "::1" becomes "[::1]".
  const std::string shown = settings.host.find(':') != std::string::npos ? "[" + settings.host + "]" : settings.host;
  std::cout << "listening on http://" << shown << ":" << port << std::endl;

  // The signal is received in an ordinary thread, where logging and stop() are allowed; a signal
  // handler could call neither.
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop, &sig);
    spdlog::info("stopping on signal {}", sig);
    svr.stop();
  });
  // Blocks until stop() and returns once the pool has finished its requests. Only then is the
  // recorder stopped, because requests in hand may still submit to it.
  svr.listen_after_bind();
  app.Stop();
  // The waiter is still in sigwait when the server stopped for another reason.
  pthread_kill(waiter.native_handle(), SIGTERM);
  // The thread uses `stop` and `svr` by reference, so it must end before they go; destroying a
  // std::thread that was not joined would also terminate the process.
  waiter.join();
  return 0;
}

}  // namespace tserver
