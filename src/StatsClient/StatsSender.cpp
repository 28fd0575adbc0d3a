// StatsSender.cpp: the session start, the event batches and the keep-alive ping.
#include "StatsClient/StatsSender.h"

#include <algorithm>
#include <chrono>

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/QueryEscape.h"
#include "platform/Runtime.h"

namespace StatsClient {

using platform::Sequence;
using platform::WaitUntil;

namespace {

// Both limits are compared with a strict "greater than": exactly 60 s of silence asks for no ping,
// and exactly 600 s for no new session.
constexpr double kPingAfterSeconds = 60;
constexpr double kRestartAfterSeconds = 600;
// Both lengths count characters, not bytes; the init reply is the key followed directly by the
// date, with no separator.
constexpr size_t kKeyLength = 6;
constexpr size_t kDateLength = 8;

// Names and values are escaped one by one, so the '=' and '&' added here stay the only separators:
// {n, a}, {p1, b} gives "n=a&p1=b".
std::string BuildQuery(const StatsParams& pairs) {
  std::string q;
  for (const auto& [name, value] : pairs) {
    if (!q.empty()) q += '&';
    q += platform::EscapeQuery(name);
    q += '=';
    q += platform::EscapeQuery(value);
  }
  return q;
}

// Offsets of the characters (code points) of valid UTF-8 text, plus its end.
std::vector<size_t> CharacterOffsets(const std::string& text) {
  std::vector<size_t> offsets;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. For "aé" (bytes 61 C3 A9) the
  // offsets are 0 and 1, then the end, 3.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  offsets.push_back(text.size());
  return offsets;
}

}  // namespace

StatsSender* StatsSender::Get() { return platform::Runtime::Current().FindComponent<StatsSender>(kObjectName); }

// Quiet time is measured from here until the first request, not from the field's default value.
void StatsSender::Awake() { _lastCommunicationTime = Now(); }

void StatsSender::Init(const std::string& url, const std::string& game) {
  _url = url;
  _game = game;
  // The counters are opened before the URL is checked, so GetSessionNumber can read them even when
  // telemetry is off for want of a URL.
  if (auto* prefs = runtime().TryService<platform::Prefs>())
    _statsData = std::make_unique<StatsData>(*prefs);
  if (_url.empty()) {
    Disable("no server URL is set");
    return;
  }
  if (!_statsData) {
    Disable("no stored-preferences store");
    return;
  }
  _shouldStart = true;
}

void StatsSender::Event(const std::string& name) { Event(name, {}); }

void StatsSender::Event(const std::string& name, const StatsParams& parameters) {
  // Runs before the event is queued: after a long silence the event waits in the queue until the
  // new session is acknowledged.
  RestartSessionIfNeeded();
  StatsEvent e{name, {}};
  for (const auto& param : parameters) {
    // clang 14 (the fuzz build) cannot capture a structured binding.
    const auto& [key, value] = param;
    auto same = std::find_if(e.Params.begin(), e.Params.end(), [&param](auto& p) { return p.first == param.first; });
    if (same != e.Params.end())
      same->second = value;  // a dictionary: the later value wins, in the first place
    else
      e.Params.emplace_back(key, value);
  }
  // Recorded before the disabled check, so the recent list also shows events that are never sent.
  _recent.push_back(e);
  if (_recent.size() > kRecentEvents) _recent.pop_front();
  if (_disabled) return;  // nothing would ever send it
  _events.push_back(std::move(e));
}

void StatsSender::Playing() {
  RestartSessionIfNeeded();
  if (GetSecondsSinceLastCommunication() > kPingAfterSeconds) _sendPlaying = true;
}

double StatsSender::GetSecondsSinceLastCommunication() const {
  return std::chrono::duration<double>(Now() - _lastCommunicationTime).count();
}

int StatsSender::GetSessionNumber() const { return _statsData ? _statsData->GetSessionNumber() : 0; }

void StatsSender::Update() {
  if (_disabled) return;
  // _shouldStart stays set until the start request is answered; _starting keeps the frames in
  // between from launching a second start.
  if (_shouldStart && !_starting) {
    _starting = true;
    StartSequence(InitAndStartSessionSequence());
  }
  if (!_started) return;
  if (!_events.empty() && !_sendingEvents) {
    _sendingEvents = true;
    std::vector<StatsEvent> batch = std::move(_events);
    // A moved-from vector has no specified content, so it is emptied explicitly. Events reported
    // while this batch is in flight gather here for the next one.
    _events.clear();
    StartSequence(SendEventsSequence(std::move(batch)));
  }
  if (_sendPlaying) StartSequence(SendPlayingSequence());
}

void StatsSender::RestartSessionIfNeeded() {
  // Only flags change here: clearing _started holds back batches and pings, and Update launches
  // the new session.
  if (GetSecondsSinceLastCommunication() > kRestartAfterSeconds) {
    _started = false;
    _shouldStart = true;
  }
}

void StatsSender::Disable(const char* why) {
  // Only the first reason is logged; later failures in the same run find the flag set.
  if (!_disabled) platform::Log().debug("telemetry off for this run: {}", why);
  _disabled = true;
  _events.clear();
}

platform::UtcTime StatsSender::Now() const {
  if (auto* clock = runtime().TryService<platform::DeviceClock>()) return clock->NowUtc();
  static const platform::SystemDeviceClock system;
  return system.NowUtc();
}

// --- sequences ---------------------------------------------------------------------------

Sequence StatsSender::InitAndStartSessionSequence() {
  _sendPlaying = false;
  std::optional<std::string> reply;
  co_await Request("init", StatsParams{}, reply);
  const auto chars = reply ? CharacterOffsets(*reply) : std::vector<size_t>{};
  // The offsets include the end of the text, hence the + 1: a reply of 6 + 8 = 14 characters gives
  // 15 offsets.
  if (!reply || chars.size() != kKeyLength + kDateLength + 1) {
    Disable(reply ? "init reply of the wrong length" : "no reply to init");
    co_return;  // _shouldStart and _starting stay set: nothing is retried in this run
  }
  _key = reply->substr(0, chars[kKeyLength]);
  _todayDate = reply->substr(chars[kKeyLength]);
  // Must come before the start request, which sends the first-session date stored here.
  _statsData->Init(_todayDate);
  co_await StartSessionSequence();
}

Sequence StatsSender::StartSessionSequence() {
  // Counting comes first so that the request includes this session: with 4 stored, "sn" is sent as
  // 5.
  _statsData->UpdateSessions(_todayDate);
  StatsParams query{{"sk", _key},
                    {"gn", _game},
                    {"ft", _statsData->GetFirstTime()},
                    {"sn", std::to_string(_statsData->GetSessionNumber())},
                    {"snd", std::to_string(_statsData->GetSessionNumberToday())}};
  _lastCommunicationTime = Now();
  std::optional<std::string> reply;
  co_await Request("start", std::move(query), reply);
  // An empty optional never equals "ok", so a missing reply takes the failure branch like a wrong
  // one.
  if (reply == "ok")
    _started = true;
  else
    Disable("start not acknowledged");
  _shouldStart = false;
  _starting = false;
}

Sequence StatsSender::SendEventsSequence(std::vector<StatsEvent> events) {
  _sendPlaying = false;
  // One request in flight at a time keeps the server's order the queue's order. A failure
  // disables later batches; this one runs to its end.
  for (StatsEvent& e : events) co_await SendEventSequence(std::move(e));
  _sendingEvents = false;
}

Sequence StatsSender::SendEventSequence(StatsEvent statsEvent) {
  StatsParams query{{"sk", _key}, {"n", statsEvent.Name}};
  int i = 0;
  // Parameters are numbered from 1, name and value apart: a=1, b=2 becomes p1=a, pv1=1, p2=b,
  // pv2=2.
  for (auto& [name, value] : statsEvent.Params) {
    const std::string n = std::to_string(++i);
    query.emplace_back("p" + n, name);
    query.emplace_back("pv" + n, value);
  }
  _lastCommunicationTime = Now();
  std::optional<std::string> reply;
  co_await Request("event", std::move(query), reply);
  if (reply != "ok") Disable("event not acknowledged");
}

Sequence StatsSender::SendPlayingSequence() {
  _sendPlaying = false;
  _lastCommunicationTime = Now();
  StatsParams query;
  query.emplace_back("sk", _key);
  std::optional<std::string> reply;
  co_await Request("playing", std::move(query), reply);
  if (reply != "ok") Disable("ping not acknowledged");
}

// The path and query are taken by value so that they live in the coroutine across the wait;
// `reply` is a reference, so the caller's variable must outlive this sequence.
Sequence StatsSender::Request(std::string path, StatsParams query, std::optional<std::string>& reply) {
  reply.reset();
  auto* http = runtime().TryService<platform::HttpClient>();
  // Leaves `reply` empty, which each caller treats as a failed request and answers by switching
  // telemetry off.
  if (!http) co_return;
  std::string url = _url + "/" + path;
  if (!query.empty()) url += "?" + BuildQuery(query);
  // This shared pointer is held until the end of the sequence, keeping alive the request that the
  // predicate's plain pointer looks at.
  const std::shared_ptr<const platform::HttpRequest> request = http->Get(url, requestTimeoutSeconds);
  // A named awaitable whose predicate holds only a plain pointer: g++ 12 may destroy a
  // temporary awaitable twice, which is harmless only for trivially copyable captures.
  const platform::HttpRequest* pending = request.get();
  WaitUntil answered{[pending] { return pending->Done; }};
  co_await answered;
  if (request->Succeeded()) reply = request->Text;
}

}  // namespace StatsClient
