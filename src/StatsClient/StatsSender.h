// StatsSender.h: the client of the maker's statistics server: sessions, events and pings.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StatsClient/StatsData.h"
#include "StatsClient/StatsEvent.h"
#include "platform/Component.h"
#include "platform/Time.h"

namespace StatsClient {

// Fire and forget: callers queue events and never learn what became of them. Requests go out
// over the platform's HttpClient service; any failed reply switches telemetry off for the rest
// of the run, and every request gives up after requestTimeoutSeconds. Sits on the start-scene
// object "StatsSender"; the application root calls Init with the resolved
// platform::BuildSettings::TelemetryUrl. The 60 s ping and 600 s restart are measured on the
// DeviceClock service (UTC).
class StatsSender : public platform::Component {
 public:
  static constexpr const char* kObjectName = "StatsSender";
  static StatsSender* Get();

  // A server that never answers would otherwise hold the session start or a batch for ever;
  // a request that runs out of time counts as a failed reply.
  float requestTimeoutSeconds = 30;

  // `url`: the server's base URL (scheme and host, no trailing slash); empty: telemetry off.
  // `game`: the identifier sent with every session start.
  void Init(const std::string& url, const std::string& game);
  void Event(const std::string& name);
  void Event(const std::string& name, const StatsParams& parameters);
  // The player is active: a ping goes out next frame if more than 60 s have been quiet.
  void Playing();

  double GetSecondsSinceLastCommunication() const;
  int GetSessionNumber() const;
  bool IsDisabled() const { return _disabled; }
  bool IsStarted() const { return _started; }
  size_t QueuedEventCount() const { return _events.size(); }
  // Events waiting to be sent, oldest first.
  const std::vector<StatsEvent>& QueuedEvents() const { return _events; }
  // The last events the game reported, sent or not (telemetry may be off): for diagnostics
  // and tests. Bounded, so a run without a server keeps no growing backlog.
  const std::deque<StatsEvent>& RecentEvents() const { return _recent; }
  static constexpr size_t kRecentEvents = 64;

 protected:
  void Awake() override;
  void Update() override;

 private:
  platform::Sequence InitAndStartSessionSequence();
  platform::Sequence StartSessionSequence();
  platform::Sequence SendEventsSequence(std::vector<StatsEvent> events);
  platform::Sequence SendEventSequence(StatsEvent statsEvent);
  platform::Sequence SendPlayingSequence();
  // GET `path` (with `query` when not empty); `reply` is the body, or nothing when no reply came.
  platform::Sequence Request(std::string path, StatsParams query, std::optional<std::string>& reply);
  void RestartSessionIfNeeded();
  void Disable(const char* why);
  platform::UtcTime Now() const;

  std::string _url;
  std::string _game;
  std::string _key;        // session key of the last successful init
  std::string _todayDate;  // server date of the last successful init
  bool _shouldStart = false;
  bool _starting = false;
  bool _started = false;
  bool _disabled = false;
  std::unique_ptr<StatsData> _statsData;  // created by Init
  std::vector<StatsEvent> _events;  // oldest first
  std::deque<StatsEvent> _recent;   // oldest first, at most kRecentEvents
  bool _sendingEvents = false;
  bool _sendPlaying = false;
  platform::UtcTime _lastCommunicationTime{};  // last start, event or playing request
};

}  // namespace StatsClient
