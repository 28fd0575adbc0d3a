// SoftwareSurface.cpp: the in-memory render target and the PNG writer.
#include "platform/sdl/SoftwareSurface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/sdl/SdlPainter.h"

namespace platform::sdl {

// A constructor has no result to return, so it stops at the first step that fails and leaves the
// reason in _error. _renderer is then still null, which is what ok() tests.
SoftwareSurface::SoftwareSurface(int width, int height, const SdlFonts& fonts) : _width(width), _height(height) {
  // At the upper limit a row takes 16384 * 4 = 65536 bytes and the whole picture 1 GiB, which
  // still fits a signed 32-bit int.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    _error = "bad surface size " + std::to_string(width) + "x" + std::to_string(height);
    return;
  }
  // RGBA32 fixes the order of the bytes in memory, R first, on either endianness; Pixel() and the
  // PNG encoder read them in that order.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!_surface) {
    _error = std::string("cannot create a surface: ") + SDL_GetError();
    return;
  }
  _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    _error = std::string("cannot create a software renderer: ") + SDL_GetError();
    return;
  }
  _painter = std::make_unique<SdlPainter>(_renderer, fonts);
}

// Taken down in reverse order of creation: the painter uses the renderer, and the renderer draws
// into the surface.
SoftwareSurface::~SoftwareSurface() {
  _painter.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

void SoftwareSurface::Render(const DrawList& list) {
  if (!_renderer) return;
  Execute(list, *_painter);
  // SDL may queue draw commands; presenting flushes them into the surface, so Pixel() and
  // SavePng() see the finished picture.
  SDL_RenderPresent(_renderer);
}

void SoftwareSurface::RenderPart(const DrawList& list, const Rect& area) {
  if (!_renderer) return;
  Execute(list, *_painter, area);
  SDL_RenderPresent(_renderer);
}

// Outside the surface, or without one, the result is all zeros, the same as a fully transparent
// black pixel.
Rgba8 SoftwareSurface::Pixel(int x, int y) const {
  if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return {};
  const auto* row = static_cast<const unsigned char*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch;
  const unsigned char* p = row + static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool SoftwareSurface::SavePng(const std::filesystem::path& file, std::string& error) const {
  if (!_surface) {
    error = _error;
    return false;
  }
  // The renderer leaves alpha as drawn; a screenshot is opaque.
  std::vector<unsigned char> rgba(static_cast<size_t>(_width) * _height * 4);
  // Copied row by row because the surface's pitch may include padding, while the encoder is given
  // tightly packed rows of _width * 4 bytes.
  for (int y = 0; y < _height; ++y) {
    const auto* row = static_cast<const unsigned char*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch;
    std::copy(row, row + _width * 4, rgba.begin() + static_cast<ptrdiff_t>(y) * _width * 4);
  }
  // Alpha is every fourth byte from index 3 (3, 7, 11...). Only the copy changes, so Pixel() still
  // returns the alpha as drawn.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // Encoded in memory, then written and closed with every step checked: stb's own file writer
  // reports success when the data never reached the disk (a full disk fails only at close).
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, _width, _height, 4, rgba.data(), _width * 4)) {
    error = "cannot encode the screenshot";
    return false;
  }
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Saved at once, since fclose may overwrite errno; the close runs even after a short write, to
  // release the handle.
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + file.string() + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

bool SaveScreenshot(const DrawList& list, const SdlFonts& fonts, const std::filesystem::path& file, std::string& error) {
  SoftwareSurface surface(list.width, list.height, fonts);
  if (!surface.ok()) {
    error = surface.error();
    return false;
  }
  surface.Render(list);
  return surface.SavePng(file, error);
}

}  // namespace platform::sdl
