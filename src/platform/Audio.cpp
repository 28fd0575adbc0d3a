// Audio.cpp: audio sources hand their clip to the backend.
#include "platform/Audio.h"

#include <cmath>
#include <numbers>

#include "platform/Runtime.h"

namespace platform {

// Synthesises a decaying click as interleaved samples, and lets sources count each play before
// passing the clip to whichever backend is registered.
std::vector<int16_t> MakeClickSamples(int rate, int channels) {
  constexpr float kSeconds = 0.012f, kHz = 1800, kDecay = 400;  // 12 ms, dies out fast
  // The fraction is dropped: 44100 Hz gives 529 frames, or 1058 samples in stereo.
  const int frames = static_cast<int>(rate * kSeconds);
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float v = std::sin(2 * std::numbers::pi_v<float> * kHz * t) * std::exp(-kDecay * t) * 0.6f;
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v * 32767);
  }
  return out;
}

void AudioSource::Play() {
  // Count and volume are recorded even when no backend exists.
  ++_plays;
  _lastVolume = volume;
  if (auto* backend = runtime().TryService<AudioBackend>()) backend->Play(clip, volume);
}

}  // namespace platform
