// Audio.h: audio sources and the backend that plays them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {

// Plays short clips. The SDL backend mixes them; the silent one only counts.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(const std::string& clip, float volume) = 0;
};

// The "click" clip: a short decaying sine, as 16-bit samples at `rate` Hz on `channels`
// channels (interleaved).
std::vector<int16_t> MakeClickSamples(int rate, int channels);

class AudioSource : public Component {
 public:
  std::string clip;  // name of a clip the backend knows ("click")
  float volume = 1;

  // Starts the clip at once; a clip still playing restarts.
  void Play();
  int playCount() const { return _plays; }
  float lastPlayedVolume() const { return _lastVolume; }

 private:
  int _plays = 0;
  float _lastVolume = 0;
};

}  // namespace platform
