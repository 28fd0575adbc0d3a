// SettingsSection.h: the settings dialog's rows for the view settings.
#pragma once

#include "Game/StartObjects.h"
#include "platform/GameObject.h"

namespace scenes {

// Theme, motion, text size and colour vision, each a caption over a row of choices `height`
// tall, stacked from `top` (canvas units below the body's top edge) with `gap` above each and
// `inset` from the body's sides. Returns the distance of their bottom from the top edge.
float BuildViewSettingsRows(platform::GameObject& body, const Game::StartObjects& start, float top, float gap,
                            float inset, float height);

}  // namespace scenes
