// AdNetwork.cpp: the worker thread, the fill draw and the interstitial object's states.
#include "platform/AdNetwork.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform {

// --- InterstitialAd ---------------------------------------------------------------------

void InterstitialAd::Load(const AdRequest& request) {
  {
    // The state check and the change to Loading share one lock, so a second Load is refused before
    // it reaches the queue. A Loaded object may load again: IsLoaded then turns false, and a
    // failed draw leaves it Idle without the earlier ad.
    std::lock_guard guard(_lock);
    if (_destroyed || _state == State::Loading || _state == State::Showing) {
      Log().warn("ad network: load on unit {} ignored (object busy or destroyed)", _unitId);
      return;
    }
    _state = State::Loading;
  }
  {
    // The object's own lock is already released here; the two locks are never held together, which
    // leaves no lock order to get wrong.
    std::lock_guard guard(_network._lock);
    _network._requests.push_back(request);
  }
  // The task owns a reference, so the object outlives its pending answer even if the caller drops
  // it. This requires the object to be held by a shared_ptr, as CreateInterstitial arranges.
  auto self = shared_from_this();
  _network.Post([self, request] {
    const bool filled = self->_network.DrawFill();
    std::function<void()> loaded;
    std::function<void(const std::string&)> failed;
    {
      std::lock_guard guard(self->_lock);
      // Destroy may have run during the latency; the load then ends without an event.
      if (self->_destroyed || self->_state != State::Loading) return;
      if (filled) {
        self->_state = State::Loaded;
        self->_loadedRequest = request;
        // The handler is copied under the lock but called after it is released, because a handler
        // that calls IsLoaded or Load would otherwise block on this non-recursive mutex.
        loaded = self->onAdLoaded;
      } else {
        self->_state = State::Idle;
        failed = self->onAdFailedToLoad;
      }
    }
    if (loaded) loaded();
    if (failed) failed("no fill");
  });
}

bool InterstitialAd::IsLoaded() const {
  std::lock_guard guard(_lock);
  return !_destroyed && _state == State::Loaded;
}

void InterstitialAd::Show() {
  {
    std::lock_guard guard(_lock);
    if (_destroyed || _state != State::Loaded) {
      Log().warn("ad network: show on unit {} without a loaded ad", _unitId);
      return;
    }
    _state = State::Showing;
    // A separate copy keeps shownRequest stable for the presenter when a later load overwrites
    // _loadedRequest.
    _shownRequest = _loadedRequest;
  }
  if (AdPresenter* presenter = _network.presenter()) {
    presenter->Present(shared_from_this());
  } else {
    Close(false);  // nobody to draw it: it closes by itself after the latency
  }
}

void InterstitialAd::Dismiss() { Close(true); }

void InterstitialAd::Close(bool now) {
  {
    std::lock_guard guard(_lock);
    if (_state != State::Showing) return;  // a second tap on the close button
    // The object is Idle before the closed event fires, so a new Load is accepted from this
    // moment.
    _state = State::Idle;
  }
  auto self = shared_from_this();
  auto report = [self] {
    std::function<void()> closed;
    {
      std::lock_guard guard(self->_lock);
      if (self->_destroyed) return;
      closed = self->onAdClosed;
    }
    if (closed) closed();
  };
  // Even with no delay the report goes through the queue, so onAdClosed never runs inside Dismiss
  // itself.
  if (now)
    _network.Post(std::move(report), std::chrono::milliseconds{0});
  else
    _network.Post(std::move(report));
}

void InterstitialAd::Destroy() {
  std::lock_guard guard(_lock);
  // Queued tasks are not removed; each finds this flag when it runs and returns without calling a
  // handler.
  _destroyed = true;
}

bool InterstitialAd::destroyed() const {
  std::lock_guard guard(_lock);
  return _destroyed;
}

// --- AdNetwork --------------------------------------------------------------------------

AdNetwork::AdNetwork(AdNetworkSettings settings) : _settings(settings), _random(settings.seed) {
  _settings.fillRate = std::clamp(_settings.fillRate, 0.0, 1.0);
  if (_settings.worker) _worker = std::thread([this] { Run(); });
}

