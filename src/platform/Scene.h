// Scene.h: a named tree of game objects, loaded and unloaded as a whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

class Runtime;

class Scene {
 public:
  Scene(Runtime& runtime, std::string name) : _runtime(runtime), _name(std::move(name)) {}
  const std::string& name() const { return _name; }
  Runtime& runtime() const { return _runtime; }

  GameObject& CreateRoot(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
  // First object with this name anywhere in the scene (depth-first), inactive ones included.
  GameObject* FindObject(std::string_view name) const;
  // An object by its path from the roots ("Canvas/TopHeader/MenuButton").
  GameObject* FindPath(std::string_view path) const;

 private:
  friend class Runtime;
  friend class GameObject;
  Runtime& _runtime;
  std::string _name;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace platform
