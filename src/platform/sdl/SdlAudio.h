// SdlAudio.h: audio through SDL_mixer, with the click clip made at start-up. Without an audio
// device the game runs silent.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace platform::sdl {

class SdlAudio final : public AudioBackend {
 public:
  // A device left silent this long is closed: SDL's mixing thread wakes for every buffer,
  // sound or none. The next sound opens it again.
  static constexpr uint64_t kCloseAfterSilentMs = 10'000;

  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Whether sound can be played: a device is open, or was and can be opened again.
  bool open() const { return _open || _resting; }
  // Whether the device itself is open now.
  bool deviceOpen() const { return _open; }
  void Play(const std::string& clip, float volume) override;
  // Called every frame with SDL's tick count: closes a device that has been silent too long.
  void Tick(uint64_t nowMs);

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;
    int channel = -1;  // the mixer channel it last played on, so that a replay restarts it
  };
  bool OpenDevice();
  void CloseDevice();
  bool _open = false;
  bool _resting = false;  // closed while silent; opened again by the next sound
  bool _subsystem = false;
  uint64_t _lastSoundMs = 0;
  std::map<std::string, Clip> _clips;
  std::set<std::string> _unknownLogged;
};

}  // namespace platform::sdl
