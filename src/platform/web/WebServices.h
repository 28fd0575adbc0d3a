// WebServices.h: the browser's forms of the URL opener, the share sheet and the sound.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/FrameService.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

namespace platform::web {

// Opens the page in a new tab, cut off from this one (no opener, no referrer).
class WebUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override;
};

// The system share sheet where the browser has one (navigator.share), else the clipboard; a
// notice says which. `done` runs on a later frame, from the poll at its start.
class WebShareSheet final : public ShareSheet, public FrameService {
 public:
  using Notice = std::function<void(const std::string&)>;
  explicit WebShareSheet(Notice notice) : _notice(std::move(notice)) {}
  void Share(const std::string& text, const std::string& subject, std::function<void(bool)> done) override;

  // Called by the page when a share it started has ended: 1 shared, 2 copied, 0 neither.
  void Finished(int id, int outcome);
  void PollFrame() override;

 private:
  Notice _notice;
  int _next = 1;
  std::map<int, std::function<void(bool)>> _pending;
  std::vector<std::pair<int, int>> _finished;
};

// Short clips through Web Audio. The page starts its audio context on the first touch, click
// or key (browsers allow sound only after a gesture); before that a clip is silently dropped.
class WebAudio final : public AudioBackend {
 public:
  WebAudio();
  void Play(const std::string& clip, float volume) override;

 private:
  std::set<std::string> _unknownLogged;
};

}  // namespace platform::web
