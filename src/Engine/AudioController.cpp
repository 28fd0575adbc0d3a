// AudioController.cpp: source discovery, stored volumes and the click effect.
#include "Engine/AudioController.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Engine {

AudioController* AudioController::Get() {
  return platform::Runtime::Current().FindComponent<AudioController>(kObjectName);
}

void AudioController::Awake() {
  std::vector<platform::AudioSource*> found;
  gameObject().GetComponentsInChildren<platform::AudioSource>(found, true);
  // The designed volume is captured here, before ApplyVolumes overwrites it below. Sources are
  // keyed by object name: of two objects with the same name, the later one replaces the earlier in
  // the map.
  for (platform::AudioSource* s : found)
    _sources.insert_or_assign(s->gameObject().name(), Source{s, s->volume});

  _prefs = &runtime().Service<platform::Prefs>();
  _soundsVolume = _prefs->GetFloat(kVolumeSoundKey, SoundsVolume);
  _musicVolume = _prefs->GetFloat(kVolumeMusicKey, MusicVolume);
  ApplyVolumes();
}

void AudioController::PlayClickUi() { _sources.at(kClickUi).AudioSource->Play(); }

void AudioController::SetSoundVolume(float volume) {
  _soundsVolume = volume;
  ApplyVolumes();
}

void AudioController::SaveVolumes() {
  _prefs->SetFloat(kVolumeMusicKey, _musicVolume);
  _prefs->SetFloat(kVolumeSoundKey, _soundsVolume);
  _prefs->Save();
}

void AudioController::SetMuteVolume(float factor) {
  _muteVolume = factor;
  ApplyVolumes();
}

// Works from InitialVolume, not from the volume now playing, so repeated calls do not compound.
// Designed 0.5 with sounds at 0.8 plays at 0.4; a mute factor of 0 silences it, and going back to
// 1 gives 0.4 again.
void AudioController::ApplyVolumes() {
  for (auto& [name, source] : _sources)
    source.AudioSource->volume = _muteVolume * (_soundsVolume * source.InitialVolume);
}

}  // namespace Engine
