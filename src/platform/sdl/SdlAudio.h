// SdlAudio.h: audio through SDL_mixer, with the click clip made at start-up. Without an audio
// device the game runs silent.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace platform::sdl {

class SdlAudio final : public AudioBackend {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return _open; }
  void Play(const std::string& clip, float volume) override;

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;
    int channel = -1;  // the mixer channel it last played on, so that a replay restarts it
  };
  bool _open = false;
  bool _subsystem = false;
  std::map<std::string, Clip> _clips;
  std::set<std::string> _unknownLogged;
};

}  // namespace platform::sdl
