// HideSceneContext.h: the two flags a leaving scene raises during one switch.
#pragma once

namespace Engine::Scenes {

// Created by the scene manager for one switch and shared with the leaving controller, which
// may keep it in its hide sequence: the shared ownership keeps it valid however long that runs.
struct HideSceneContext {
  bool CanShowNextScene = false;  // the entering scene may start its show animation
  bool CanUnloadScene = false;    // the leaving scene's hide animation is over
};

}  // namespace Engine::Scenes
