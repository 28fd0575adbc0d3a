// Runtime.cpp: scene loading, the frame step and deferred destruction.
#include "platform/Runtime.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace platform {

namespace {
// The one piece of state shared by all runtimes: a non-owning pointer that SetCurrent and
// CurrentRuntime write and Current() reads.
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime() : _sequences(_time) {}

Runtime::~Runtime() {
  // Scenes go in reverse load order; OnDestroy still sees the services of the start scene.
  _sequences.CancelAll();
  _sequences.Sweep();
  // Every scene is torn down before any is freed, so an OnDestroy can still reach objects of the
  // other scenes. The sweep afterwards drops sequences that the teardown cancelled.
  for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
    for (auto& r : (*it)->_roots) TearDown(*r);
  _sequences.Sweep();
  _tweens.KillAll();
  // These are raw pointers to components the scenes own, so the list is emptied before the scenes
  // go.
  _components.clear();
  while (!_scenes.empty()) _scenes.pop_back();
  // Destroying a runtime that is not the current one leaves the current one set.
  if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
  assert(g_current && "no platform::Runtime is current: the host (or a test) sets one");
  return *g_current;
}
bool Runtime::HasCurrent() { return g_current != nullptr; }
void Runtime::SetCurrent(Runtime* runtime) { g_current = runtime; }

// Scopes nest: with A current, a scope for B makes B current and puts A back at its end. They must
// therefore end in the reverse of the order they began.
CurrentRuntime::CurrentRuntime(Runtime& runtime) : _previous(g_current) { g_current = &runtime; }
CurrentRuntime::~CurrentRuntime() { g_current = _previous; }

// --- scenes ------------------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) { _builders[name] = std::move(builder); }

bool Runtime::HasSceneBuilder(const std::string& name) const { return _builders.count(name) > 0; }

Scene& Runtime::LoadStartScene(const std::string& name) {
  auto it = _builders.find(name);
  if (it == _builders.end()) throw std::invalid_argument("no scene named " + name);
  // Set before the builder runs, so that UnloadSceneAsync already refuses this name to code called
  // while the scene is built or woken.
  _startScene = name;
  _scenes.push_back(std::make_unique<Scene>(*this, name));
  Scene& scene = *_scenes.back();
  BeginBuild();
  try {
    // A builder that throws is logged and the scene stays loaded with whatever it had made;
    // EndBuild still runs and wakes those components.
    it->second(scene);
  } catch (const std::exception& e) {
    Log().error("building scene {}: {}", name, Abbreviate(e.what()));
  }
  EndBuild();
  return scene;
}

// An unknown name throws here, at the request, while a scene that is already loaded is noticed
// only when the request is processed.
std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
  if (!_builders.count(name)) throw std::invalid_argument("no scene named " + name);
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back({Pending::Load, name, op});
  return op;
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(const std::string& name) {
  if (name == _startScene) throw std::invalid_argument("the start scene is never unloaded");
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back({Pending::Unload, name, op});
  return op;
}

bool Runtime::IsSceneLoaded(std::string_view name) const { return GetScene(name) != nullptr; }

Scene* Runtime::GetScene(std::string_view name) const {
  for (auto& s : _scenes)
    if (s->name() == name) return s.get();
  return nullptr;
}

GameObject* Runtime::FindObject(std::string_view name) const {
  for (auto& s : _scenes)
    if (auto* o = s->FindObject(name)) return o;
  return nullptr;
}

// Without a scene prefix the newest scene wins, whereas FindObject lets the oldest win. With one,
// as in "Menu:Root/Child", only the scene "Menu" is searched, and the result is null when it is
// not loaded.
GameObject* Runtime::FindPath(std::string_view path) const {
  if (size_t colon = path.find(':'); colon != std::string_view::npos) {
    Scene* s = GetScene(path.substr(0, colon));
    return s ? s->FindPath(path.substr(colon + 1)) : nullptr;
  }
  for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)  // the newest scene first
    if (auto* o = (*it)->FindPath(path)) return o;
  return nullptr;
}

GameObject& Runtime::Instantiate(GameObject& parent, std::string name, const std::function<void(GameObject&)>& build) {
  BeginBuild();
  GameObject& o = parent.CreateChild(std::move(name));
  try {
    build(o);
  } catch (...) {
    // The build is closed on the failing path too: a depth left above zero would keep all later
    // components from waking.
    EndBuild();
    throw;
  }
  EndBuild();
  return o;
}

