// Server.h: the settings and the HTTP side: telemetry, /isg, the page, the dashboard, the API.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Regions.h"

namespace tserver {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8430;
  std::string db;        // sqlite:PATH or postgresql://...; empty: SQLite under the XDG data folder
  std::string page;      // folder served at /; empty: no page
  std::string regions;   // .mmdb or .csv; empty: /isg answers "U"
  std::string token;     // the dashboard's; empty: no dashboard
  std::set<std::string> consentCountries = DefaultConsentCountries();
  TrustedProxies trustedProxies;
  int keepDays = 90;
  int threads = 64;
  bool syncFull = true;
  size_t maxBatch = 4096;
  std::string dateFile;  // for tests: the server's date is read from this file (YYYYMMDD)
  bool storeNothing = false;  // the benchmark's floor: answer as if stored, keep nothing
};

// Runs until SIGINT/SIGTERM; prints "listening on http://HOST:PORT" once the port is bound.
int RunServer(const Settings& settings);

// The default database: $XDG_DATA_HOME/tintorix-server/telemetry.db (~/.local/share/...).
std::string DefaultDatabaseUrl();

}  // namespace tserver
