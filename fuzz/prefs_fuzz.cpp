// Fuzz target: arbitrary bytes as the prefs file; whatever loads must save, reload and save the same again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

std::string g_path;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  // Memory-backed when there is one: every run writes, syncs and renames the file.
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_path = folder + "/zephra-prefs-fuzz-" + std::to_string(getpid()) + ".json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Prefs::Open(g_path);
  std::remove((g_path + ".corrupt").c_str());
  // What was kept must survive a round trip unchanged: saved, reopened and saved again, byte for byte.
  if (!engine::Prefs::Save()) __builtin_trap();
  const std::string first = Slurp(g_path);
  engine::Prefs::Open(g_path);
  if (!engine::Prefs::Save()) __builtin_trap();
  if (Slurp(g_path) != first) __builtin_trap();
  engine::Prefs::UseMemoryOnly();
  std::remove(g_path.c_str());
  return 0;
}
