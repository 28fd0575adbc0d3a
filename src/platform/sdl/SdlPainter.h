// SdlPainter.h: the painter over an SDL_Renderer: rectangles on whole pixels, SDL_RenderGeometry
// shapes with smooth edges and SDL_ttf text (cached as white textures, tinted per call).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/Geometry.h"
#include "platform/Painter.h"
#include "platform/sdl/SdlFonts.h"

namespace platform::sdl {

class SdlPainter final : public Painter {
 public:
  // `fonts` may be unusable: text is then left out (its layout still holds).
  SdlPainter(SDL_Renderer* renderer, const SdlFonts& fonts);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  void Begin(int width, int height, Color clear) override;
  void BeginPart(int width, int height, Color clear, Rect area) override;
  void FillRect(Rect r, Color c) override;
  void FillRoundedRect(Rect r, float radius, Color c) override;
  void FillCircle(Vec2 centre, float radius, Color c) override;
  void Polyline(const std::vector<Vec2>& points, float width, bool closed, Color c) override;
  void Triangles(const std::vector<Vec2>& vertices, Color c) override;
  void Text(Vec2 topLeft, float boxHeight, std::string_view utf8, float pixelSize, bool bold, Color c) override;
  void End() override;
  const FontMetrics& metrics() const override;

 private:
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  void Geometry(const std::vector<Vec2>& vertices, Color c);
  // A convex polygon whose edge fades over a pixel (the renderer itself draws hard edges).
  void SmoothConvex(const std::vector<Vec2>& polygon, Color c);
  void Submit();  // draws _vertices
  void Blend(Uint8 alpha);  // the draw blend mode for a colour of this alpha
  SDL_Renderer* _renderer;
  const SdlFonts& _fonts;
  std::unordered_map<std::string, CachedText> _texts;
  std::vector<SDL_Vertex> _vertices;
  std::vector<Vec2> _scratch, _quad;
  geometry::SmoothConvex _smooth;
  uint64_t _frame = 0;
  SDL_BlendMode _blend = SDL_BLENDMODE_BLEND;
  bool _clipped = false;  // this frame draws inside a clip rectangle
};

SDL_Color ToSdl(Color c);

}  // namespace platform::sdl
