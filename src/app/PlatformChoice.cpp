// PlatformChoice.cpp: the desktop's platforms as the flags choose them (the browser has its own).
#include "app/CommandLine.h"
#include "app/HeadlessPlatform.h"
#include "app/WindowPlatform.h"

namespace app {

std::unique_ptr<Platform> MakePlatform(const CommandLine& line) {
  if (line.headless) {
    HeadlessPlatform::Options o;
    if (line.width > 0) o.width = line.width;
    if (line.height > 0) o.height = line.height;
    o.safeArea = line.safeArea;
    o.fontsFrom = line.host.assetsDir;
    o.realtime = line.realtime;
    return std::make_unique<HeadlessPlatform>(o);
  }
  platform::sdl::WindowOptions o;
  o.width = line.width;
  o.height = line.height;
  o.safeArea = line.safeArea;
  return std::make_unique<WindowPlatform>(o, line.host.assetsDir);
}

}  // namespace app
