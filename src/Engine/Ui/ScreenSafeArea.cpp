// ScreenSafeArea.cpp: the safe area as fractions of the screen.
#include "Engine/Ui/ScreenSafeArea.h"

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
  if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(a.width) || std::isnan(a.height)) {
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
  Min = {a.x / w, a.y / h};
  Max = {(a.x + a.width) / w, (a.y + a.height) / h};
}

}  // namespace Engine::Ui
