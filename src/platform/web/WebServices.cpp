// WebServices.cpp: new tabs, navigator.share or the clipboard, and Web Audio clips.
#include "platform/web/WebServices.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

#include "platform/Log.h"

namespace platform::web {

namespace {

// clang-format off
EM_JS(int, web_open_tab, (const char* url), {
  var target = UTF8ToString(url);
  // Only web pages and mail: a crafted javascript: or data: link must not run in this page.
  if (!/^(https?:|mailto:)/i.test(target)) return -1;
  // With "noopener" the browser hands back no window whether or not it opened one: null
  // says nothing, so the outcome is only that the browser was asked.
  window.open(target, "_blank", "noopener,noreferrer");
  return 1;
});

// Starts a share; the outcome comes back through tintorix_share_done(id, outcome):
// 1 shared through the system sheet, 2 copied to the clipboard, 0 cancelled or failed.
EM_JS(void, web_share, (int id, const char* textPtr, const char* subjectPtr), {
  var text = UTF8ToString(textPtr), subject = UTF8ToString(subjectPtr);
  var done = function (outcome) { Module._tintorix_share_done(id, outcome); tintorixPage.wake(); };
  var copy = function () { tintorixPage.copyText(text, function (ok) { done(ok ? 2 : 0); }); };
  var data = {text: text, title: subject};
  if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
    navigator.share(data).then(function () { done(1); }, function (e) {
      // The player closed the sheet: nothing was shared, nothing to copy.
      if (e && e.name === "AbortError") done(0); else copy();
    });
  } else {
    copy();
  }
});

EM_JS(int, web_audio_play_click, (const int16_t* samples, int count, int rate, float volume), {
  var audio = tintorixPage.audio;
  var context = audio.context;
  if (!context || context.state !== "running") return 0;
  if (!audio.click || audio.click.sampleRate !== context.sampleRate) {
    var buffer = context.createBuffer(1, count, rate);
    var channel = buffer.getChannelData(0);
    for (var i = 0; i < count; i++) channel[i] = HEAP16[(samples >> 1) + i] / 32768;
    audio.click = buffer;
  }
  var source = context.createBufferSource();
  var gain = context.createGain();
  gain.gain.value = volume;
  source.buffer = audio.click;
  source.connect(gain);
  gain.connect(context.destination);
  source.start();
  return 1;
});
// clang-format on

WebShareSheet* g_shareSheet = nullptr;  // the page has one share sheet; its answers come back here

}  // namespace

void WebUrlOpener::Open(const std::string& url) {
  const int opened = web_open_tab(url.c_str());
  if (opened < 0) Log().warn("not opening {}: only http(s) and mailto links open", url);
  else Log().info("asked the browser to open {} in a new tab", url);
}

void WebShareSheet::Share(const std::string& text, const std::string& subject, std::function<void(bool)> done) {
  g_shareSheet = this;
  const int id = _next++;
  _pending[id] = std::move(done);
  web_share(id, text.c_str(), subject.c_str());
}

void WebShareSheet::Finished(int id, int outcome) { _finished.emplace_back(id, outcome); }

void WebShareSheet::PollFrame() {
  for (auto [id, outcome] : std::exchange(_finished, {})) {
    auto it = _pending.find(id);
    if (it == _pending.end()) continue;
    auto done = std::move(it->second);
    _pending.erase(it);
    if (outcome == 1 && _notice) _notice("Shared");
    if (outcome == 2 && _notice) _notice("Copied to clipboard");
    if (outcome == 0) Log().info("nothing shared (cancelled, or no share sheet and no clipboard)");
    if (done) done(outcome != 0);
  }
}

WebAudio::WebAudio() = default;

void WebAudio::Play(const std::string& name, float volume) {
  if (name != "click") {
    if (_unknownLogged.insert(name).second) Log().warn("no sound named \"{}\"", name);
    return;
  }
  constexpr int kRate = 44100;
  static const std::vector<int16_t> click = MakeClickSamples(kRate, 1);
  web_audio_play_click(click.data(), static_cast<int>(click.size()), kRate, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace platform::web

// The page's answer to a share, between frames; the callback runs in the next frame's poll.
extern "C" EMSCRIPTEN_KEEPALIVE void tintorix_share_done(int id, int outcome) {
  if (platform::web::g_shareSheet) platform::web::g_shareSheet->Finished(id, outcome);
}
