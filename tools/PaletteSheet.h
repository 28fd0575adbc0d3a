// PaletteSheet.h: days of level palettes on one picture, seen with normal vision and with each
// simulated dichromacy, so that a person can judge a month of a pack at a glance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Game/Level/LevelData.h"

namespace tools {

struct SheetImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // rows top to bottom, 3 bytes a pixel
};

struct SheetDay {
  std::string Label;  // "24  Thu 24 Dec 2026"
  Game::Level::LevelData Level;
};

// A TrueType face that draws anti-aliased text into a SheetImage.
class SheetFont {
 public:
  // nullptr when the file cannot be read or is not a font.
  static std::unique_ptr<SheetFont> Load(const std::filesystem::path& file);
  ~SheetFont();
  void Draw(SheetImage& image, int x, int baseline, const std::string& text, float pixelSize, uint32_t rgb) const;

 private:
  SheetFont() = default;
  struct Face;
  std::vector<unsigned char> _data;
  std::unique_ptr<Face> _face;
};

// The DejaVu Sans that the game draws with, where the system keeps it; empty when absent.
std::filesystem::path FindSheetFontFile();

// One strip per day: its colours in solved order, locked ones marked with a dot, once as
// they are and once under each simulated deficiency. Without a font the words are left out.
SheetImage RenderPaletteSheet(const std::string& title, std::span<const SheetDay> days, const SheetFont* font);

}  // namespace tools
