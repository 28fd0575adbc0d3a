// SdlWindow.cpp: window creation, event translation and presenting only changed frames.
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/Log.h"

#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
// The page shows this ground until the game's first frame on the next start (web/index.html).
EM_JS(void, page_ground, (int rgb), {
  try {
    var colour = "#" + (rgb | 0x1000000).toString(16).slice(1);
    localStorage.setItem("tintorix-ground", colour);
    document.documentElement.style.setProperty("--ground", colour);
  } catch (e) {
    // No storage in this page: the colour scheme's ground serves.
  }
});
// clang-format on
#endif

namespace platform::sdl {

// Opens the window and its renderer, turns SDL events into input for the Runtime, and presents a
// frame only when something changed. Open comes first and sets the variable below before any
// graphics driver can start and read it. PumpEvents then queues presses, moves and keys,
// converting positions to renderer pixels. Resizing and exposure set _dirty, and RenderFrame draws
// when that flag is set or the hash of the new draw list differs from the last one drawn.
void UseCallingThreadForSoftwareGl() {
  // Mesa's software rasteriser hands every flush to one worker thread per core. For frames
  // as small as these, waking them costs several times the CPU of drawing on the calling
  // thread (20 ms against 3 ms a frame at 720x1280, measured); a player's own setting wins.
  // Hardware drivers ignore the variable.
  setenv("LP_NUM_THREADS", "0", 0);
}

SdlWindow::SdlWindow(Runtime& runtime, const SdlFonts& fonts) : _runtime(runtime), _fonts(fonts) {}

SdlWindow::~SdlWindow() {
  _painter.reset();
  DropPicture();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  for (SDL_GameController* pad : _pads) SDL_GameControllerClose(pad);
  if (_padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// The navigation key of a keyboard key, if it has one.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_UP: case SDLK_w: return Key::Up;
    case SDLK_DOWN: case SDLK_s: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return Key::Enter;
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? Key::TabBack : Key::Tab;
    default: break;
  }
  // This relies on the Digit keys following one another in Key: SDLK_3 gives Digit1 + 2. The
  // keypad range below works the same way.
  if (k.sym >= SDLK_1 && k.sym <= SDLK_7) return static_cast<Key>(static_cast<int>(Key::Digit1) + (k.sym - SDLK_1));
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_7)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (k.sym - SDLK_KP_1));
  return std::nullopt;
}

// A pad's buttons: the d-pad moves, A chooses, the shoulders step through buttons (B is back).
std::optional<Key> PadKeyOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_A: return Key::Enter;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::Tab;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::TabBack;
    // B ends up here, so PumpEvents queues it only as back and not as a navigation key too.
    default: return std::nullopt;
  }
}

// The video drivers whose windows keep pixels of their own, which SDL's software renderer draws
// into and which go to the display a rectangle at a time.
bool HasOwnPixels(const std::string& driver) { return driver == "x11" || driver == "offscreen" || driver == "dummy"; }

#ifndef __EMSCRIPTEN__
// The rasteriser's name when OpenGL on this window draws in software; nullopt for a GPU, or
// when there is no OpenGL at all.
std::optional<std::string> SoftwareOpenGl(SDL_Window* window) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return std::nullopt;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* renderer = getString ? getString(GL_RENDERER) : nullptr;
  std::string name = renderer ? reinterpret_cast<const char*>(renderer) : "";
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(software) != std::string::npos) return name;
  return std::nullopt;
}
#endif

}  // namespace

