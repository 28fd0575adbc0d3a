// TextExchange.h: a text carried out of the game and into it: the clipboard, and a file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Each `done` runs on the main thread, at once or on a later frame.
class TextExchange {
 public:
  virtual ~TextExchange() = default;
  virtual void Copy(const std::string& text, std::function<void(bool copied)> done) = 0;
  // The clipboard's text (or what the player typed into the page's paste box); none when there
  // is none or the player cancelled.
  virtual void Paste(std::function<void(std::optional<std::string> text)> done) = 0;
  // Saves `text` as a file the player keeps; `where` says where it went (or why it did not).
  virtual void Save(const std::string& fileName, const std::string& text,
                    std::function<void(bool saved, const std::string& where)> done) = 0;
  // A file of the player's choice, read whole (at most `maxBytes`); none with why.
  virtual void Open(const std::string& namePrefix, size_t maxBytes,
                    std::function<void(std::optional<std::string> text, const std::string& why)> done) = 0;
};

// The desktop's (and a headless run's): files in one folder (the player's downloads), where
// Open takes the newest file whose name starts with the prefix; the clipboard through the two
// functions given (none: a clipboard of this process alone).
class FolderTextExchange final : public TextExchange {
 public:
  std::filesystem::path folder;
  std::function<bool(const std::string&)> setClipboard;
  std::function<std::optional<std::string>()> getClipboard;

  void Copy(const std::string& text, std::function<void(bool)> done) override;
  void Paste(std::function<void(std::optional<std::string>)> done) override;
  void Save(const std::string& fileName, const std::string& text,
            std::function<void(bool, const std::string&)> done) override;
  void Open(const std::string& namePrefix, size_t maxBytes,
            std::function<void(std::optional<std::string>, const std::string&)> done) override;

  // $XDG_DOWNLOAD_DIR, else ~/Downloads when it exists, else the home folder.
  static std::filesystem::path DownloadFolder();

 private:
  std::string _clipboard;
};

}  // namespace platform
