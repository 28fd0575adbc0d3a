// DragThresholdRecalculator.cpp: the event system's drag threshold for this screen.
#include "Engine/Ui/DragThresholdRecalculator.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace Engine::Ui {

int DragThresholdRecalculator::Recalculate(int threshold, float dpi) {
  // An unreported density (0) or a smaller screen never lowers the configured threshold.
  return std::max(threshold, static_cast<int>(dpi * static_cast<float>(threshold) / 160.0f));
}

void DragThresholdRecalculator::Start() {
  platform::EventSystem* events = platform::EventSystem::Current();
  if (!events) {
    platform::Log().warn("no event system: drag threshold left as it is");
    return;
  }
  events->pixelDragThreshold = Recalculate(events->pixelDragThreshold, runtime().screen().dpi);
}

}  // namespace Engine::Ui
