// A note of one sound started: what the null device keeps and what the trace writes.
#pragma once

#include <string>

namespace engine {

struct PlayRecord {
  std::string clip;        // the clip's name
  std::string sourcePath;  // the source's object path, "/Root/Child"
  bool oneShot = false;
  double realTime = 0.0;  // real time since start-up when it was started
};

}  // namespace engine
