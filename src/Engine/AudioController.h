// AudioController.h: the game's sound sources, driven by the player's sounds volume.
#pragma once

#include <map>
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace platform {
class Prefs;
}

namespace Engine {

// Every source lives on a child object of the controller; its volume as designed in the scene
// is kept, and the volume it plays at is mute × sounds volume × designed volume, so the
// designed relative loudness of the effects survives any setting.
class AudioController : public platform::Component {
 public:
  static constexpr const char* kObjectName = "AudioController";
  static constexpr const char* kClickUi = "ClickUi";
  static constexpr const char* kVolumeSoundKey = "volume_sound";
  static constexpr const char* kVolumeMusicKey = "volume_music";

  struct Source {
    platform::AudioSource* AudioSource;
    float InitialVolume;  // as designed in the scene
  };

  static AudioController* Get();

  // Set in the scene: the volumes of a player who has never saved any.
  float MusicVolume = 1;
  float SoundsVolume = 1;

  // Throws std::out_of_range when the object carries no source named "ClickUi".
  void PlayClickUi();
  // Applied at once, not stored: the settings dialog stores it when it closes.
  void SetSoundVolume(float volume);
  void SaveVolumes();
  // 0 while an interstitial ad is on screen, 1 otherwise; the stored volumes are untouched.
  void SetMuteVolume(float factor);

  float soundsVolume() const { return _soundsVolume; }
  float musicVolume() const { return _musicVolume; }
  float muteVolume() const { return _muteVolume; }
  const std::map<std::string, Source>& sources() const { return _sources; }

 protected:
  void Awake() override;

 private:
  void ApplyVolumes();

  platform::Prefs* _prefs = nullptr;
  std::map<std::string, Source> _sources;  // by the name of the object carrying the source
  float _soundsVolume = 1;
  float _musicVolume = 1;  // stored and restored; no source depends on it
  float _muteVolume = 1;
};

}  // namespace Engine
