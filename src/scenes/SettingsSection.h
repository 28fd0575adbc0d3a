// SettingsSection.h: the settings dialog's rows for the view settings.
#pragma once

#include "platform/GameObject.h"

namespace scenes {

// Theme, motion, text size and colour vision, each a caption over a row of choices, hanging
// from `top` (canvas units below the body's top edge). Returns the first free offset below them.
float BuildViewSettingsRows(platform::GameObject& body, float top);

}  // namespace scenes
