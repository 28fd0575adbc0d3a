// Resources.h: packaged resources by key, and the persistent data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// A key such as "Levels\Normal15" (backslash or slash separated) names a file under the
// assets directory, with or without the ".bin" extension. A key that would leave that
// directory is refused with std::invalid_argument.
class Resources {
 public:
  explicit Resources(std::filesystem::path assetsDir) : _dir(std::move(assetsDir)) {}
  const std::filesystem::path& directory() const { return _dir; }

  // The file a key names (which may not exist).
  std::filesystem::path Resolve(std::string_view key) const;
  // The bytes of the resource; nullopt when there is no such resource.
  std::optional<std::vector<uint8_t>> LoadBytes(std::string_view key) const;

 private:
  std::filesystem::path _dir;
};

// $XDG_DATA_HOME/tintorix, or ~/.local/share/tintorix.
std::filesystem::path DefaultDataDirectory();

// Where the assets are: $TINTORIX_ASSETS, then beside the executable (../share/tintorix,
// ./assets), then the source tree the game was built from.
std::filesystem::path FindAssetsDirectory(const char* argv0);

}  // namespace platform
