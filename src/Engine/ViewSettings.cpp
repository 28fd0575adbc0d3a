// ViewSettings.cpp: reading, storing and resolving the view settings.
#include "Engine/ViewSettings.h"

#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Engine {

namespace {

// A stored index of an enumeration with `count` values; anything else is the default (0).
template <class E>
E ReadChoice(const platform::Prefs& prefs, const char* key, int32_t count) {
  // A missing key gives 0. With `count` 3, a stored 2 is the third choice, while 3 or -1 falls
  // back to 0. The check matters beyond the cast: textScale() uses the value as an index into a
  // three-entry array.
  const int32_t v = prefs.GetInt(key, 0);
  return static_cast<E>(v >= 0 && v < count ? v : 0);
}

}  // namespace

ViewSettings* ViewSettings::Get() { return platform::Runtime::Current().FindComponent<ViewSettings>(kObjectName); }

void ViewSettings::Awake() {
  // Both services are optional. Without stored preferences the fields keep their defaults, and Set
  // still changes them but stores nothing.
  _prefs = runtime().TryService<platform::Prefs>();
  if (auto* system = runtime().TryService<platform::SystemPreferences>()) _system = *system;
  if (_prefs) {
    _theme = ReadChoice<Theme>(*_prefs, kThemeKey, 3);
    _motion = ReadChoice<Motion>(*_prefs, kMotionKey, 3);
    _textSize = ReadChoice<TextSize>(*_prefs, kTextSizeKey, 3);
    _colorVision = ReadChoice<ColorVision>(*_prefs, kColorVisionKey, 3);
  }
  // Called even when nothing was read, so that the screen gets its text scale and motion flag from
  // the start.
  Changed();
}

float ViewSettings::Slide(const platform::Runtime& runtime, float seconds) {
  return runtime.screen().reducedMotion ? 0 : seconds;
}

bool ViewSettings::dark() const {
  // An explicit choice wins over the system; a system that reports no preference counts as light.
  return _theme == Theme::Dark || (_theme == Theme::System && _system.dark.value_or(false));
}

bool ViewSettings::reducedMotion() const {
  return _motion == Motion::Reduced || (_motion == Motion::System && _system.reducedMotion.value_or(false));
}

void ViewSettings::SetTheme(Theme theme) { Set(_theme, theme, kThemeKey); }
void ViewSettings::SetMotion(Motion motion) { Set(_motion, motion, kMotionKey); }
void ViewSettings::SetTextSize(TextSize size) { Set(_textSize, size, kTextSizeKey); }
void ViewSettings::SetColorVision(ColorVision vision) { Set(_colorVision, vision, kColorVisionKey); }

template <class E>
void ViewSettings::Set(E& field, E value, const char* key) {
  // Choosing the current value again writes nothing and leaves the generation alone, so followers
  // do not redraw.
  if (value == field) return;
  field = value;
  if (_prefs) {
    _prefs->SetInt(key, static_cast<int32_t>(value));
    _prefs->Save();
  }
  Changed();
}

// Slide() reads the motion flag from the screen, so each change has to be copied there.
void ViewSettings::Changed() {
  ++_generation;
  runtime().screen().textScale = textScale();
  runtime().screen().reducedMotion = reducedMotion();
}

}  // namespace Engine
