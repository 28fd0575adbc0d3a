// StaticFiles.h: the built page, served from one folder with its types, compression, caching
// and security headers.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tserver {

struct StaticReply {
  int status = 200;
  std::string body;  // already encoded as `encoding` says
  std::string contentType;
  std::string encoding;  // "", "gzip" or "br"
  std::string etag;
  std::string cacheControl;
};

class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);
  // `path` as requested (decoded, starting with "/"); `acceptEncoding` and `ifNoneMatch` from the
  // request. 404 for anything outside the folder, hidden, or not a regular file.
  StaticReply Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch);

  // The type of a file name by its extension.
  static std::string ContentType(const std::string& name);

 private:
  struct Entry {
    std::filesystem::file_time_type mtime;
    uintmax_t size = 0;
    std::string etag, type, raw, gzip, brotli;
  };
  std::shared_ptr<const Entry> Load(const std::filesystem::path& file);

  std::filesystem::path _root;
  std::mutex _mutex;
  std::map<std::string, std::shared_ptr<const Entry>> _cache;
};

// The headers every answer of the page carries.
std::vector<std::pair<std::string, std::string>> SecurityHeaders(bool html);

std::string Gzip(const std::string& data);
std::string Brotli(const std::string& data);

}  // namespace tserver
