// Fuzz target: arbitrary bytes as the scene list file (scene names and files, layer names).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"

namespace {
std::string g_path;
engine::Engine* g_engine = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  // The engine reads the list from a file, as the game does; memory-backed when there is one.
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_path = folder + "/zephra-scene-list-fuzz-" + std::to_string(getpid()) + ".json";
  g_engine = new engine::Engine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  if (!g_engine->LoadSceneList(g_path, error) && error.empty()) __builtin_trap();
  std::remove(g_path.c_str());
  return 0;
}
