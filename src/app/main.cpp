// main.cpp: flags, facilities, the start scene and the frame loop.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "platform/BuildInfo.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  CLI::App app{"Tintorix: a daily colour-ordering puzzle"};
  int frames = 0;
  std::string dataDir;
  bool version = false;
  app.add_option("--frames", frames, "Run this many frames, then quit (headless)")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", dataDir, "Where the player's files live (default: XDG data home)");
  app.add_flag("--version", version, "Print the version and quit");
  CLI11_PARSE(app, argc, argv);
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

  platform::Runtime runtime;
  platform::Prefs prefs(data / "prefs.json");
  platform::DataDirectory dataDirectory{data};
  platform::Resources resources(platform::FindAssetsDirectory(argv[0]));
  runtime.SetService(&prefs);
  runtime.SetService(&resources);
  runtime.SetService(&dataDirectory);
  scenes::RegisterAll(runtime);
  runtime.LoadStartScene(scenes::kStartScene);

  const float step = 1.0f / 60.0f;
  for (int i = 0; i < frames && !runtime.quitRequested(); ++i) runtime.Step(step);
  return 0;
}