bool SdlWindow::Open(const WindowOptions& o, std::string& error) {
  UseCallingThreadForSoftwareGl();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video subsystem: ") + SDL_GetError();
    return false;
  }
  _videoStarted = true;
  // Pads are optional: without the subsystem the game plays by keyboard and pointer.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    _padsStarted = true;
  else
    Log().info("no game controllers: {}", SDL_GetError());
  int w = o.width, h = o.height;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
    h = std::max(320, static_cast<int>(usable.h * 0.9));
    w = h * 9 / 16;
    if (w > usable.w && usable.w > 0) {
      w = usable.w;
      h = w * 16 / 9;
    }
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A software renderer draws into the window's own pixels, not into a texture of another
  // renderer that is then uploaded whole: the screen is updated a rectangle at a time (a
  // player's SDL_FRAMEBUFFER_ACCELERATION wins).
  if (HasOwnPixels(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  constexpr Uint32 kFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  bool softwareGl = false;
  const auto makeWindow = [&](Uint32 flags) {
    return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  };
#ifndef __EMSCRIPTEN__
  // Where OpenGL itself draws in software (Mesa's llvmpipe on a machine without a GPU driver),
  // SDL's software renderer draws the same pictures for a fraction of the CPU, straight into the
  // window's own pixels, which keep the last picture: a small change is drawn and sent to the
  // display alone, with no full-screen copy. The window is asked hidden first, so that making
  // it again without OpenGL does not blink. A player's SDL_RENDER_DRIVER is left alone.
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((!chosen || !*chosen) && HasOwnPixels(driver)) {
    _window = makeWindow(kFlags | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (_window) {
      if (const auto rasteriser = SoftwareOpenGl(_window)) {
        Log().info("OpenGL draws in software here ({}): drawing into the window's own pixels instead", *rasteriser);
        SDL_DestroyWindow(_window);
        _window = nullptr;
        softwareGl = true;
      }
    }
  }
#endif
  // Shown once its renderer is made.
  if (!_window) _window = makeWindow(kFlags | SDL_WINDOW_HIDDEN);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (!softwareGl) {
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_renderer) Log().info("no accelerated renderer ({}); using the software one", SDL_GetError());
  }
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_ShowWindow(_window);
  // The drivers whose event wait blocks on the display connection; others poll every millisecond.
  _waitsForEvents = driver == "x11" || driver == "wayland" || driver == "windows" || driver == "cocoa";
  _canRest = _waitsForEvents || driver == "offscreen" || driver == "dummy";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(_renderer, &info) == 0) _rendererName = info.name;
  // SDL's software renderer on a window draws into the window's own pixels.
  _ownPixels = _rendererName == "software" && HasOwnPixels(driver);
  _painter = std::make_unique<SdlPainter>(_renderer, _fonts);
  _safeArea = o.safeArea;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) _runtime.screen().dpi = ddpi;
  UpdateScreen();
  Log().info("window {}x{} px, renderer {}", _runtime.screen().width, _runtime.screen().height, _rendererName);
  return true;
}

void SdlWindow::UpdateScreen() {
  int pw = 0, ph = 0;
  // The size in pixels is preferred; the window's own size serves when the renderer gives none.
  if (SDL_GetRendererOutputSize(_renderer, &pw, &ph) != 0 || pw <= 0 || ph <= 0) SDL_GetWindowSize(_window, &pw, &ph);
  Screen& s = _runtime.screen();
  s.width = std::max(1, pw);
  s.height = std::max(1, ph);
  // Without a set safe area the whole screen counts as safe, and it follows each resize.
  s.safeArea = _safeArea.value_or(Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
  // A resized window must be painted again even if the draw list hashes the same.
  _dirty = true;
}

void SdlWindow::SetSafeArea(std::optional<Rect> safeArea) {
  _safeArea = safeArea;
  // UpdateScreen asks the renderer for its size, so without one the value is only stored.
  if (_renderer) UpdateScreen();
}

Vec2 SdlWindow::ToPixels(float wx, float wy) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(_window, &ww, &wh);
  const Screen& s = _runtime.screen();
  // In a window 400 units wide with 800 pixels, x 100 becomes 200. The lower bound of 1 avoids
  // dividing by zero.
  return {wx * static_cast<float>(s.width) / static_cast<float>(std::max(1, ww)),
          wy * static_cast<float>(s.height) / static_cast<float>(std::max(1, wh))};
}

