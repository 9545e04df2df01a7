// Screenshots: where they go, what they are called, and the PNG writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
 public:
  // $XDG_DATA_HOME/zephra/screenshots when XDG_DATA_HOME is an absolute path, else
  // $HOME/.local/share/zephra/screenshots.
  static std::string Folder();
  // A fresh file name in Folder() from the local time: zephra-YYYYMMDD-HHMMSS-mmm.png.
  static std::string NewPath();
  // 8-bit RGBA rows from the top down; alpha is written as opaque. Creates the folder if needed.
  static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                       std::string& error);
};

}  // namespace engine
