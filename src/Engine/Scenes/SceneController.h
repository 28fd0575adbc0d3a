// SceneController.h: what the scene manager asks of the controller of a content scene.
#pragma once

#include <memory>

#include "Engine/Scenes/HideSceneContext.h"
#include "Engine/Scenes/SceneName.h"

namespace Engine::Scenes {

// Implemented by one component per content scene, on the object "MainMenuController" or
// "SceneController". Both operations return at once; the animations run as sequences.
class SceneController {
 public:
  virtual ~SceneController() = default;
  // Begin hiding because `nextScene` is entered; raise the context's flags, at once or later.
  // The manager waits for CanShowNextScene first and only then looks at CanUnloadScene.
  virtual void HideScene(SceneName nextScene, std::shared_ptr<HideSceneContext> context) = 0;
  // Begin showing; `prevScene` is the scene left, None at start-up.
  virtual void ShowScene(SceneName prevScene) = 0;
};

}  // namespace Engine::Scenes
