// bare_sdl_page.cpp: the browser build's yardstick. The same canvas, the same SDL2 and renderer
// choice as the game's page, cleared and presented on every animation frame, nothing else.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {
SDL_Renderer* g_renderer = nullptr;
bool g_first = true;

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(g_renderer, 0xF3, 0xF1, 0xEC, 0xFF);
  SDL_RenderClear(g_renderer);
  SDL_RenderPresent(g_renderer);
  if (g_first) {
    g_first = false;
    EM_ASM(window.bare = {firstFrameMs: performance.now()});
  }
}
}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start the video subsystem: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 390, 844,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  g_renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !g_renderer) g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_renderer) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
