// Regions.cpp: addresses, networks, the two kinds of region file.
#include "Regions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tserver {

namespace {

// A carriage return counts as blank, so files with CRLF line ends read the same. Text that is
// blank throughout ends with a == b and gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Separators in a row yield no empty items: "DE, FR,,IT" gives three, and an empty list gives an
// empty vector.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // The last item has no separator after it, so it is still waiting in `cur`.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool IsCountryCode(const std::string& s) {
  // The length is tested before either character is read. The casts matter because isalpha is
  // undefined for a negative char, which a byte above 127 may be.
  return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) && std::isalpha(static_cast<unsigned char>(s[1]));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The top `prefix` bits set. For 104, (1 << 24) - 1 is the low 24 bits and the inversion leaves
// the upper 104. Prefix 0 is answered apart because a shift by 128, the full width, is undefined.
Address Mask(int prefix) {
  if (prefix <= 0) return 0;
  if (prefix >= 128) return ~Address{0};
  return ~((Address{1} << (128 - prefix)) - 1);
}

// The whole file is loaded and sorted in the constructor; after that the ranges do not change, so
// Country() needs no lock.
class CsvRegions final : public RegionFile {
 public:
  explicit CsvRegions(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the region file " + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      // Blank and comment lines are counted too, so the number in the error is the line's place in
      // the file.
      ++number;
      // The comment goes before the trimming, so that a line holding only a comment becomes empty
      // and is skipped.
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      line = Trim(line);
      if (line.empty()) continue;
      std::vector<std::string> f;
      std::stringstream ss(line);
      for (std::string cell; std::getline(ss, cell, ',');) f.push_back(Trim(cell));
      Range r;
      bool ok = false;
      if (f.size() == 2) {
        if (auto n = Network::Parse(f[0])) {
          r.first = n->base;
          r.last = n->base | ~Mask(n->prefix);
          ok = true;
        }
      } else if (f.size() == 3) {
        auto a = ParseAddress(f[0]), b = ParseAddress(f[1]);
        if (a && b && *a <= *b) {
          r.first = *a;
          r.last = *b;
          ok = true;
        }
      }
      // One bad line fails the whole load. back() is reached only when `ok` is set, which needs
      // two or three cells, so the vector is not empty there.
      if (!ok || !IsCountryCode(f.back()))
        throw std::runtime_error(path + ":" + std::to_string(number) +
                                 ": expected first,last,CC or network/prefix,CC");
      r.country = Upper(f.back());
      _ranges.push_back(r);
    }
    // The binary search in Country() depends on this order.
    std::sort(_ranges.begin(), _ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  }

  std::string Country(Address a) const override {
    // The last range starting at or before `a`; ranges may nest, so a few before it are tried.
    auto it = std::upper_bound(_ranges.begin(), _ranges.end(), a, [](Address v, const Range& r) { return v < r.first; });
    for (int back = 0; it != _ranges.begin() && back < 8; ++back) {
      --it;
      if (a <= it->last) return it->country;
    }
    return "";
  }

 private:
  struct Range {
    Address first = 0, last = 0;
    std::string country;
  };
  std::vector<Range> _ranges;
};

class MmdbRegions final : public RegionFile {
 public:
  explicit MmdbRegions(const std::string& path) {
    const int rc = MMDB_open(path.c_str(), MMDB_MODE_MMAP, &_db);
    // A constructor that throws runs no destructor, so MMDB_close is paired only with an open that
    // succeeded.
    if (rc != MMDB_SUCCESS) throw std::runtime_error("cannot open the region database " + path + ": " + MMDB_strerror(rc));
  }
  ~MmdbRegions() override { MMDB_close(&_db); }

  std::string Country(Address a) const override {
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    // Network order: byte 0 is the value shifted down by 120 bits, byte 15 the lowest eight bits.
    for (int i = 0; i < 16; ++i) sa.sin6_addr.s6_addr[i] = static_cast<uint8_t>(a >> (8 * (15 - i)));
    sockaddr_in sa4{};
    const sockaddr* addr = reinterpret_cast<const sockaddr*>(&sa);
    // An IPv4 database holds no IPv6 tree: ask it in the family it knows.
    if ((a >> 32) == 0xFFFF && _db.metadata.ip_version == 4) {
      sa4.sin_family = AF_INET;
      // The cast keeps the low 32 bits, which hold the IPv4 address in the mapped form.
      sa4.sin_addr.s_addr = htonl(static_cast<uint32_t>(a));
      addr = reinterpret_cast<const sockaddr*>(&sa4);
    }
    int error = 0;
    MMDB_lookup_result_s result = MMDB_lookup_sockaddr(const_cast<MMDB_s*>(&_db), addr, &error);
    // A failed lookup counts as an unknown address, which ConsentAnswer turns into "U".
    if (error != MMDB_SUCCESS || !result.found_entry) return "";
    for (const char* where : {"country", "registered_country"}) {
      MMDB_entry_data_s data{};
      // The string in the database has no terminating zero, so its length is checked here and
      // passed on below. If "country" has no usable code, "registered_country" is tried.
      if (MMDB_get_value(&result.entry, &data, where, "iso_code", nullptr) == MMDB_SUCCESS && data.has_data &&
          data.type == MMDB_DATA_TYPE_UTF8_STRING && data.data_size == 2) {
        std::string code(data.utf8_string, 2);
        if (IsCountryCode(code)) return Upper(code);
      }
    }
    return "";
  }

