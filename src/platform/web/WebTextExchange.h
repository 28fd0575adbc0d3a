// WebTextExchange.h: the page's clipboard, its downloads and its file picker.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FrameService.h"
#include "platform/TextExchange.h"

namespace platform::web {

// The browser answers later: each request has a number, its answer comes back between frames
// (Finished) and its `done` runs from the poll at the start of the next frame.
class WebTextExchange final : public TextExchange, public FrameService {
 public:
  void Copy(const std::string& text, std::function<void(bool)> done) override;
  void Paste(std::function<void(std::optional<std::string>)> done) override;
  void Save(const std::string& fileName, const std::string& text,
            std::function<void(bool, const std::string&)> done) override;
  void Open(const std::string& namePrefix, size_t maxBytes,
            std::function<void(std::optional<std::string>, const std::string&)> done) override;

  void Finished(int id, bool ok, std::string text);
  void PollFrame() override;

 private:
  using Done = std::function<void(bool ok, const std::string& text)>;
  int Start(Done done);
  int _next = 1;
  std::map<int, Done> _pending;
  struct Answer {
    int id;
    bool ok;
    std::string text;
  };
  std::vector<Answer> _answers;
};

}  // namespace platform::web
