// Audio.cpp: audio sources hand their clip to the backend.
#include "platform/Audio.h"

#include "platform/Runtime.h"

namespace platform {

void AudioSource::Play() {
  ++_plays;
  _lastVolume = volume;
  if (auto* backend = runtime().TryService<AudioBackend>()) backend->Play(clip, volume);
}

}  // namespace platform
