// Writes a run as a replayable script: its settings, every raw input event the input state applied,
// the script steps that ran, and the frame times.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/raw_input_state.h"

namespace game {

struct ScriptAction;

// The file is a scenario script: a `recording` step with the settings first, then the steps in the
// order they happened, with `frames` steps carrying the frame times in chunks. An event applied in
// frame N+1 is stamped with the real time at the end of frame N, when a script step that pushed it
// would have run, so replaying it makes the input state see it in the same frame. Events and frame
// times are kept in buffers reserved up front and written every FRAMES_PER_CHUNK frames; the file
// is a whole JSON list once Close has run, unless a write failed (WriteFailed).
class InputRecorder {
 public:
  static constexpr std::size_t FRAMES_PER_CHUNK = 60;
  static constexpr std::size_t EVENT_CAPACITY = 4096;  // a fuller buffer is written at once
  static constexpr std::size_t STEP_CAPACITY = 64;

  InputRecorder();
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates or truncates the file and writes the `recording` step: {"version", ...settings} (seed,
  // level or scene, screen, dt, touchMouse, autopilot, prefs). False with the reason.
  bool Open(const std::string& path, const nlohmann::ordered_json& settings, std::string& error);
  bool IsOpen() const { return _file != nullptr; }

  // From now on, hears the events this input state applies (other states are not recorded).
  void Attach(const engine::RawInputState& state);
  void Detach();

  // After each frame: its frame time, and the real time at its end.
  void FrameDone(double dt, double realTime);
  // A script step runs at realTime: kept, with `at` set to realTime, unless the action says it is
  // not copied into recordings.
  void StepRun(const ScriptAction& action, const nlohmann::json& step, double realTime);
  // A step of our own (an inspector edit), kept like a script step that ran at realTime.
  void AddStep(const nlohmann::json& step, double realTime);

  // Writes what is pending and closes the list; safe to call twice.
  void Close();

  // A write, flush or close failed (the disk is full): the error has been logged once, naming the file
  // and the frames it holds, and nothing more is written. Open clears it.
  bool WriteFailed() const { return !_writeError.empty(); }
  const std::string& WriteError() const { return _writeError; }

  std::int64_t FramesRecorded() const { return _framesWritten + static_cast<std::int64_t>(_frames.size()); }

 private:
  struct Entry {
    double at = 0.0;
    engine::InputEvent event;
    int step = -1;  // an index into _steps, or -1 for an input event
  };

  void Hear(const engine::InputEvent& event);
  void Flush();
  void WriteEvent(double at, const engine::InputEvent& event);
  void Separator();
  // Flushes and checks the stream; on an error, Fail. True while everything written is in the file.
  bool WrittenSoFar(std::int64_t wholeFrames = 0);
  void Fail(int error, std::int64_t wholeFrames);

  std::FILE* _file = nullptr;
  std::string _path;
  std::string _writeError;  // empty while every write has succeeded
  const engine::RawInputState* _source = nullptr;
  bool _attached = false;
  double _eventTime = 0.0;  // the end of the last frame
  double _chunkStart = 0.0;
  std::vector<Entry> _entries;
  std::vector<std::string> _steps;
  std::vector<double> _frames;
  std::int64_t _framesWritten = 0;
  bool _first = true;
};

}  // namespace game
