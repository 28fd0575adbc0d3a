// Runtime.h: the engine stand-in: scenes, the frame loop, clocks, input, tweens, sequences
// and the platform facilities.
//
// The frame, in one fixed order (Runtime::Step):
//   1. clocks advance by the frame's delta (real time from the MonotonicClock service, if any)
//   2. frame services poll (AddFrameService), in the order they were added: network
//      completions and their callbacks happen here, on the main thread; a failed write of the
//      stored preferences is tried again once due
//   3. scene loads and unloads requested earlier complete (a load wakes all its objects)
//   4. input: queued pointer and back-key events are applied
//   5. Start of components that are active and not started, then Update of every active
//      component, both in creation order
//   6. tweens advance
//   7. sequences resume (those whose wait has come), in the order they were started
//   8. objects and components destroyed during the frame are removed (OnDestroy)
//   9. render, through the backend's frame sink
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/FrameService.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/Sequence.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace platform {

// The state of an asynchronous scene load or unload.
struct AsyncOperation {
  bool isDone = false;
};

// Screen facts the game adapts to.
struct ColorMap;

struct Screen {
  int width = 720;   // pixels
  int height = 1280;
  float dpi = 0;     // 0: not reported
  Rect safeArea{0, 0, 720, 1280};  // pixels, origin bottom-left
  float textScale = 1;  // the player's text size: labels grow by it where their boxes leave room
  bool reducedMotion = false;  // the player's motion: slides and grows cut to their end
  const ColorMap* colorMap = nullptr;  // the theme's recolouring when drawn; none: as designed
  float pixelRatio = 1;      // pixels per point (a page's CSS pixel); 1 where not known
  bool touchScreen = false;  // a finger is the primary pointer: a phone or a tablet
};

// Draws one frame of the loaded scenes; set by the backend.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void RenderFrame(Runtime& runtime) = 0;
};

class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Time& clock) : _clock(clock) {}
  SequenceHandle Start(Component* owner, Sequence sequence);
  void ResumeDue(double time, uint64_t frame);
  // Game seconds from `time` until a timed wait is due: 0 with a sequence waiting for the next
  // frame, infinity with none waiting on time. Waits on a condition do not count.
  double SecondsUntilDue(double time) const;
  void CancelOwner(const Component* owner);
  void Sweep();  // frees finished and cancelled sequences that are not running
  size_t Count() const { return _sequences.size(); }
  void CancelAll();

 private:
  void Finish(detail::SequenceState& s);
  const Time& _clock;  // the waits of every sequence count on it
  std::vector<std::shared_ptr<detail::SequenceState>> _sequences;
  int _depth = 0;  // sequences currently on the stack
};

class Runtime {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The one runtime made current (SetCurrent, or a CurrentRuntime scope), the way a single
  // context is set: creating a runtime does not make it current. The static lookups (the
  // shared components' Get(), Camera::Main, the text metrics) go through it. Current()
  // asserts that one is set; a runtime that is destroyed while current unsets itself.
  static Runtime& Current();
  static bool HasCurrent();
  static void SetCurrent(Runtime* runtime);

  // --- scenes
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasSceneBuilder(const std::string& name) const;
  // Builds and wakes the start scene at once; it is never unloaded.
  Scene& LoadStartScene(const std::string& name);
  // Additive, asynchronous: done in the load phase of the next frame.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  bool IsSceneLoaded(std::string_view name) const;
  Scene* GetScene(std::string_view name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return _scenes; }

