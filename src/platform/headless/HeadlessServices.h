// HeadlessServices.h: the facilities of a run without a window: silent audio that counts,
// a share sheet and a URL opener that record what they were given.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

namespace platform::headless {

class SilentAudio final : public AudioBackend {
 public:
  void Play(const std::string& clip, float volume) override;
  int plays() const { return _plays; }
  int PlaysOf(const std::string& clip) const;
  float lastVolume() const { return _lastVolume; }

 private:
  int _plays = 0;
  float _lastVolume = 0;
  std::map<std::string, int> _byClip;
};

class RecordingShareSheet final : public ShareSheet {
 public:
  struct Shared {
    std::string Text, Subject;
  };
  bool answer = true;  // what the "player" does: share (true) or dismiss the sheet

  void Share(const std::string& text, const std::string& subject, std::function<void(bool)> done) override;
  const std::vector<Shared>& shared() const { return _shared; }

 private:
  std::vector<Shared> _shared;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool storeLinks = false;  // as on the desktop; true stands in for a phone with the store app

  void Open(const std::string& url) override;
  bool OpensStoreLinks() const override { return storeLinks; }
  const std::vector<std::string>& opened() const { return _opened; }

 private:
  std::vector<std::string> _opened;
};

}  // namespace platform::headless