void SdlWindow::PumpEvents() {
  Input& in = _runtime.input();
  const Screen& s = _runtime.screen();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: _runtime.RequestQuit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreen();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) _dirty = true;
        break;
      // The renderer lost what its textures held (a device or its targets reset).
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        DropPicture();
        _dirty = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          in.QueuePress(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          in.QueueRelease(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
          in.QueueMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      // Touch coordinates are fractions of the window; only the first finger points.
      case SDL_FINGERDOWN:
        if (!_fingerDown) {
          _fingerDown = true;
          _finger = e.tfinger.fingerId;
          in.QueuePress({e.tfinger.x * s.width, e.tfinger.y * s.height});
        }
        break;
      case SDL_FINGERMOTION:
        if (_fingerDown && e.tfinger.fingerId == _finger) in.QueueMove({e.tfinger.x * s.width, e.tfinger.y * s.height});
        break;
      case SDL_FINGERUP:
        if (_fingerDown && e.tfinger.fingerId == _finger) {
          _fingerDown = false;
          in.QueueRelease({e.tfinger.x * s.width, e.tfinger.y * s.height});
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) in.QueueBack();
        // A held arrow repeats; a held Enter does not choose twice.
        if (auto key = KeyOf(e.key.keysym); key && (!e.key.repeat || *key <= Key::Right)) in.QueueKey(*key);
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) in.QueueBackRelease();
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) _pads.push_back(pad);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(_pads, [&](SDL_GameController* pad) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
          SDL_GameControllerClose(pad);
          return true;
        });
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) in.QueueBack();
        if (auto key = PadKeyOf(e.cbutton.button)) in.QueueKey(*key);
        break;
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) in.QueueBackRelease();
        break;
      default: break;
    }
  }
}

