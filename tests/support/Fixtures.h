// Fixtures.h: shared test helpers: a runtime on a manual clock, temporary directories, log capture.
#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace testing_support {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    _path = std::filesystem::temp_directory_path() / ("tintorix-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

// Captures what the game logs while it lives.
class LogCapture {
 public:
  LogCapture() : _sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(_stream)) {
    _sink->set_pattern("%l %v");
    platform::Log().sinks().push_back(_sink);
  }
  ~LogCapture() {
    auto& sinks = platform::Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
  }
  std::string text() const { return _stream.str(); }
  bool Contains(const std::string& s) const { return text().find(s) != std::string::npos; }

 private:
  std::ostringstream _stream;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> _sink;
};

// A runtime with one empty scene named "Test", stepped by hand.
class RuntimeFixture : public ::testing::Test {
 protected:
  RuntimeFixture() {
    runtime.RegisterScene("Test", [](platform::Scene&) {});
    scene = &runtime.LoadStartScene("Test");
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) runtime.Step(dt);
  }
  platform::GameObject& Create(const std::string& name) { return scene->CreateRoot(name); }

  platform::Runtime runtime;
  platform::CurrentRuntime current{runtime};
  platform::Scene* scene = nullptr;
};

}  // namespace testing_support
