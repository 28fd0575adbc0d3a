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

  // What the renderer and the pointer need to know of a component, without a cast: the
  // drawing classes set it in their constructors, so that walking the scenes every frame
  // stays cheap.
  // The graphics come last: IsA relies on it.
  enum class Role : uint8_t { Other, RectTransform, Camera, Canvas, Sprite, Line, Graphic, Image, Text, RichText };
  Role role() const { return _role; }
  // Whether a component of role `actual` is a `wanted` (a text is a graphic, a rich text a text).
  static constexpr bool IsA(Role actual, Role wanted) {
    if (wanted == Role::Graphic) return actual >= Role::Graphic;
    if (wanted == Role::Text) return actual == Role::Text || actual == Role::RichText;
    return actual == wanted;
  }

 protected:
  explicit Component(Role role) : _role(role) {}
  void SetRole(Role role) { _role = role; }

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
  Role _role = Role::Other;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledNotified = false;  // OnEnable sent without a matching OnDisable
  bool _destroyRequested = false;
};

}  // namespace platform
