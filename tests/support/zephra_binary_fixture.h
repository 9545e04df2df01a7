// Runs the real zephra executable in a temp folder and reads its exit code, output and trace.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline const std::string SCENARIOS = std::string(ZEPHRA_SOURCE_DIR) + "/tests/scenarios/";

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ZephraBinaryFixture : public ::testing::Test {
 protected:
  struct Result {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<Json> trace;
  };

  void SetUp() override {
    _dir = fs::temp_directory_path() / ("zephra-binary-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(_dir / name) << text;
    return _dir / name;
  }

  // Runs zephra in the temp folder with its own prefs file; every trace line must be a JSON object.
  Result Run(const std::string& args) {
    const std::string command = "cd '" + _dir.string() + "' && '" + ZEPHRA_BINARY + "' " + args +
                                " --prefs prefs.json > out.txt 2> err.txt";
    Result r;
    const int status = std::system(command.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(_dir / "out.txt");
    r.err = ReadAll(_dir / "err.txt");
    std::ifstream trace(_dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
      Json j = Json::parse(line, nullptr, false);
      EXPECT_TRUE(j.is_object()) << line;
      if (!j.is_object()) continue;
      for (const char* key : {"t", "game", "frame", "ev"})
        EXPECT_TRUE(j.contains(key)) << key << " in " << line;
      r.trace.push_back(std::move(j));
    }
    return r;
  }

  // Log events at warning or error level: start-up info lines are no finding.
  static std::vector<Json> Problems(const Result& r) {
    std::vector<Json> out;
    for (const Json& j : Events(r, "log")) {
      if (j.value("level", "") != "info") out.push_back(j);
    }
    return out;
  }

  static std::vector<Json> Events(const Result& r, const std::string& ev) {
    std::vector<Json> out;
    for (const Json& j : r.trace) {
      if (j.value("ev", "") == ev) out.push_back(j);
    }
    return out;
  }

  fs::path _dir;
};

}  // namespace testing_support
