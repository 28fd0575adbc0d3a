// AdNetwork.h: a local interstitial ad network that answers on its own worker thread.
//
// It stands in for a mobile ad network SDK and offers the same operations: initialise, an
// interstitial object per unit identifier with loaded / failed-to-load / closed events, load
// with a request that carries extra key-value parameters, is-loaded, show and destroy.
//
// Threads: Initialize, CreateInterstitial, Load, IsLoaded, Show and Destroy are called on the
// main loop. Every event (and the initialisation callback) fires on the network's worker
// thread, after the configured latency; a handler must only hand work over to the main loop.
// Once Destroy has returned, no event of that object is delivered, except one whose handler the
// worker had already entered (handlers are not run under a lock, so that a handler that waits
// for the main loop's queue cannot deadlock with a main loop that destroys the object).
//
// Showing: the network does not draw. Show hands the ad to the presenter (set by the
// application, called on the main loop); when the player dismisses the ad the presenter calls
// InterstitialAd::Dismiss, and the closed event fires on the worker thread at once (closing
// is the player's act on the device, no network answer). Without a presenter an ad closes by
// itself after the latency.
//
// Without a worker (settings.worker = false, for a platform without threads to spare, such as
// a browser page) every event fires instead from PollFrame, on the main loop, once it is due.
//
// Lifetime: the network's destructor stops and joins the worker and drops pending events. It
// may outlive the runtime (it should: presenters unregister when they are destroyed); handlers
// must not reach objects that can die before it without a guard of their own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameService.h"

namespace platform {

// An ad request: extra key-value parameters for the network ("npa" = "1": non-personalised).
struct AdRequest {
  std::map<std::string, std::string> extras;
  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& AddExtra(std::string key, std::string value) {
    _request.extras[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequest Build() const { return _request; }

 private:
  AdRequest _request;
};

struct AdNetworkSettings {
  std::chrono::milliseconds latency{800};  // from a load (or a dismiss) to its event
  double fillRate = 1.0;                   // share of loads that deliver an ad, 0 to 1
  uint32_t seed = 1;                       // the fill draw is seeded, so runs repeat
  bool worker = true;                      // false: events fire from PollFrame instead
};

class AdNetwork;

// One interstitial ad object of a unit. Handlers are set before Load; each event fires at most
// once per load (loaded or failed) or per show (closed).
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  std::function<void()> onAdLoaded;
  std::function<void(const std::string& error)> onAdFailedToLoad;
  std::function<void()> onAdClosed;

  const std::string& unitId() const { return _unitId; }
  // Starts a load; answered later on the worker thread. A load while one is out, or on a
  // destroyed object, is ignored (logged).
  void Load(const AdRequest& request);
  bool IsLoaded() const;
  // Shows the loaded ad through the presenter; without a loaded ad it does nothing (logged).
  void Show();
  // Releases the object; its pending events are dropped.
  void Destroy();
  bool destroyed() const;

  // For the presenter: the request the shown ad was loaded with, and the player's dismissal.
  const AdRequest& shownRequest() const { return _shownRequest; }
  void Dismiss();

  InterstitialAd(AdNetwork& network, std::string unitId) : _network(network), _unitId(std::move(unitId)) {}

 private:
  void Close(bool now);  // reports closed at once, or after the latency

 public:

 private:
  friend class AdNetwork;
  enum class State { Idle, Loading, Loaded, Showing };
  AdNetwork& _network;
  std::string _unitId;
  mutable std::mutex _lock;  // guards the fields below against the worker
  State _state = State::Idle;
  bool _destroyed = false;
  AdRequest _loadedRequest;
  AdRequest _shownRequest;  // main loop only
};

// Presents a shown ad full-screen; called on the main loop.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void Present(const std::shared_ptr<InterstitialAd>& ad) = 0;
};

class AdNetwork final : public FrameService {
 public:
  explicit AdNetwork(AdNetworkSettings settings = {});
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The completion callback fires once on the worker thread; initialising twice is harmless.
  void Initialize(std::function<void()> onComplete);
  bool initialized() const;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);

  void SetPresenter(AdPresenter* presenter);  // main loop; nullptr removes it
  AdPresenter* presenter() const;
  void SetLatency(std::chrono::milliseconds latency);
  void SetFillRate(double fillRate);

  // Waits until the worker has nothing due or running, at most `timeout`; false on time-out.
  // Work scheduled later than the deadline counts as outstanding.
  bool WaitIdle(std::chrono::milliseconds timeout);
  // Requests seen so far, in order (for the card and for checks).
  std::vector<AdRequest> requests() const;
  // Without a worker: fires the events that are due. With one: nothing.
  void PollFrame() override;

 private:
  friend class InterstitialAd;
  using Clock = std::chrono::steady_clock;
  struct Task {
    Clock::time_point due;
    uint64_t order;
    std::function<void()> work;
    bool operator>(const Task& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  // Runs `work` on the worker thread after the latency, or after `delay`.
  void Post(std::function<void()> work);
  void Post(std::function<void()> work, std::chrono::milliseconds delay);
  bool DrawFill();
  void Run();
  // Runs the first task with the lock released around it.
  void RunFirst(std::unique_lock<std::mutex>& guard);

  mutable std::mutex _lock;  // guards everything below
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::priority_queue<Task, std::vector<Task>, std::greater<Task>> _tasks;
  uint64_t _nextOrder = 0;
  bool _running = false;  // a task is executing
  bool _stop = false;
  bool _initialized = false;
  AdNetworkSettings _settings;
  std::mt19937 _random;
  AdPresenter* _presenter = nullptr;
  std::vector<AdRequest> _requests;
  std::thread _worker;  // last: started once everything above exists
};

}  // namespace platform
