// A scenario script: timed steps read from a JSON array, checked when loaded, run between frames.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct ScriptAction;
struct ScriptContext;

// NOLINTNEXTLINE(bugprone-exception-escape): only nlohmann::json's own destructor, out of memory
class ScenarioScript {
 public:
  // Reads and checks every step; on failure nothing is kept and error reads
  // "<file>: step <index>: <reason>" (index from 0, as in the array) or "<file>: line L, column C: ...".
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadText(std::string_view text, const std::string& name, std::string& error);

  const std::string& Name() const { return _name; }
  std::size_t StepCount() const { return _steps.size(); }
  std::size_t StepsRun() const { return _ran; }
  bool Done() const { return _ran == _steps.size(); }

  // Runs, in file order, every step not yet run whose `at` is at or before realTime. A step that
  // fails logs an error and the next one runs; after a quit no further step runs. A recorder in the
  // context is told each step before it runs (it keeps the ones it copies).
  void RunDue(double realTime, ScriptContext& ctx);

  // A recording's frame times: the `dt` lists of its `frames` steps joined in order of their
  // `from`, which must follow on from each other (checked at load). Empty for other scripts.
  const std::vector<double>& FrameTimes() const { return _frameTimes; }
  // The `recording` step's settings; null when the script has none.
  const nlohmann::json& Recording() const { return _recording; }
  // A recording whose run ended without closing it, loaded up to its last whole step.
  bool CutShort() const { return _cutShort; }

 private:
  struct Step {
    double at = 0.0;
    const ScriptAction* action = nullptr;
    nlohmann::json json;
    bool ran = false;
  };

  std::string _name;
  std::vector<Step> _steps;
  std::size_t _ran = 0;
  std::size_t _firstPending = 0;
  std::vector<double> _frameTimes;
  nlohmann::json _recording;
  bool _cutShort = false;
};

}  // namespace game
