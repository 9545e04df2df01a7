// Screenshot paths and PNG output through stb_image_write (compiled into libstb).
#include "engine/platform/sdl/screenshot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <stb_image_write.h>

namespace engine {

// Builds a screenshot's path from the environment and the clock, and writes pixels to a given path
// as a PNG. NewPath joins a time-stamped name to Folder's result, and both only build strings: the
// directories are made by WritePng. Nothing is cached, so each call reads the environment afresh.
// WritePng reports failure by returning false with a message in `error`, which it leaves untouched
// on success.
std::string Screenshot::Folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    // With HOME unset or empty the path becomes relative to the working directory.
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && home[0] ? home : ".") / ".local" / "share";
  }
  return (base / "zephra" / "screenshots").string();
}

std::string Screenshot::NewPath() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder keeps the part within the second: 1234567 ms gives 567.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 202401.
  std::snprintf(name, sizeof name, "zephra-%04d%02d%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms));
  return (std::filesystem::path(Folder()) / name).string();
}

bool Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba, std::string& error) {
  // Widened before multiplying, so a large image cannot overflow int. A longer buffer passes, and
  // its excess is ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no image to write to " + path;
    return false;
  }
  const std::filesystem::path file(path);
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The code is tested, not the return value, which is also false when the directory already
    // exists.
    if (ec) {
      error = "cannot create " + file.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  std::vector<std::uint8_t> opaque(rgba.begin(),
                                   rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
