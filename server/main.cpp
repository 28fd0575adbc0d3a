// main.cpp: tintorix-server's settings, from the command line, the environment and a config
// file, in that order of precedence.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "Server.h"

namespace {

// Reads the server's settings into one tserver::Settings, checks them and hands them to RunServer.
// CLI11 fills local strings and some fields of Settings directly; the strings are then parsed or
// copied over, and a check that fails prints its own message. The exit code is 2 when one of these
// checks refuses a setting and 1 when RunServer throws; a refusal by CLI11 keeps CLI11's own code.
constexpr const char* kVersion = TINTORIX_VERSION;

// Splits at the colon before the port. "[::1]:8430" has its closing bracket at 4 and that colon at
// 5, so host is "::1" without brackets. host may already be changed when this returns false, so
// the caller must not use it then.
bool ParseListen(const std::string& text, std::string& host, int& port) {
  // HOST:PORT, [IPv6]:PORT
  size_t colon;
  if (text.starts_with("[")) {
    const size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    colon = close + 1;
  } else {
    // The last colon is taken; one at position 0 would leave the host empty, so ":8430" is
    // refused.
    colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
  }
  const std::string p = text.substr(colon + 1);
  // At most five digits, so stoi can neither throw nor overflow; 70000 gets through here and fails
  // the range check below. Port 0 is allowed and means any free port.
  if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(p);
  return port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "tintorix-server: the maker's server of Tintorix. It answers the game's telemetry (/init, /start, /event,\n"
      "/playing) and consent-region lookups (/isg), serves the browser build's page at /, and shows a\n"
      "dashboard of how each day's puzzles play (/dashboard, and GET /api/days) behind a token.\n"
      "Every setting can also come from the environment (TINTORIX_SERVER_...) or a config file (--config)."};
  // Options copy these defaults when they are added, so this comes before the first add_option. It
  // makes --help show the variables' initial values.
  app.option_defaults()->always_capture_default();
  std::string listen = "127.0.0.1:8430", db, page, regions, token, tokenFile, countries, proxies, sync = "full", dateFile;
  tserver::Settings s;
  bool answerOnly = false, version = false;
  app.set_config("--config", "", "Read settings from this file (INI or TOML: listen = \"0.0.0.0:8430\", ...)");
  app.add_option("--listen", listen, "Address and port to listen on, HOST:PORT (port 0: any free port)")
      ->envname("TINTORIX_SERVER_LISTEN");
  app.add_option("--db", db,
                 "Database: sqlite:PATH (default: $XDG_DATA_HOME/tintorix-server/telemetry.db) or "
                 "postgresql://USER@HOST/DB")
      ->envname("TINTORIX_SERVER_DB");
  app.add_option("--page", page, "Folder of the browser build's page, served at / (empty: no page)")
      ->envname("TINTORIX_SERVER_PAGE");
  app.add_option("--regions", regions,
                 "Region file for /isg: a MaxMind-format country database (.mmdb) or a CSV of address ranges "
                 "(first,last,CC or network/prefix,CC); empty: /isg answers U")
      ->envname("TINTORIX_SERVER_REGIONS");
  app.add_option("--consent-countries", countries,
                 "Countries whose players are asked for ad consent, comma-separated ISO codes (default: the EEA, GB, CH)")
      ->envname("TINTORIX_SERVER_CONSENT_COUNTRIES");
  app.add_option("--trusted-proxies", proxies,
                 "Networks of the proxies whose X-Forwarded-For is believed, comma-separated (e.g. 127.0.0.1,10.0.0.0/8)")
      ->envname("TINTORIX_SERVER_TRUSTED_PROXIES");
  app.add_option("--token", token, "The dashboard's token (empty: no dashboard); better from the environment or --token-file")
      ->envname("TINTORIX_SERVER_TOKEN");
  app.add_option("--token-file", tokenFile, "Read the dashboard's token from this file")
      ->envname("TINTORIX_SERVER_TOKEN_FILE");
  // Bound to the field itself, so the default is whatever Settings starts with.
  app.add_option("--keep-days", s.keepDays, "Days raw events are kept (the daily figures are kept for ever)")
      ->check(CLI::Range(1, 100000))
      ->envname("TINTORIX_SERVER_KEEP_DAYS");
  app.add_option("--threads", s.threads, "HTTP worker threads (each serves one connection at a time)")
      ->check(CLI::Range(2, 4096))
      ->envname("TINTORIX_SERVER_THREADS");
  app.add_option("--sync", sync,
                 "SQLite durability: full (each commit on disk before its ok) or normal (survives a crash of the "
                 "server, not of the machine)")
      ->check(CLI::IsMember({"full", "normal"}))
      ->envname("TINTORIX_SERVER_SYNC");
  app.add_option("--max-batch", s.maxBatch, "Most requests stored in one commit")
      ->check(CLI::Range(1, 1000000))
      ->envname("TINTORIX_SERVER_MAX_BATCH");
  app.add_option("--date-file", dateFile, "For tests: the server's date is read from this file (YYYYMMDD)")
      ->envname("TINTORIX_SERVER_DATE_FILE");
  app.add_flag("--answer-only", answerOnly,
               "For benchmarks: answer the telemetry as if stored, store nothing (the floor of the figures)");
  app.add_flag("--version", version, "Print the version and quit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help also arrives as a ParseError; exit prints the text that fits and gives the matching
    // code.
    return app.exit(e);
  }
  if (version) {
    std::cout << "tintorix-server " << kVersion << "\n";
    return 0;
  }
  if (!ParseListen(listen, s.host, s.port)) {
    std::cerr << "--listen: expected HOST:PORT, such as 127.0.0.1:8430 or [::1]:8430\n";
    return 2;
  }
  // The file's first line replaces a token given by --token. An empty file fails in getline and is
  // refused, but a blank first line leaves the token empty, which means no dashboard.
  if (!tokenFile.empty()) {
    std::ifstream in(tokenFile);
    if (!in || !std::getline(in, token)) {
      std::cerr << "--token-file: cannot read " << tokenFile << "\n";
      return 2;
    }
    while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) token.pop_back();
  }
  // Measured after the trimming above, which applies to a token from the file only. Empty passes,
  // as it turns the dashboard off.
  if (!token.empty() && token.size() < 12) {
    std::cerr << "--token: at least 12 characters (it guards the dashboard)\n";
    return 2;
  }
  std::string bad;
  // Left alone when empty, so the default countries in Settings stay. On failure bad holds the
  // entry to name in the message.
  if (!countries.empty() && !tserver::ParseCountries(countries, s.consentCountries, bad)) {
    std::cerr << "--consent-countries: \"" << bad << "\" is not a two-letter country code\n";
    return 2;
  }
  if (!s.trustedProxies.Parse(proxies, bad)) {
    std::cerr << "--trusted-proxies: \"" << bad << "\" is not an address or network\n";
    return 2;
  }
  s.db = db;
  s.page = page;
  s.regions = regions;
  s.token = token;
  // IsMember has already limited sync to full or normal, so false here means normal.
  s.syncFull = sync == "full";
  s.dateFile = dateFile;
  s.storeNothing = answerOnly;
  // Standard output carries only the "listening on" line; the log goes to standard error.
  spdlog::set_default_logger(spdlog::stderr_logger_mt("tintorix-server"));
  spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%e %l %v");
  try {
    return tserver::RunServer(s);
  } catch (const std::exception& e) {
    std::cerr << "tintorix-server: " << e.what() << "\n";
    return 1;
  }
}
