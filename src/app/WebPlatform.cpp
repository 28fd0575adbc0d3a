// WebPlatform.cpp: opening the canvas, following the page's size and insets, screenshots.
#include "app/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/DrawList.h"
#include "platform/web/WebFileMirror.h"
#include "platform/Log.h"
#include "platform/sdl/SoftwareSurface.h"

namespace app {

namespace {
// clang-format off
// The phone's safe-area insets in CSS pixels (top, right, bottom, left), from the page's
// custom properties that hold env(safe-area-inset-*).
EM_JS(void, page_safe_insets, (float* out), {
  var style = getComputedStyle(document.documentElement);
  ["--inset-top", "--inset-right", "--inset-bottom", "--inset-left"].forEach(function (name, i) {
    var v = parseFloat(style.getPropertyValue(name));
    HEAPF32[(out >> 2) + i] = isFinite(v) && v > 0 ? v : 0;
  });
});
// Whether a finger is the page's primary pointer: a phone or a tablet.
EM_JS(int, page_touch_screen, (), {
  return typeof matchMedia === "function" && matchMedia("(pointer: coarse)").matches ? 1 : 0;
});
// clang-format on
}  // namespace

WebPlatform::WebPlatform(Options options, const std::filesystem::path& assetsDir)
    : _options(std::move(options)), _fonts(assetsDir), _share([this](const std::string& text) {
        if (_window) _window->ShowNotice(text);
      }) {
  // For the whole page: the last writes of the game's end are stored too.
  static platform::web::WebFileMirror files;
  platform::SetFileMirror(&files);
}

WebPlatform::~WebPlatform() {
  if (_runtime) _runtime->RemoveFrameService(&_share);
  if (_runtime) _runtime->RemoveFrameService(&_exchange);
  _window.reset();  // before the fonts it draws with
}

bool WebPlatform::Open(platform::Runtime& runtime, std::string& error) {
  _runtime = &runtime;
  _window = std::make_unique<platform::sdl::SdlWindow>(runtime, _fonts);
  platform::sdl::WindowOptions wo;  // the page's CSS sizes the canvas; SDL follows it
  wo.width = 390;
  wo.height = 844;
  wo.safeArea = _options.safeArea;
  if (!_window->Open(wo, error)) {
    _window.reset();
    return false;
  }
  runtime.AddFrameService(&_share);  // a share's outcome is reported at the start of a frame
  runtime.AddFrameService(&_exchange);
  FollowSafeArea();
  return true;
}

void WebPlatform::PumpEvents() {
  _window->PumpEvents();
  FollowSafeArea();
}

void WebPlatform::FollowSafeArea() {
  platform::Screen& s = _runtime->screen();
  if (s.width == _lastWidth && s.height == _lastHeight) return;
  // A turn, a zoom or a new screen: each comes with a resize.
  const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
  s.pixelRatio = ratio > 0 ? ratio : 1;
  s.touchScreen = page_touch_screen() != 0;
  if (_options.safeArea) {
    _lastWidth = s.width;
    _lastHeight = s.height;
    return;
  }
  float insets[4] = {};  // CSS pixels: top, right, bottom, left
  page_safe_insets(insets);
  const float top = insets[0] * ratio, right = insets[1] * ratio, bottom = insets[2] * ratio, left = insets[3] * ratio;
  const float w = static_cast<float>(s.width) - left - right, h = static_cast<float>(s.height) - top - bottom;
  if (w > 0 && h > 0) _window->SetSafeArea(platform::Rect{left, bottom, w, h});
  _lastWidth = _runtime->screen().width;
  _lastHeight = _runtime->screen().height;
}

bool WebPlatform::SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) {
  return platform::sdl::SaveScreenshot(platform::BuildDrawList(runtime, platform::CurrentFontMetrics()), _fonts, file,
                                       error);
}

void WebPlatform::Close() {
  if (_window)
    platform::Log().info("stopped; frames presented {}, skipped as unchanged {}", _window->presented(),
                         _window->skipped());
}

}  // namespace app