void Runtime::ProcessSceneRequests() {
  // The list is taken out first, so a request made by a builder, an Awake or an OnDestroy in this
  // loop waits for the next frame and does not disturb the iteration.
  auto pending = std::move(_pending);
  _pending.clear();
  for (auto& p : pending) {
    if (p.kind == Pending::Load) {
      if (GetScene(p.name)) {
        Log().warn("scene {} is already loaded", p.name);
      } else {
        _scenes.push_back(std::make_unique<Scene>(*this, p.name));
        Scene& scene = *_scenes.back();
        BeginBuild();
        try {
          _builders.at(p.name)(scene);
        } catch (const std::exception& e) {
          Log().error("building scene {}: {}", p.name, Abbreviate(e.what()));
        }
        EndBuild();
      }
    } else {
      auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s->name() == p.name; });
      if (it != _scenes.end()) {
        for (auto& r : (*it)->_roots) TearDown(*r);
        CompactComponents();
        _sequences.Sweep();
        _scenes.erase(it);
      }
    }
    // Done means processed, not succeeded: it is also set when the scene was already loaded, its
    // builder threw, or there was no such scene to unload.
    p.op->isDone = true;
  }
}

// --- components --------------------------------------------------------------------------

void Runtime::Register(Component* c) {
  c->_order = ++_lastComponentOrder;
  _components.push_back(c);
  if (inBuild())
    _toWake.push_back(c);
  else
    WakeComponent(*c);
}

// Only the outermost build wakes anything: an Instantiate inside a scene builder takes the depth
// from 2 to 1 and returns, and the scene's own EndBuild reaches 0. The queue is moved out before
// waking, because an Awake may build more objects and fill it again.
void Runtime::EndBuild() {
  if (--_buildDepth > 0) return;
  while (!_toWake.empty()) {
    auto wake = std::move(_toWake);
    _toWake.clear();
    for (Component* c : wake)
      if (!c->_destroyRequested) WakeComponent(*c);
  }
}

// Awake runs even on an inactive component; OnEnable waits until it is active. The flag is set
// first, so an Awake that switches its object on or off already goes through OnActiveChanged, and
// _enabledNotified then prevents a second OnEnable.
void Runtime::WakeComponent(Component& c) {
  c._awoken = true;
  RunGuarded("Awake", c, &Component::Awake);
  if (c.isActiveAndEnabled() && !c._enabledNotified) {
    c._enabledNotified = true;
    RunGuarded("OnEnable", c, &Component::OnEnable);
  }
}

// Keeps OnEnable and OnDisable strictly alternating: _enabledNotified records which came last, so
// a repeated change to the same state calls nothing.
void Runtime::OnActiveChanged(Component& c, bool objectActive) {
  if (!c._awoken || c._destroyRequested) return;
  bool active = objectActive && c._enabled;
  if (active && !c._enabledNotified) {
    c._enabledNotified = true;
    RunGuarded("OnEnable", c, &Component::OnEnable);
  } else if (!active && c._enabledNotified) {
    c._enabledNotified = false;
    RunGuarded("OnDisable", c, &Component::OnDisable);
  }
  // A deactivated object's sequences end; a merely disabled component keeps its own.
  if (!objectActive) _sequences.CancelOwner(&c);
}

// One component's exception is logged and the frame goes on. Callers set their flags before the
// call, so a Start that throws is not run again. Only std::exception is caught here.
void Runtime::RunGuarded(const char* what, Component& c, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log().error("{} on {}: {}", what, c._gameObject->Path(), Abbreviate(e.what()));
  }
}

void Runtime::RunUpdates() {
  // The count is fixed for both passes: a component created by a Start or Update lies beyond it
  // and gets its own Start next frame. Indices are used because such a creation may reallocate the
  // vector.
  const size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (!c->_started && c->_awoken && c->isActiveAndEnabled()) {
      c->_started = true;
      RunGuarded("Start", *c, &Component::Start);
    }
  }
  // A second pass, so every Start of this frame has run before the first Update. Activity is asked
  // again at each turn, since an earlier component may have switched this one off.
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (c->_started && c->isActiveAndEnabled()) RunGuarded("Update", *c, &Component::Update);
  }
}

// --- destruction -------------------------------------------------------------------------

void Runtime::RequestDestroy(GameObject& o) {
  // An object is queued once at most; a second entry would point at freed memory after the first
  // was handled.
  if (o._destroyRequested) return;
  o._destroyRequested = true;
  _destroyObjects.push_back(&o);
}

// Runs the end-of-life callbacks of a subtree without freeing it, children before their parent. On
// each object all OnDisable calls come before the first OnDestroy, and a component that never woke
// gets no OnDestroy.
void Runtime::TearDown(GameObject& o) {
  for (auto& ch : o._children) TearDown(*ch);
  for (auto& c : o._components) {
    if (c->_enabledNotified) {
      c->_enabledNotified = false;
      RunGuarded("OnDisable", *c, &Component::OnDisable);
    }
  }
  for (auto& c : o._components) {
    _sequences.CancelOwner(c.get());
    if (c->_awoken) RunGuarded("OnDestroy", *c, &Component::OnDestroy);
    c->_destroyRequested = true;
  }
  o._destroyRequested = true;
  _tweens.KillLinked(o.id());
  // Nothing may still point at objects of this subtree in the pending list.
  for (auto& p : _destroyObjects)
    if (p == &o) p = nullptr;
  for (auto& p : _toWake)
    if (p && p->_gameObject == &o) p = nullptr;
  std::erase(_toWake, nullptr);
  _componentsDirty = true;
}

