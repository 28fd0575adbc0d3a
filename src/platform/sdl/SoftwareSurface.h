// SoftwareSurface.h: draws a draw list into memory with SDL's software renderer; reads pixels
// back and saves PNG screenshots. Needs no window and no video driver.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/DrawList.h"
#include "platform/sdl/SdlFonts.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::sdl {

class SdlPainter;

struct Rgba8 {
  unsigned char r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

class SoftwareSurface {
 public:
  SoftwareSurface(int width, int height, const SdlFonts& fonts);
  ~SoftwareSurface();
  SoftwareSurface(const SoftwareSurface&) = delete;
  SoftwareSurface& operator=(const SoftwareSurface&) = delete;

  bool ok() const { return _renderer != nullptr; }
  const std::string& error() const { return _error; }
  int width() const { return _width; }
  int height() const { return _height; }

  // Draws the list (clipped to this surface's size).
  void Render(const DrawList& list);
  // Draws only the part of the list inside `area`, keeping the other pixels.
  void RenderPart(const DrawList& list, const Rect& area);
  Rgba8 Pixel(int x, int y) const;
  // Writes the surface as a PNG; false with `error` set when it cannot.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

 private:
  int _width, _height;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlPainter> _painter;
  std::string _error;
};

// Renders the list at its own size and saves it; the reason when it fails.
bool SaveScreenshot(const DrawList& list, const SdlFonts& fonts, const std::filesystem::path& file, std::string& error);

}  // namespace platform::sdl
