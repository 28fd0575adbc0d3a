// TestEnvironment.cpp: the SDL drivers every test runs with, set before any test starts.
//
// ctest applies only the first entry of the ENVIRONMENT list that gtest_discover_tests
// hands on, so the audio and render drivers are also set here; a value already set wins.
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  return true;
}();
}  // namespace