void SdlWindow::WaitForEvents(double seconds) {
  // Fractions of a millisecond are cut off, so a wait of 0.0005 seconds returns at once.
  const int ms = static_cast<int>(seconds * 1000);
  if (ms <= 0) return;
  // With a null event SDL leaves the arriving one in the queue for PumpEvents. The wait ends early
  // when an event comes, whereas the sleep lasts its full time.
  if (_waitsForEvents)
    SDL_WaitEventTimeout(nullptr, ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SdlWindow::ShowNotice(const std::string& text, double seconds) {
  // A new notice replaces the current one and starts its own time.
  _notice = text;
  _noticeUntil = SDL_GetTicks64() + static_cast<uint64_t>(seconds * 1000);
}

void SdlWindow::AddNotice(DrawList& list) const {
  if (_notice.empty() || SDL_GetTicks64() >= _noticeUntil) return;
  // Sizes follow the shorter side: at 720x1280 a unit is 36 pixels, the text 32.4, and the box is
  // 72 high with its top at 1136.
  const float unit = static_cast<float>(std::min(list.width, list.height)) / 20;
  const float px = unit * 0.9f;
  const float w = _fonts.MeasureText(_notice, px, false) + 2 * unit, h = unit * 2;
  DrawCommand bg;
  bg.kind = DrawCommand::Kind::RoundedRect;
  bg.color = {0.1f, 0.1f, 0.1f, 0.85f};
  bg.rect = {(static_cast<float>(list.width) - w) / 2, static_cast<float>(list.height) - 4 * unit, w, h};
  bg.radius = h / 2;
  bg.source = "Notice";
  DrawCommand text;
  text.kind = DrawCommand::Kind::Text;
  text.color = {1, 1, 1, 1};
  // One unit of padding on each side leaves exactly the measured width for the text.
  text.rect = {bg.rect.x + unit, bg.rect.y, w - 2 * unit, h};
  text.text = _notice;
  text.fontSize = px;
  text.source = "Notice";
  // The background goes in before the text, and both after the frame's own commands, so the notice
  // lies on top.
  list.commands.push_back(std::move(bg));
  list.commands.push_back(std::move(text));
}

bool SdlWindow::KeepPicture(int width, int height) {
  if (!_canKeep) return false;
  if (_kept && _keptWidth == width && _keptHeight == height) return true;
  DropPicture();
  _kept = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!_kept) {
    Log().info("frames are drawn whole: no texture to keep the picture in ({})", SDL_GetError());
    _canKeep = false;
    return false;
  }
  SDL_SetTextureBlendMode(_kept, SDL_BLENDMODE_NONE);
  _keptWidth = width;
  _keptHeight = height;
  return true;
}

void SdlWindow::DropPicture() {
  if (_kept) SDL_DestroyTexture(_kept);
  _kept = nullptr;
  _keptValid = false;
}

void SdlWindow::RenderFrame(Runtime& runtime) {
  if (!_renderer) return;
  DrawList& list = _list;
  BuildDrawList(runtime, CurrentFontMetrics(), list);
  AddNotice(list);
  uint64_t hash = list.Hash();
  if (!_dirty && hash == _lastHash) {
    ++_skipped;
    return;
  }
  // A window whose surroundings changed (resized, uncovered) is drawn whole.
  std::optional<Rect> area;
  if (!_dirty) area = ChangedArea(_shown, list);
  _dirty = false;
  _lastHash = hash;
#ifdef __EMSCRIPTEN__
  // The ground the player sees: a scene's full-screen ground rectangle, else the clear colour.
  Color seen = list.clear;
  for (size_t i = 0; i < list.commands.size() && i < 4; ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.kind == DrawCommand::Kind::Rect && c.color.a >= 1 && c.rect.x <= 1 && c.rect.y <= 1 &&
        c.rect.x + c.rect.width >= list.width - 1 && c.rect.y + c.rect.height >= list.height - 1) {
      seen = c.color;
      break;
    }
  }
  const auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const int ground = byte(seen.r) << 16 | byte(seen.g) << 8 | byte(seen.b);
  if (ground != _pageGround) page_ground(_pageGround = ground);
  // The page draws every changed frame whole: its canvas is cheap to fill, and copying a kept
  // picture over it would cost a phone's GPU as much as the frame.
  area.reset();
#endif
  if (_ownPixels) {
    // The window's pixels still hold the last picture: a change is drawn there alone and only
    // its rectangle goes to the display.
    if (area && _pixelsValid) {
      if (area->width > 0 && area->height > 0) {
        Execute(list, *_painter, *area);
        SDL_RenderFlush(_renderer);
        const SDL_Rect r{static_cast<int>(area->x), static_cast<int>(area->y), static_cast<int>(area->width),
                         static_cast<int>(area->height)};
        SDL_UpdateWindowSurfaceRects(_window, &r, 1);
      }
      ++_drawnInPart;
    } else {
      Execute(list, *_painter);
      SDL_RenderFlush(_renderer);
      SDL_UpdateWindowSurface(_window);
    }
    _pixelsValid = true;
    std::swap(_shown, _list);
    ++_presented;
    return;
  }
  // A small change (the countdown ticking, a clock in a puzzle) is drawn into the kept picture
  // alone, which is then shown whole: in software OpenGL, one copy costs far less than drawing
  // the whole screen again. A change that covers much of the screen (a slide, a panel opening)
  // is drawn straight to the window, as copying would only add to it.
  constexpr float kSmallShare = 0.25f;
  const float screen = static_cast<float>(list.width) * static_cast<float>(list.height);
  if (area && area->width * area->height <= kSmallShare * screen && KeepPicture(list.width, list.height)) {
    SDL_SetRenderTarget(_renderer, _kept);
    if (_keptValid) {
      Execute(list, *_painter, *area);
      ++_drawnInPart;
    } else {
      Execute(list, *_painter);
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _kept, nullptr, nullptr);
    _keptValid = true;
  } else {
    Execute(list, *_painter);
    _keptValid = false;
  }
  SDL_RenderPresent(_renderer);
  std::swap(_shown, _list);
  ++_presented;
}

}  // namespace platform::sdl
