// HeadlessServices.cpp: counting audio and recording share sheet.
#include "platform/headless/HeadlessServices.h"

#include "platform/Log.h"

namespace platform::headless {

void SilentAudio::Play(const std::string& clip, float volume) {
  ++_plays;
  // A new clip starts at zero, so its first play counts as 1.
  ++_byClip[clip];
  _lastVolume = volume;
}

int SilentAudio::PlaysOf(const std::string& clip) const {
  // Looking up with find adds no entry for a clip never played.
  auto it = _byClip.find(clip);
  return it == _byClip.end() ? 0 : it->second;
}

void RecordingShareSheet::Share(const std::string& text, const std::string& subject, std::function<void(bool)> done) {
  _shared.push_back({text, subject});
  Log().info("share sheet ({}): {}", subject, text);
  // Answers before Share returns, with the entry already recorded for the callback to see.
  if (done) done(answer);
}

}  // namespace platform::headless
