// Platform.cpp: what most platforms do the same way.
#include "app/Platform.h"

namespace app {

bool Platform::PrepareDataDirectory(const std::filesystem::path& directory, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (_textExchange.folder.empty()) _textExchange.folder = directory;  // never a home folder of a test
  if (!ec) return true;
  error = "cannot create the data directory " + directory.string() + ": " + ec.message();
  return false;
}

}  // namespace app
