// main.cpp: flags, facilities, the start scene and the frame loop.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "platform/BuildInfo.h"
#include "platform/DataDirectory.h"
#include "platform/BuildSettings.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  CLI::App app{"Tintorix: a daily colour-ordering puzzle"};
  int frames = 0;
  std::string dataDir;
  bool version = false;
  platform::BuildSettings settings;
  app.add_option("--frames", frames, "Run this many frames, then quit (headless)")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", dataDir, "Where the player's files live (default: XDG data home)");
  app.add_flag("--version", version, "Print the version and quit");
  app.add_option("--telemetry-url", settings.TelemetryUrl,
                 "Telemetry server base URL, for testing (empty: telemetry off)")
      ->check([](const std::string& url) -> std::string {
        if (url.empty() || url.starts_with("http://") || url.starts_with("https://")) return "";
        return "must start with http:// or https:// (or be empty)";
      });
  CLI11_PARSE(app, argc, argv);
  while (settings.TelemetryUrl.ends_with('/')) settings.TelemetryUrl.pop_back();  // paths add their own
  if (version) {
    std::cout << "tintorix " << platform::build::kVersion << "\n";
    return 0;
  }

  namespace fs = std::filesystem;
  fs::path data = dataDir.empty() ? platform::DefaultDataDirectory() : fs::path(dataDir);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    platform::Log().error("cannot create the data directory {}: {}", data.string(), ec.message());
    return 1;
  }

  // The facilities outlive the runtime: components may still use them while it tears down.
  platform::Prefs prefs(data / "prefs.json");
  platform::DataDirectory dataDirectory{data};
  platform::Resources resources(platform::FindAssetsDirectory(argv[0]));
  platform::HttpClient http;
  platform::SystemDeviceClock deviceClock;
  platform::Runtime runtime;
  runtime.SetService(&prefs);
  runtime.SetService(&resources);
  runtime.SetService(&dataDirectory);
  runtime.SetService(&settings);
  runtime.SetService(&http);
  runtime.AddFrameService(&http);  // replies complete at the start of each frame
  runtime.SetService<platform::DeviceClock>(&deviceClock);
  scenes::RegisterAll(runtime);
  runtime.LoadStartScene(scenes::kStartScene);

  const float step = 1.0f / 60.0f;
  for (int i = 0; i < frames && !runtime.quitRequested(); ++i) runtime.Step(step);
  return 0;
}
