// GameObject.cpp: object tree, activation, lookup and deferred destruction.
#include "platform/GameObject.h"

#include "platform/Runtime.h"
#include "platform/Scene.h"

namespace platform {

// Keeps the tree of named objects, in which a scene owns its roots and each object owns its
// children and components. Whether an object is active in the hierarchy is stored, starting from
// the parent's state, and pushed down the tree on a change, with the runtime told of each affected
// component. World positions and scales are instead computed on demand by walking up the parents.
// Destruction and sequences are passed on to the runtime.
GameObject::GameObject(Runtime& runtime, Scene& scene, GameObject* parent, std::string name)
    : _runtime(&runtime),
      _scene(&scene),
      _parent(parent),
      _name(std::move(name)),
      _id(runtime.NextObjectId()),
      _transform(*this),
      _activeInHierarchy(parent ? parent->_activeInHierarchy : true) {}

GameObject::~GameObject() = default;

namespace {
// Bumped by every rename, which may change the path of a whole subtree.
uint64_t g_nameGeneration = 1;
}  // namespace

void GameObject::SetName(std::string name) {
  _name = std::move(name);
  ++g_nameGeneration;
}

// The cached generation starts at 0 and the global one at 1, so the first call builds the path.
// After any rename, each path is rebuilt when next asked for, its parents' first. A rename can
// thus change the string behind a reference kept from before.
const std::string& GameObject::Path() const {
  if (_pathGeneration != g_nameGeneration) {
    _path = _parent ? _parent->Path() + "/" + _name : _name;
    _pathGeneration = g_nameGeneration;
  }
  return _path;
}

// Descends one level per name: "Header/MenuButton" looks for "Header" here, then "MenuButton" in
// it. It follows the first match without trying a later sibling of the same name. An empty path
// gives this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->_children)
      if (c->_name == part && !c->_destroyRequested) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
  for (auto& c : _children) {
    if (c->_name == name && !c->_destroyRequested) return c.get();
    if (auto* f = c->FindDeep(name)) return f;
  }
  return nullptr;
}

// The reference stays good as more children are added, since the vector holds pointers. Adding may
// still invalidate a loop running over children().
GameObject& GameObject::CreateChild(std::string name) {
  _children.push_back(std::make_unique<GameObject>(*_runtime, *_scene, this, std::move(name)));
  return *_children.back();
}

void GameObject::Register(Component* c) { _runtime->Register(c); }

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

// Stops where the effective state stays the same, as nothing below can have changed either:
// switching on a child of an inactive parent only records its own flag. The new state is stored
// before components are told, and parents are told before children.
void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  for (auto& c : _components) _runtime->OnActiveChanged(*c, now);
  for (auto& ch : _children) ch->RefreshActive(now);
}

void Destroy(GameObject& object) { object.runtime().RequestDestroy(object); }

// --- Transform ---------------------------------------------------------------------------

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (GameObject* p = _owner.parent(); p; p = p->parent()) {
    Vec3 ps = p->transform().localScale;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale first, then offset, then the same in each parent. With scale 2 at x = 1, local 3 becomes
  // 7; a parent of scale 2 at 10 makes that 24.
  Vec3 p{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  p = p + localPosition;
  if (GameObject* parent = _owner.parent()) return parent->transform().TransformPoint(p);
  return p;
}

// An object's own scale does not move its origin, so the walk starts in the parent's space.
Vec3 Transform::position() const {
  if (GameObject* parent = _owner.parent()) return parent->transform().TransformPoint(localPosition);
  return localPosition;
}

// Undoes the outermost parent first: 24 gives (24 - 10) / 2 = 7, then (7 - 1) / 2 = 3. An axis
// with zero scale has no inverse and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = world;
  if (GameObject* parent = _owner.parent()) inParent = parent->transform().InverseTransformPoint(world);
  Vec3 d = inParent - localPosition;
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, localScale.x), div(d.y, localScale.y), div(d.z, localScale.z)};
}

void Transform::SetPosition(Vec3 world) {
  if (GameObject* parent = _owner.parent())
    localPosition = parent->transform().InverseTransformPoint(world);
  else
    localPosition = world;
}

// --- Component ---------------------------------------------------------------------------

Transform& Component::transform() const { return _gameObject->transform(); }
Runtime& Component::runtime() const { return _gameObject->runtime(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  runtime().OnActiveChanged(*this, _gameObject->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyRequested && _gameObject->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return runtime().sequences().Start(this, std::move(sequence));
}

void Component::StopAllSequences() { runtime().sequences().CancelOwner(this); }

// --- Scene -------------------------------------------------------------------------------

GameObject& Scene::CreateRoot(std::string name) {
  _roots.push_back(std::make_unique<GameObject>(_runtime, *this, nullptr, std::move(name)));
  return *_roots.back();
}

GameObject* Scene::FindObject(std::string_view name) const {
  for (auto& r : _roots) {
    if (r->name() == name && !r->destroyed()) return r.get();
    if (auto* f = r->FindDeep(name)) return f;
  }
  return nullptr;
}

// Several roots may share a name, so a root without the rest of the path does not end the search.
GameObject* Scene::FindPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : _roots) {
    if (r->name() != first || r->destroyed()) continue;
    if (slash == std::string_view::npos) return r.get();
    if (auto* f = r->Find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

}  // namespace platform
