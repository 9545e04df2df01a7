// Fuzz target: arbitrary bytes as a scenario script or a recording (a script with a "recording" step and
// "frames" steps, perhaps cut short by a killed run). Whatever loads must keep the promises a replay relies
// on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/scenario_script.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  game::ScenarioScript script;
  std::string error;
  if (!script.LoadText(text, "fuzz.json", error)) {
    if (error.empty()) __builtin_trap();  // every refusal says why
    return 0;
  }
  for (const double dt : script.FrameTimes()) {
    if (!(dt > 0.0 && dt <= 1.0)) __builtin_trap();
  }
  // A replay reads these without further checks.
  const nlohmann::json& recording = script.Recording();
  if (!recording.is_null()) {
    if (!recording.at("seed").is_number_unsigned()) __builtin_trap();
    if (recording.contains("level") && recording.at("level").get<std::uint64_t>() > 2147483647u)
      __builtin_trap();
    if (recording.contains("prefs") && !recording.at("prefs").is_object()) __builtin_trap();
    // The recorded settings are written back into a replay's own recording.
    (void)recording.dump();
  }
  return 0;
}
