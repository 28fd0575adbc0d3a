// StaticFiles.cpp: files read once per version, compressed once, answered from memory.
#include "StaticFiles.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tserver {

namespace fs = std::filesystem;

namespace {

bool Compressible(const std::string& type) {
  return !(type.starts_with("image/png") || type.starts_with("image/jpeg") || type.starts_with("image/webp") ||
           type.starts_with("font/woff2"));
}

bool Accepts(const std::string& acceptEncoding, const std::string& coding) {
  // "gzip, br;q=1.0": a coding listed without q=0.
  std::stringstream ss(acceptEncoding);
  for (std::string part; std::getline(ss, part, ',');) {
    size_t a = part.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    std::string name = part.substr(a, part.find(';', a) - a);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != coding) continue;
    const size_t q = part.find("q=");
    if (q != std::string::npos && std::strtod(part.c_str() + q + 2, nullptr) <= 0) return false;
    return true;
  }
  return false;
}

}  // namespace

std::string Gzip(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("zlib");
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib");
  return out;
}

std::string Brotli(const std::string& data) {
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  std::string out(size ? size : 64, '\0');
  size = out.size();
  // The best quality for the small files; a big one (the WebAssembly) at a quality that takes a
  // fraction of a second, once per version of the file.
  const int quality = data.size() > (1u << 20) ? 9 : BROTLI_MAX_QUALITY;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size, reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli");
  out.resize(size);
  return out;
}

std::string StaticFiles::ContentType(const std::string& name) {
  static const std::map<std::string, std::string> types{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".bin", "application/octet-stream"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".ttf", "font/ttf"},
      {".woff2", "font/woff2"},
  };
  const std::string ext = fs::path(name).extension().string();
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

StaticFiles::StaticFiles(fs::path root) : _root(fs::weakly_canonical(root)) {}

std::shared_ptr<const StaticFiles::Entry> StaticFiles::Load(const fs::path& file) {
  std::error_code ec;
  const auto mtime = fs::last_write_time(file, ec);
  const auto size = fs::file_size(file, ec);
  if (ec) return nullptr;
  const std::string key = file.string();
  {
    std::lock_guard lock(_mutex);
    auto it = _cache.find(key);
    if (it != _cache.end() && it->second->mtime == mtime && it->second->size == size) return it->second;
  }
  auto e = std::make_shared<Entry>();
  e->mtime = mtime;
  e->size = size;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  e->raw.assign(std::istreambuf_iterator<char>(in), {});
  e->type = ContentType(file.filename().string());
  std::ostringstream tag;
  tag << '"' << std::hex << e->raw.size() << '-' << std::hash<std::string>{}(e->raw) << '"';
  e->etag = tag.str();
  if (Compressible(e->type) && e->raw.size() > 256) {
    e->gzip = Gzip(e->raw);
    e->brotli = Brotli(e->raw);
  }
  std::lock_guard lock(_mutex);
  _cache[key] = e;
  return e;
}

StaticReply StaticFiles::Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) {
  StaticReply r;
  r.status = 404;
  r.contentType = "text/plain; charset=utf-8";
  r.body = "not found\n";
  r.cacheControl = "no-store";
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
    return r;
  fs::path rel;
  std::stringstream ss(path.substr(1));
  for (std::string part; std::getline(ss, part, '/');) {
    if (part.empty()) continue;
    if (part[0] == '.') return r;  // "..", ".git", ".env": never
    rel /= part;
  }
  if (rel.empty() || path.back() == '/') rel /= "index.html";
  std::error_code ec;
  fs::path file = fs::weakly_canonical(_root / rel, ec);
  if (ec) return r;
  // A link that leads out of the folder is not followed.
  const std::string root = _root.string() + "/";
  if (!file.string().starts_with(root)) return r;
  if (fs::is_directory(file, ec)) file /= "index.html";
  if (!fs::is_regular_file(file, ec)) return r;
  auto e = Load(file);
  if (!e) return r;

  r.status = 200;
  r.contentType = e->type;
  r.etag = e->etag;
  // The names do not change with a build, so every file is checked again on each use (a quick
  // 304 when unchanged); the service worker keeps the copy for offline play.
  const std::string name = file.filename().string();
  r.cacheControl = name == "sw.js" || e->type.starts_with("text/html") ? "no-cache" : "public, max-age=0, must-revalidate";
  if (file.parent_path().filename() == "icons" || name == "icon.svg") r.cacheControl = "public, max-age=86400";
  if (!ifNoneMatch.empty() && ifNoneMatch.find(e->etag) != std::string::npos) {
    r.status = 304;
    r.body.clear();
    return r;
  }
  if (!e->brotli.empty() && Accepts(acceptEncoding, "br")) {
    r.body = e->brotli;
    r.encoding = "br";
  } else if (!e->gzip.empty() && Accepts(acceptEncoding, "gzip")) {
    r.body = e->gzip;
    r.encoding = "gzip";
  } else {
    r.body = e->raw;
  }
  return r;
}

std::vector<std::pair<std::string, std::string>> SecurityHeaders(bool html) {
  std::vector<std::pair<std::string, std::string>> h;
  h.emplace_back("X-Content-Type-Options", "nosniff");
  h.emplace_back("Referrer-Policy", "no-referrer");
  h.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
  h.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  h.emplace_back("Permissions-Policy", "camera=(), microphone=(), geolocation=(), payment=(), usb=()");
  if (html) {
    h.emplace_back("X-Frame-Options", "DENY");
    // The page's own scripts are inline; the game compiles WebAssembly; telemetry goes to this
    // server or, for a page built so, to another web address.
    h.emplace_back("Content-Security-Policy",
              "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: blob:; connect-src 'self' https: http://127.0.0.1:* http://localhost:*; "
              "worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
              "form-action 'self'");
  }
  return h;
}

}  // namespace tserver
