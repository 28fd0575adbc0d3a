// ScreenSafeArea.cpp: the safe area as fractions of the screen.
#include "Engine/Ui/ScreenSafeArea.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Engine::Ui {

ScreenSafeArea* ScreenSafeArea::Get() {
  return platform::Runtime::Current().FindComponent<ScreenSafeArea>(kObjectName);
}

void ScreenSafeArea::Awake() {
  const platform::Screen& screen = runtime().screen();
  if (!Override) SafeArea = screen.safeArea;
  Valid = true;
  const platform::Rect& a = SafeArea;
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.width) || !std::isfinite(a.height)) {
    Valid = false;
    return;
  }
  // A screen without a size cannot give fractions; the adjusters then leave the layout alone.
  if (screen.width <= 0 || screen.height <= 0) {
    platform::Log().warn("screen size {}x{} unknown; safe area ignored", screen.width, screen.height);
    Valid = false;
    return;
  }
  const float w = static_cast<float>(screen.width);
  const float h = static_cast<float>(screen.height);
  // Within the screen, whatever the platform reports.
  Min = {std::clamp(a.x / w, 0.0f, 1.0f), std::clamp(a.y / h, 0.0f, 1.0f)};
  Max = {std::clamp((a.x + a.width) / w, Min.x, 1.0f), std::clamp((a.y + a.height) / h, Min.y, 1.0f)};
}

}  // namespace Engine::Ui
