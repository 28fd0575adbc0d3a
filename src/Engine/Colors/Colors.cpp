// Colors.cpp: the shared-instance lookup of the colour scheme holder.
#include "Engine/Colors/Colors.h"

#include "platform/Runtime.h"

namespace Engine::Colors {

Colors* Colors::Get() { return platform::Runtime::Current().FindComponent<Colors>(kObjectName); }

}  // namespace Engine::Colors
