// GameObject.h: a named object in a scene's tree, owning its children and components.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace platform {

class Scene;
class Runtime;

class GameObject {
 public:
  GameObject(Runtime& runtime, Scene& scene, GameObject* parent, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return _name; }
  void SetName(std::string name);
  uint64_t id() const { return _id; }
  Scene& scene() const { return *_scene; }
  Runtime& runtime() const { return *_runtime; }
  GameObject* parent() const { return _parent; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }

  // "Root/Parent/Child": the path of names from the scene root, for drivers and logs.
  // Cached: the renderer asks for it every frame.
  const std::string& Path() const;
  // Finds a descendant by a relative path of names ("Header/MenuButton"); nullptr if none.
  GameObject* Find(std::string_view path) const;
  // Finds the first descendant (depth-first) with this name, including inactive ones.
  GameObject* FindDeep(std::string_view name) const;

  // Creates a child object. Within a build (scene load, Instantiate) its components wake
  // when the build ends; otherwise at once.
  GameObject& CreateChild(std::string name);

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  void SetActive(bool active);
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  bool destroyed() const { return _destroyRequested; }

 private:
  friend class Runtime;
  friend class Scene;
  void RefreshActive(bool parentActive);
  void Register(Component* c);

  Runtime* _runtime;
  Scene* _scene;
  GameObject* _parent;
  std::string _name;
  mutable std::string _path;
  mutable uint64_t _pathGeneration = 0;  // names changed since: see SetName
  uint64_t _id;
  Transform _transform;
  std::vector<std::unique_ptr<GameObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
};

// Deferred destruction: the object (with its children and components) is removed at the end
// of the frame; OnDestroy runs then, its sequences never resume and its tweens are killed.
void Destroy(GameObject& object);

// --- templates ---------------------------------------------------------------------------

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  c->_gameObject = this;
  _components.push_back(std::move(c));
  Register(&ref);
  return ref;
}

// Whether T is found by its role tag instead of a cast: it declares the tag itself.
template <class T>
concept RoleTagged = requires { typename T::RoleClass; T::kRole; } && std::is_same_v<typename T::RoleClass, T>;

template <class T>
T* ComponentAs(Component* c) {
  if constexpr (RoleTagged<T>)
    return Component::IsA(c->role(), T::kRole) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : _components)
    if (auto* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : _children)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  for (auto& c : _components)
    if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  for (auto& ch : _children) ch->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace platform