AdNetwork::~AdNetwork() {
  {
    std::lock_guard guard(_lock);
    // Setting the flag under the lock prevents the worker from checking it, missing the
    // notification and then sleeping through the join.
    _stop = true;
  }
  _wake.notify_all();
  if (_worker.joinable()) _worker.join();
}

void AdNetwork::Initialize(std::function<void()> onComplete) {
  {
    std::lock_guard guard(_lock);
    _initialized = true;
  }
  Post([done = std::move(onComplete)] {
    if (done) done();
  });
}

bool AdNetwork::initialized() const {
  std::lock_guard guard(_lock);
  return _initialized;
}

std::shared_ptr<InterstitialAd> AdNetwork::CreateInterstitial(const std::string& unitId) {
  return std::make_shared<InterstitialAd>(*this, unitId);
}

void AdNetwork::SetPresenter(AdPresenter* presenter) {
  std::lock_guard guard(_lock);
  _presenter = presenter;
}

AdPresenter* AdNetwork::presenter() const {
  std::lock_guard guard(_lock);
  return _presenter;
}

void AdNetwork::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard guard(_lock);
  // Tasks already queued keep their due time; only later posts use the new latency.
  _settings.latency = std::max(latency, std::chrono::milliseconds{0});
}

void AdNetwork::SetFillRate(double fillRate) {
  std::lock_guard guard(_lock);
  _settings.fillRate = std::clamp(fillRate, 0.0, 1.0);
}

std::vector<AdRequest> AdNetwork::requests() const {
  std::lock_guard guard(_lock);
  return _requests;
}

bool AdNetwork::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock guard(_lock);
  if (!_settings.worker) return _tasks.empty() && !_running;  // nobody else would empty it
  return _idle.wait_for(guard, timeout, [this] { return _tasks.empty() && !_running; });
}

void AdNetwork::Post(std::function<void()> work) {
  std::chrono::milliseconds latency;
  {
    std::lock_guard guard(_lock);
    latency = _settings.latency;
  }
  Post(std::move(work), latency);
}

void AdNetwork::Post(std::function<void()> work, std::chrono::milliseconds delay) {
  {
    std::lock_guard guard(_lock);
    // Equal due times run in posting order. A task posted at 0 ms with 800 ms delay is due at 800;
    // one posted at 100 ms with no delay is due at 100 and overtakes it.
    _tasks.push(Task{Clock::now() + delay, _nextOrder++, std::move(work)});
  }
  _wake.notify_all();
}

bool AdNetwork::DrawFill() {
  std::lock_guard guard(_lock);
  // At the two extremes no random number is consumed. In between, a rate of 0.25 fills on a draw
  // of 0.2 and fails on 0.3.
  if (_settings.fillRate >= 1.0) return true;
  if (_settings.fillRate <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _settings.fillRate;
}

void AdNetwork::Run() {
  std::unique_lock guard(_lock);
  for (;;) {
    if (_stop) return;  // pending events die with the network
    if (_tasks.empty()) {
      _idle.notify_all();
      _wake.wait(guard);
      continue;
    }
    // The due time is copied because the wait releases the lock, and a push meanwhile may
    // rearrange the queue. An earlier task wakes the loop, which then looks at the top again.
    auto due = _tasks.top().due;
    if (Clock::now() < due) {
      _wake.wait_until(guard, due);
      continue;
    }
    RunFirst(guard);
    if (_tasks.empty()) _idle.notify_all();
  }
}

void AdNetwork::PollFrame() {
  if (_settings.worker) return;
  std::unique_lock guard(_lock);
  while (!_stop && !_tasks.empty() && Clock::now() >= _tasks.top().due) RunFirst(guard);
}

void AdNetwork::RunFirst(std::unique_lock<std::mutex>& guard) {
  // Only the work is moved out of the const top; due and order stay intact, so pop still compares
  // valid keys.
  auto work = std::move(const_cast<Task&>(_tasks.top()).work);
  _tasks.pop();
  // The queue may be empty while the task runs, so this flag is what keeps WaitIdle from reporting
  // idle too early.
  _running = true;
  guard.unlock();
  try {
    work();
  } catch (const std::exception& e) {
    Log().error("ad network: event handler failed: {}", e.what());
  }
  guard.lock();
  _running = false;
}

}  // namespace platform
