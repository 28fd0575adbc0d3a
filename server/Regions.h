// Regions.h: the consent-region service. The client's address (the connection's, or the one a
// listed proxy reports), its country from the maker's region file, and the answer "Y", "N" or "U".
#pragma once

#include <maxminddb.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tserver {

using Address = unsigned __int128;  // IPv6; IPv4 as ::ffff:a.b.c.d

std::optional<Address> ParseAddress(const std::string& text);

// "10.0.0.0/8", "::1", "fd00::/8": a network, or one address.
struct Network {
  Address base = 0;
  int prefix = 128;
  bool Contains(Address a) const;
  static std::optional<Network> Parse(const std::string& text);
};

// The proxies whose X-Forwarded-For is believed.
class TrustedProxies {
 public:
  // Comma- or space-separated networks; false (with `bad`) at the first that is not one.
  bool Parse(const std::string& list, std::string& bad);
  bool Contains(Address a) const;
  bool Empty() const { return _networks.empty(); }

 private:
  std::vector<Network> _networks;
};

// The client's address: `peer` itself, unless `peer` is a listed proxy; then the right-most
// address of the X-Forwarded-For chain (`forwarded`, every header joined by ",") that is not a
// listed proxy. Nothing when a needed entry is not an address.
std::optional<Address> ClientAddress(const std::string& peer, const std::string& forwarded,
                                     const TrustedProxies& proxies);

// Countries by address: a MaxMind-format database (.mmdb) or a CSV of ranges, one a line:
// "first,last,CC" or "network/prefix,CC" ('#' starts a comment).
class RegionFile {
 public:
  static std::unique_ptr<RegionFile> Open(const std::string& path);  // throws with the reason
  virtual ~RegionFile() = default;
  // The ISO 3166 code in upper case, or empty when the file does not know the address.
  virtual std::string Country(Address a) const = 0;
};

// The answer of /isg: "U" without a file or an address or a country, "Y" when the country is in
// `consent`, else "N".
std::string ConsentAnswer(const RegionFile* regions, std::optional<Address> client, const std::set<std::string>& consent);

// The European Economic Area, the United Kingdom and Switzerland.
std::set<std::string> DefaultConsentCountries();
// "DE, FR,it": upper-cased two-letter codes; false at the first that is not one.
bool ParseCountries(const std::string& list, std::set<std::string>& out, std::string& bad);

}  // namespace tserver
