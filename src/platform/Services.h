// Services.h: the platform facilities a run hands to the game, each under its own type.
#pragma once

namespace platform {

class AdNetwork;
class AudioBackend;
struct BuildSettings;
struct DataDirectory;
class DeviceClock;
class FontMetrics;
class HttpClient;
class ManualDeviceClock;
class MonotonicClock;
class Prefs;
class Resources;
class ShareSheet;
class TextExchange;
struct SystemPreferences;
class UrlOpener;

// Set by the host before the first scene is built; none is owned. An empty field is a facility
// this run does not have (most tests set only what they use).
struct Services {
  Prefs* prefs = nullptr;
  Resources* resources = nullptr;
  DataDirectory* dataDirectory = nullptr;
  BuildSettings* buildSettings = nullptr;
  HttpClient* http = nullptr;
  AdNetwork* adNetwork = nullptr;
  DeviceClock* deviceClock = nullptr;
  // A device clock the runtime advances with every step (headless runs, --now, tests); it is
  // usually the deviceClock as well.
  ManualDeviceClock* steppedClock = nullptr;
  MonotonicClock* monotonicClock = nullptr;  // none: real time is the sum of the steps
  FontMetrics* fontMetrics = nullptr;        // none: approximate metrics
  AudioBackend* audio = nullptr;
  ShareSheet* shareSheet = nullptr;
  TextExchange* textExchange = nullptr;
  UrlOpener* urlOpener = nullptr;
  SystemPreferences* systemPreferences = nullptr;  // none: the desktop says nothing
};

// Which field holds a facility of type T. A type without a field is no service: asking for it
// does not compile.
template <class T>
struct ServiceField;

#define TINTORIX_SERVICE_FIELD(Type, field) \
  template <>                               \
  struct ServiceField<Type> {               \
    static constexpr Type* Services::*member = &Services::field; \
  };
TINTORIX_SERVICE_FIELD(Prefs, prefs)
TINTORIX_SERVICE_FIELD(Resources, resources)
TINTORIX_SERVICE_FIELD(DataDirectory, dataDirectory)
TINTORIX_SERVICE_FIELD(BuildSettings, buildSettings)
TINTORIX_SERVICE_FIELD(HttpClient, http)
TINTORIX_SERVICE_FIELD(AdNetwork, adNetwork)
TINTORIX_SERVICE_FIELD(DeviceClock, deviceClock)
TINTORIX_SERVICE_FIELD(ManualDeviceClock, steppedClock)
TINTORIX_SERVICE_FIELD(MonotonicClock, monotonicClock)
TINTORIX_SERVICE_FIELD(FontMetrics, fontMetrics)
TINTORIX_SERVICE_FIELD(AudioBackend, audio)
TINTORIX_SERVICE_FIELD(ShareSheet, shareSheet)
TINTORIX_SERVICE_FIELD(TextExchange, textExchange)
TINTORIX_SERVICE_FIELD(UrlOpener, urlOpener)
TINTORIX_SERVICE_FIELD(SystemPreferences, systemPreferences)
#undef TINTORIX_SERVICE_FIELD

}  // namespace platform