// The order matters: callbacks first, then the component list and the sequences let go of the
// subtree, and only then does erasing the owning pointer free it.
void Runtime::DestroyNow(GameObject& o) {
  TearDown(o);
  CompactComponents();
  _sequences.Sweep();
  auto& siblings = o._parent ? o._parent->_children : o._scene->_roots;
  std::erase_if(siblings, [&](auto& p) { return p.get() == &o; });
}

void Runtime::FinishDestroys() {
  // Repeats until nothing is queued, because an OnDestroy may request further destruction; those
  // objects still go in this frame.
  while (!_destroyObjects.empty()) {
    auto objs = std::move(_destroyObjects);
    _destroyObjects.clear();
    for (size_t i = 0; i < objs.size(); ++i) {
      GameObject* o = objs[i];
      if (!o) continue;
      // Null out descendants queued in this batch before the subtree goes.
      for (size_t j = i + 1; j < objs.size(); ++j)
        for (GameObject* p = objs[j]; p; p = p->_parent)
          if (p == o) {
            objs[j] = nullptr;
            break;
          }
      DestroyNow(*o);
    }
  }
}

void Runtime::CompactComponents() {
  if (!_componentsDirty) return;
  std::erase_if(_components, [](Component* c) { return c->_destroyRequested; });
  _componentsDirty = false;
}

void Runtime::AddFrameService(FrameService* service) {
  if (std::find(_frameServices.begin(), _frameServices.end(), service) == _frameServices.end())
    _frameServices.push_back(service);
}

void Runtime::RemoveFrameService(FrameService* service) { std::erase(_frameServices, service); }

// --- the frame ---------------------------------------------------------------------------

double Runtime::SecondsUntilScheduled() const {
  if (_tweens.ActiveCount() > 0 || !_pending.empty() || _input.HasQueuedEvents() || _input.pointerHeld() ||
      _input.backHeld())
    return 0;
  // The scheduler answers in game seconds, the host sleeps in real ones: a wait of 3 game seconds
  // at a time scale of 0.5 is 6 real seconds away.
  const double game = _sequences.SecondsUntilDue(_time.time);
  if (game <= 0) return 0;
  if (_time.timeScale <= 0) return std::numeric_limits<double>::infinity();  // game time stands still
  return game / _time.timeScale;
}

void Runtime::Step(float deltaSeconds) {
  _time.frameCount++;
  // Forgotten every frame, so a component has to announce its next change again in each one.
  _pictureChangesIn = std::numeric_limits<double>::infinity();
  _time.unscaledDeltaTime = deltaSeconds;
  _time.unscaledTime += deltaSeconds;
  // Real time goes on through a stall or a suspension, which capped steps under-count.
  if (const auto* monotonic = TryService<MonotonicClock>())
    _time.realtimeSinceStartup = monotonic->Seconds();
  else
    _time.realtimeSinceStartup += deltaSeconds;
  // Game time is the scaled delta: a step of 0.02 s at a time scale of 0.5 advances it by 0.01 s,
  // and a scale of 0 stops it while the unscaled clocks go on.
  _time.deltaTime = deltaSeconds * _time.timeScale;
  _time.time += _time.deltaTime;
  if (auto* clock = TryService<ManualDeviceClock>()) clock->Advance(deltaSeconds);

  // Tweens made from here on belong to this frame and start counting in the next.
  _tweens.SetFrame(_time.frameCount);
  // Iterated by index, as a callback run by PollFrame may add a service and reallocate the vector.
  for (size_t i = 0; i < _frameServices.size(); ++i) _frameServices[i]->PollFrame();
  if (auto* prefs = TryService<Prefs>()) prefs->RetryIfDue(deltaSeconds);
  ProcessSceneRequests();
  _input.BeginFrame();
  RunUpdates();
  _tweens.Advance(_time.deltaTime, _time.frameCount);
  _sequences.ResumeDue(_time.time, _time.frameCount);
  // Destruction comes after updates, tweens and sequences, so pointers to objects destroyed by
  // them stay valid until here, and before rendering, so the sink no longer finds those objects.
  FinishDestroys();
  _sequences.Sweep();
  if (_sink) _sink->RenderFrame(*this);
}

}  // namespace platform
