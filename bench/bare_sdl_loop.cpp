// bare_sdl_loop.cpp: the yardstick for the game's figures. It opens the same window, clears and
// presents it at the frame cap through SDL's accelerated renderer (OpenGL; llvmpipe without a
// GPU), and does nothing else. With --surface it fills the window's own pixels and updates them
// instead, as the game draws where OpenGL rasterises in software.
//
//   bare_sdl_loop [--window WxH] [--frames N] [--fps F] [--surface]   (N = 0: until the window closes)
#include <SDL.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

struct Args {
  int width = 720, height = 1280, frames = 0, fps = 60;
  bool surface = false;
};

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--window") && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &a.width, &a.height) != 2 || a.width < 64 || a.height < 64) return false;
    } else if (!std::strcmp(argv[i], "--frames") && hasValue) {
      a.frames = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--fps") && hasValue) {
      a.fps = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--surface")) {
      a.surface = true;
    } else {
      return false;
    }
  }
  return a.frames >= 0 && a.fps > 0;
}
}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  Args a;
  if (!Parse(argc, argv, a)) {
    std::fprintf(stderr, "usage: %s [--window WxH] [--frames N] [--fps F] [--surface]\n", argv[0]);
    return 2;
  }
  // The game's own choice for software OpenGL (see UseCallingThreadForSoftwareGl), so that
  // both draw on the same terms.
  setenv("LP_NUM_THREADS", "0", 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own pixels, as the game's
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start the video subsystem: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, a.width, a.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = nullptr;
  if (window && !a.surface) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer && !(a.surface && window && SDL_GetWindowSurface(window))) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / a.fps));
  auto next = Clock::now();
  bool running = true;
  // The loop's own CPU time over every frame after the first second, printed at the end: on a
  // loaded machine the loop runs fewer frames than its rate, so the frames are counted, not assumed.
  timespec cpuFrom{};
  int measuredFrom = -1, frame = 0;
  for (; running && (a.frames == 0 || frame < a.frames); ++frame) {
    if (frame == a.fps) {
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuFrom);
      measuredFrom = frame;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 0xF4, 0xF1, 0xEA, 0xFF);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Surface* s = SDL_GetWindowSurface(window);
      if (s) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xF4, 0xF1, 0xEA));
      SDL_UpdateWindowSurface(window);
    }
    if (frame == 0)
      std::fprintf(stderr, "first frame after %.1f ms\n",
                   std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    next += period;
    if (auto now = Clock::now(); next < now - period) next = now;
    std::this_thread::sleep_until(next);
  }
  if (measuredFrom >= 0 && frame > measuredFrom) {
    timespec cpuTo{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuTo);
    const double cpu = double(cpuTo.tv_sec - cpuFrom.tv_sec) + (cpuTo.tv_nsec - cpuFrom.tv_nsec) / 1e9;
    std::fprintf(stderr, "measured %d frames, %.6f s of CPU\n", frame - measuredFrom, cpu);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