 private:
  MMDB_s _db{};
};

}  // namespace

std::optional<Address> ParseAddress(const std::string& text) {
  in6_addr a6{};
  in_addr a4{};
  if (inet_pton(AF_INET, text.c_str(), &a4) == 1) {
    return (Address{0xFFFF} << 32) | ntohl(a4.s_addr);
  }
  if (inet_pton(AF_INET6, text.c_str(), &a6) == 1) {
    Address v = 0;
    for (int i = 0; i < 16; ++i) v = (v << 8) | a6.s6_addr[i];
    return v;
  }
  return std::nullopt;
}

// Right only while `base` has no bits beyond the prefix, which Parse ensures by masking it.
bool Network::Contains(Address a) const { return (a & Mask(prefix)) == base; }

std::optional<Network> Network::Parse(const std::string& text) {
  const size_t slash = text.find('/');
  auto a = ParseAddress(text.substr(0, slash));
  if (!a) return std::nullopt;
  const bool v4 = text.find(':') == std::string::npos;
  int prefix = 128;
  if (slash != std::string::npos) {
    const std::string p = text.substr(slash + 1);
    // With one to three digits assured, stoi cannot throw; "/", "/-1" and "/8x" are refused here.
    if (p.empty() || p.size() > 3 || !std::all_of(p.begin(), p.end(), ::isdigit)) return std::nullopt;
    prefix = std::stoi(p);
    if (prefix > (v4 ? 32 : 128)) return std::nullopt;
    // IPv4 sits in the low 32 of 128 bits, so "/8" becomes 104. Text with a colon keeps its
    // prefix, counted over all 128 bits.
    if (v4) prefix += 96;
  }
  Network n;
  n.prefix = prefix;
  n.base = *a & Mask(prefix);
  return n;
}

// Adds to the networks already held; those before a bad item stay in the list. An empty list is
// valid and adds none.
bool TrustedProxies::Parse(const std::string& list, std::string& bad) {
  for (const std::string& item : SplitList(list)) {
    auto n = Network::Parse(item);
    if (!n) {
      bad = item;
      return false;
    }
    _networks.push_back(*n);
  }
  return true;
}

bool TrustedProxies::Contains(Address a) const {
  return std::any_of(_networks.begin(), _networks.end(), [&](const Network& n) { return n.Contains(a); });
}

std::optional<Address> ClientAddress(const std::string& peer, const std::string& forwarded,
                                     const TrustedProxies& proxies) {
  auto address = ParseAddress(peer);
  // From a peer that is not listed the header is ignored, whatever it says.
  if (!address || !proxies.Contains(*address) || Trim(forwarded).empty()) return address;
  // Each proxy appends the address it saw; only the entries our own proxies added are
  // believed, so the walk goes from the right and stops at the first address that is not ours.
  std::vector<std::string> hops;
  std::stringstream ss(forwarded);
  for (std::string hop; std::getline(ss, hop, ',');) hops.push_back(Trim(hop));
  for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
    auto hop = ParseAddress(*it);
    // An entry that cannot be read ends the walk with no address, since what stands to its left
    // cannot be tied to a proxy of ours.
    if (!hop) return std::nullopt;
    address = hop;
    // With "A, B, P" and only P listed, P is passed over and B returned; A, which the client may
    // have written itself, is not looked at.
    if (!proxies.Contains(*hop)) return hop;
  }
  return address;  // every hop a proxy of ours: the first one's client
}

std::unique_ptr<RegionFile> RegionFile::Open(const std::string& path) {
  if (path.ends_with(".mmdb")) return std::make_unique<MmdbRegions>(path);
  return std::make_unique<CsvRegions>(path);
}

std::string ConsentAnswer(const RegionFile* regions, std::optional<Address> client, const std::set<std::string>& consent) {
  if (!regions || !client) return "U";
  // Country() answers in upper case, so `consent` must hold upper-case codes, as
  // DefaultConsentCountries and ParseCountries supply.
  const std::string country = regions->Country(*client);
  if (country.empty()) return "U";
  return consent.count(country) ? "Y" : "N";
}

std::set<std::string> DefaultConsentCountries() {
  return {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
          "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE",  // the EU
          "IS", "LI", "NO",                                                      // the rest of the EEA
          "GB", "CH"};
}

bool ParseCountries(const std::string& list, std::set<std::string>& out, std::string& bad) {
  // The list replaces the set rather than adding to it. After a failure `out` holds the codes that
  // came before the bad one.
  out.clear();
  for (const std::string& item : SplitList(list)) {
    if (!IsCountryCode(item)) {
      bad = item;
      return false;
    }
    out.insert(Upper(item));
  }
  return true;
}

}  // namespace tserver
