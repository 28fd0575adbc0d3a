// Resources.cpp: resource keys to files, the data directory and the assets directory.
#include "platform/Resources.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/BuildInfo.h"

namespace platform {
namespace fs = std::filesystem;

fs::path Resources::Resolve(std::string_view key) const {
  std::string k(key);
  // Done before the key is split into parts, so that "a\..\b" is seen below as three parts and
  // refused.
  for (auto& c : k)
    if (c == '\\') c = '/';
  fs::path rel(k);
  if (k.empty() || rel.is_absolute()) throw std::invalid_argument("resource key outside the assets: " + std::string(key));
  // Whole parts are compared: "a..b" is an ordinary name, "a/../b" throws.
  for (const auto& part : rel)
    if (part == ".." || part == ".") throw std::invalid_argument("resource key outside the assets: " + std::string(key));
  return _dir / rel;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view key) const {
  fs::path p = Resolve(key);
  if (!fs::is_regular_file(p)) {
    // The exact name wins. The extension is appended, not substituted: "Levels/a.b" is tried next
    // as "Levels/a.b.bin".
    fs::path withExt = p;
    withExt += ".bin";
    if (!fs::is_regular_file(withExt)) return std::nullopt;
    p = withExt;
  }
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read of the known size: a byte-wise copy of a big pack would hold up the frame.
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // The file was opened at its end to learn the size, so the position must go back before the
  // read.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

fs::path DefaultDataDirectory() {
  // A variable set to an empty string counts as unset here and below.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tintorix";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tintorix";
  return fs::current_path() / ".tintorix";
}

fs::path FindAssetsDirectory(const char* argv0) {
  if (const char* env = std::getenv("TINTORIX_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The command line's path is used only when the link to the running executable can't be read.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (!exe.empty()) {
    fs::path bin = exe.parent_path();
    // A candidate counts only if it holds a Levels directory; the environment override above is
    // returned as given.
    for (fs::path c : {bin / "../share/tintorix", bin / "assets"})
      if (fs::is_directory(c / "Levels")) return fs::weakly_canonical(c);
  }
  return build::kSourceAssetsDir;
}

}  // namespace platform
