// Component.h: the base of every behaviour attached to a game object.
//
// Lifecycle, driven by the Runtime:
//   Awake     when created (for a scene or a template: after the whole tree exists)
//   OnEnable  when it becomes active and enabled (after Awake)
//   Start     once, before the first Update in which it is active and enabled
//   Update    every frame while active and enabled, in creation order
//   OnDisable when it stops being active and enabled
//   OnDestroy when destroyed (deferred to the end of the frame)
#pragma once

#include <cstdint>

#include "platform/Sequence.h"

namespace platform {

class GameObject;
class Transform;
class Runtime;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  Runtime& runtime() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return _destroyRequested; }

  // Starts a sequence owned by this component; it runs at once up to its first suspension.
  SequenceHandle StartSequence(Sequence sequence);
  void StopAllSequences();

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* _gameObject = nullptr;
  uint64_t _order = 0;  // creation order, for Update
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledNotified = false;  // OnEnable sent without a matching OnDisable
  bool _destroyRequested = false;
};

}  // namespace platform
