// SdlAudio.cpp: opening the mixer, the generated click and playback; a silent device closed.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace platform::sdl {

// Plays named clips through SDL_mixer and gives the audio device back while nothing sounds. The
// constructor starts the audio subsystem and opens the device; Tick closes it after a silent
// stretch and marks it resting, and the next Play opens it again before looking up the clip. _open
// and _resting are never both true. Play clears _resting before it tries to reopen, so a failed
// attempt is not repeated.
SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().warn("no audio ({}); running silent", SDL_GetError());
    return;
  }
  _subsystem = true;
  _lastSoundMs = SDL_GetTicks64();
  OpenDevice();
}

SdlAudio::~SdlAudio() {
  CloseDevice();
  if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice() {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log().warn("cannot open an audio device ({}); running silent", Mix_GetError());
    return false;
  }
  _open = true;
  int rate = 44100, channels = 2;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS) Log().warn("the mixer runs in format {:#x}; the click may sound wrong", format);
  // Made for the device's own rate and channels, which another opening may change.
  Clip& click = _clips["click"];
  click.samples = MakeClickSamples(rate, channels);
  // The chunk points into click.samples without copying them, so the vector must not change or go
  // away while the chunk can play.
  click.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(click.samples.data()),
                                  static_cast<Uint32>(click.samples.size() * sizeof(int16_t)));
  click.channel = -1;
  if (!click.chunk) Log().warn("cannot make the click sound: {}", Mix_GetError());
  return true;
}

void SdlAudio::CloseDevice() {
  if (!_open) return;
  // Playback stops first, then the chunks go, then _clips.clear() frees the samples they point
  // into.
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : _clips)
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
  _clips.clear();
  Mix_CloseAudio();
  _open = false;
}

void SdlAudio::Tick(uint64_t nowMs) {
  if (!_open) return;
  if (Mix_Playing(-1) > 0) {
    _lastSoundMs = nowMs;
    return;
  }
  // nowMs must come from the clock Play reads: after a last sound at 5000, the device closes from
  // 15000 on.
  if (nowMs - _lastSoundMs < kCloseAfterSilentMs) return;
  CloseDevice();
  _resting = true;
  Log().debug("audio device closed while silent");
}

void SdlAudio::Play(const std::string& name, float volume) {
  if (_resting) {
    _resting = false;
    if (!OpenDevice()) return;  // gone meanwhile: silent from now on
  }
  if (!_open) return;
  _lastSoundMs = SDL_GetTicks64();
  auto it = _clips.find(name);
  if (it == _clips.end() || !it->second.chunk) {
    // insert succeeds once per name, so a missing sound asked for repeatedly is logged a single
    // time.
    if (_unknownLogged.insert(name).second) Log().warn("no sound named \"{}\"", name);
    return;
  }
  Clip& clip = it->second;
  Mix_VolumeChunk(clip.chunk, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  // Playing on the channel that still holds this clip restarts it there.
  bool restart = clip.channel >= 0 && Mix_Playing(clip.channel) && Mix_GetChunk(clip.channel) == clip.chunk;
  clip.channel = Mix_PlayChannel(restart ? clip.channel : -1, clip.chunk, 0);
  if (clip.channel < 0) Log().debug("sound \"{}\" not played: {}", name, Mix_GetError());
}

}  // namespace platform::sdl