  // First object with this name among the loaded scenes, in load order (inactive included).
  GameObject* FindObject(std::string_view name) const;
  // An object by its path, "Scene:Root/Child" or "Root/Child" searched in every scene.
  GameObject* FindPath(std::string_view path) const;
  // The component of type T on the object with this name, or nullptr.
  template <class T>
  T* FindComponent(std::string_view objectName) const {
    GameObject* o = FindObject(objectName);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // Builds an object from a template (a function) under `parent`; its components wake
  // when the template has run.
  GameObject& Instantiate(GameObject& parent, std::string name, const std::function<void(GameObject&)>& build);

  // --- the frame
  void Step(float deltaSeconds);
  Time& time() { return _time; }
  const Time& time() const { return _time; }
  Input& input() { return _input; }
  Tweens& tweens() { return _tweens; }
  SequenceScheduler& sequences() { return _sequences; }
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }
  void SetFrameSink(FrameSink* sink) { _sink = sink; }
  // Reports whether something requested the end of the run (quit command, window closed).
  bool quitRequested() const { return _quit; }
  // For a host that sleeps while the screen stands still: real seconds until the runtime next
  // has something scheduled. 0 while anything moves or must run next frame (a tween, a
  // sequence waiting a frame, a scene to load, input queued or a pointer or key held); the
  // nearest timed wait otherwise; infinity when nothing is scheduled. Conditions that
  // sequences wait on are polled only when the host steps.
  double SecondsUntilScheduled() const;
  // A picture that changes by itself at a moment known in advance (a clock that shows whole
  // seconds) without being in motion: its component says in every frame how many real seconds
  // off the change is, and a resting host wakes for it. The soonest said in the last frame;
  // infinity when none was.
  void PictureChangesIn(double seconds) { _pictureChangesIn = std::min(_pictureChangesIn, std::max(0.0, seconds)); }
  double SecondsUntilPictureChanges() const { return _pictureChangesIn; }
  void RequestQuit() { _quit = true; }

  // --- facilities, each under its own type (Services.h): the host sets them once.
  template <class T>
  void SetService(T* service) {
    _services.*ServiceField<T>::member = service;
  }
  template <class T>
  T* TryService() const {
    return _services.*ServiceField<T>::member;
  }
  const Services& services() const { return _services; }
  // Facilities polled once per frame (step 2). Not owned; remove one before it goes.
  void AddFrameService(FrameService* service);
  void RemoveFrameService(FrameService* service);

  template <class T>
  T& Service() const {
    T* s = TryService<T>();
    if (!s) throw std::logic_error(std::string("platform service missing: ") + typeid(T).name());
    return *s;
  }

  // --- internals used by GameObject and Component
  uint64_t NextObjectId() { return ++_lastObjectId; }
  void Register(Component* c);
  void RequestDestroy(GameObject& o);
  void OnActiveChanged(Component& c, bool nowActive);
  void RunGuarded(const char* what, Component& c, void (Component::*fn)());
  bool inBuild() const { return _buildDepth > 0; }

 private:
  struct Pending {
    enum Kind { Load, Unload } kind;
    std::string name;
    std::shared_ptr<AsyncOperation> op;
  };
  void BeginBuild() { ++_buildDepth; }
  void EndBuild();
  void WakeComponent(Component& c);
  void ProcessSceneRequests();
  void RunUpdates();
  void FinishDestroys();
  void DestroyNow(GameObject& o);
  void TearDown(GameObject& o);
  void CompactComponents();

  Time _time;
  double _pictureChangesIn = std::numeric_limits<double>::infinity();
  Input _input;
  Tweens _tweens;
  SequenceScheduler _sequences;
  Screen _screen;
  FrameSink* _sink = nullptr;
  bool _quit = false;
  Services _services;
  std::vector<FrameService*> _frameServices;
  std::unordered_map<std::string, SceneBuilder> _builders;
  std::vector<std::unique_ptr<Scene>> _scenes;
  std::string _startScene;
  std::vector<Pending> _pending;
  std::vector<Component*> _components;  // creation order
  std::vector<Component*> _toWake;
  std::vector<GameObject*> _destroyObjects;
  uint64_t _lastObjectId = 0;
  uint64_t _lastComponentOrder = 0;
  int _buildDepth = 0;
  bool _componentsDirty = false;
};

// Makes a runtime current for the scope's life and puts the previous one back.
class CurrentRuntime {
 public:
  explicit CurrentRuntime(Runtime& runtime);
  ~CurrentRuntime();
  CurrentRuntime(const CurrentRuntime&) = delete;
  CurrentRuntime& operator=(const CurrentRuntime&) = delete;

 private:
  Runtime* _previous;
};

}  // namespace platform
