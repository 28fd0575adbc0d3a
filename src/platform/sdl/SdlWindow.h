// SdlWindow.h: the real front end: a window, its renderer, pointer and back-key input, and a
// notice drawn over everything. It is the runtime's frame sink.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/DrawList.h"
#include "platform/Runtime.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlPainter.h"

namespace platform::sdl {

struct WindowOptions {
  int width = 0, height = 0;         // 0: portrait 9:16 fitted to the display
  std::optional<Rect> safeArea;      // pixels, origin bottom-left; default: the whole window
  std::string title = "Tintorix";
};

// Set before the first renderer is made: software OpenGL draws on the thread that calls it.
void UseCallingThreadForSoftwareGl();

class SdlWindow final : public FrameSink {
 public:
  SdlWindow(Runtime& runtime, const SdlFonts& fonts);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False with `error` set when no window can be made.
  bool Open(const WindowOptions& options, std::string& error);
  // Feeds pending window events into the runtime's input; a closed window requests quit.
  void PumpEvents();
  void RenderFrame(Runtime& runtime) override;
  // Sleeps up to `seconds`, less when the window gets an event.
  void WaitForEvents(double seconds);
  // Whether sleeping between frames keeps input prompt: the video driver can wait for events,
  // or has no input of its own (offscreen, dummy).
  bool canRest() const { return _canRest; }
  // The part of the window clear of notches and rounded corners (pixels, origin bottom-left);
  // nullopt: the whole window. A page follows its phone's insets with this.
  void SetSafeArea(std::optional<Rect> safeArea);
  // A notice drawn over everything for `seconds` of real time.
  void ShowNotice(const std::string& text, double seconds = 1.5);

  uint64_t presented() const { return _presented; }
  uint64_t skipped() const { return _skipped; }
  // Presented frames that redrew only the part that changed.
  uint64_t drawnInPart() const { return _drawnInPart; }
  const char* rendererName() const { return _rendererName.c_str(); }
  SDL_Window* sdlWindow() const { return _window; }

 private:
  void UpdateScreen();
  Vec2 ToPixels(float windowX, float windowY) const;
  void AddNotice(DrawList& list) const;
  // The texture that keeps the last picture, made at the screen's size; false when the
  // renderer cannot draw into textures.
  bool KeepPicture(int width, int height);
  void DropPicture();

  Runtime& _runtime;
  const SdlFonts& _fonts;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlPainter> _painter;
  DrawList _list;   // rebuilt in place every frame
  DrawList _shown;  // the list last presented
  SDL_Texture* _kept = nullptr;  // the last picture, for frames that change only a part of it
  int _keptWidth = 0, _keptHeight = 0;
  bool _keptValid = false;
  bool _canKeep = true;
  // Drawn by SDL's software renderer into the window's own pixels, which keep the last picture
  // between frames (no texture needed).
  bool _ownPixels = false;
  bool _pixelsValid = false;
  std::optional<Rect> _safeArea;
  std::string _rendererName;
  bool _videoStarted = false;
  bool _dirty = true;   // something outside the draw list changed (resize, expose)
  bool _waitsForEvents = false;
  bool _canRest = false;
  uint64_t _lastHash = 0;
  int _pageGround = -1;  // the ground last told to the page (browser build)
  uint64_t _presented = 0, _skipped = 0, _drawnInPart = 0;
  std::string _notice;
  uint64_t _noticeUntil = 0;  // SDL ticks
  SDL_FingerID _finger = 0;
  bool _fingerDown = false;
  bool _padsStarted = false;
  std::vector<SDL_GameController*> _pads;  // opened as they are plugged in
};

}  // namespace platform::sdl
