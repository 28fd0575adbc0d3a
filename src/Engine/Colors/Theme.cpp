// Theme.cpp: hands the dark map to the screen while the dark theme is chosen.
#include "Engine/Colors/Theme.h"

#include "Engine/ViewSettings.h"
#include "platform/Runtime.h"

namespace Engine::Colors {

void Theme::Awake() {
  Update();  // the first frame already in the chosen theme
}

void Theme::Update() {
  if (_settings.generation() == _applied) return;
  _applied = _settings.generation();
  runtime().screen().colorMap = _settings.dark() ? &dark : nullptr;
}

void Theme::OnDestroy() {
  if (runtime().screen().colorMap == &dark) runtime().screen().colorMap = nullptr;
}

}  // namespace Engine::Colors
