// Recording: raw events to script steps, frame times in chunks, written with fprintf into a reserved stream.
#include "game/input_recorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/key.h"
#include "game/raw_input_names.h"
#include "game/replay_script_actions.h"
#include "game/script_actions.h"

namespace game {

// Writes a run as a script: a JSON array that opens with the settings, followed by chunks of frame
// times, input events and copied steps. Open starts the file and Attach hooks the raw input; Hear,
// AddStep and FrameDone then fill queues of reserved size, which Flush empties whenever one is
// full, and Close ends the array. A failed write closes the file and leaves _file null, which
// turns later recording calls into no-ops until the next Open.
InputRecorder::InputRecorder() {
  _entries.reserve(EVENT_CAPACITY);
  _steps.reserve(STEP_CAPACITY);
  _frames.reserve(FRAMES_PER_CHUNK);
}

// Ends the array and removes the listener, which holds a pointer to this object.
InputRecorder::~InputRecorder() { Close(); }

// Finishes a recording that is still open before starting the new one. That also detaches the
// listener, so Attach has to come after Open.
bool InputRecorder::Open(const std::string& path, const nlohmann::ordered_json& settings,
                         std::string& error) {
  Close();
  _writeError.clear();
  _path = path;
  _file = std::fopen(path.c_str(), "w");
  if (!_file) {
    error = path + ": cannot write the recording: " + std::strerror(errno);
    return false;
  }
  nlohmann::ordered_json header;
  header["at"] = 0;
  header["do"] = "recording";
  header["version"] = ReplayScriptActions::RECORDING_VERSION;
  for (const auto& [key, value] : settings.items()) header[key] = value;
  std::fputs("[\n", _file);
  // Invalid UTF-8 in a setting is replaced; the default handler would throw.
  std::fputs(header.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str(), _file);
  // The header is already in the array, so the next element needs a comma before it.
  _first = false;
  _eventTime = 0.0;
  _chunkStart = 0.0;
  _framesWritten = 0;
  _entries.clear();
  _steps.clear();
  _frames.clear();
  // Flushing the header now reports a file that cannot be written before the run starts.
  if (!WrittenSoFar()) {
    error = _writeError;
    return false;
  }
  return true;
}

// The listener is shared by all input states, so the address check lets through only events of the
// attached one. The lambda captures this: the recorder must not move or go away before Detach.
void InputRecorder::Attach(const engine::RawInputState& state) {
  Detach();
  _source = &state;
  _attached = true;
  engine::RawInputState::SetEventListener(
      [this](const engine::RawInputState& s, const engine::InputEvent& e) {
        if (&s == _source) Hear(e);
      });
}

void InputRecorder::Detach() {
  // Without this check, closing a recorder that never attached would remove somebody else's
  // listener.
  if (!_attached) return;
  engine::RawInputState::SetEventListener(nullptr);
  _attached = false;
  _source = nullptr;
}

// Stamps the event with the end of the last finished frame, which is the start of the frame to
// come. The -1 marks the entry as an event, not a step.
void InputRecorder::Hear(const engine::InputEvent& event) {
  if (!_file) return;
  // Flushing when full keeps push_back within the reserved memory.
  if (_entries.size() == _entries.capacity()) Flush();
  _entries.push_back({_eventTime, event, -1});
}

void InputRecorder::FrameDone(double dt, double realTime) {
  // Written this way round, the test rejects NaN as well as zero and negative times.
  if (!_file || !(dt > 0.0)) return;
  // Has to run before _eventTime moves on: the chunk starts where its first frame starts. With
  // frames of 0.02 s from 0, the chunk gets 0 and events heard after the first frame get 0.02.
  if (_frames.empty()) _chunkStart = _eventTime;
  _frames.push_back(dt);
  _eventTime = realTime;
  if (_frames.size() >= FRAMES_PER_CHUNK) Flush();
}

void InputRecorder::StepRun(const ScriptAction& action, const nlohmann::json& step, double realTime) {
  if (action.copiedToRecordings) AddStep(step, realTime);
}

// Copies a step under the time it really ran: one planned for 2 and run at 2.016 is written with
// 2.016.
void InputRecorder::AddStep(const nlohmann::json& step, double realTime) {
  if (!_file) return;
  // A step takes a slot in both queues, so either being full forces a flush.
  if (_entries.size() == _entries.capacity() || _steps.size() == _steps.capacity()) Flush();
  nlohmann::ordered_json copy;
  copy["at"] = realTime;
  for (const auto& [key, value] : step.items()) {
    if (key != "at") copy[key] = value;
  }
  _steps.push_back(copy.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  // The entry holds an index into _steps, which keeps steps and events in one order of arrival.
  // Flush clears both queues together, so the index stays valid.
  _entries.push_back({realTime, engine::InputEvent{}, static_cast<int>(_steps.size()) - 1});
}

void InputRecorder::Separator() {
  std::fputs(_first ? "" : ",\n", _file);
  _first = false;
}

void InputRecorder::Flush() {
  if (!_file) return;
  // Taken before anything is written: if this flush fails, only the frames of earlier flushes can
  // be counted on.
  const std::int64_t whole = _framesWritten;
  if (!_frames.empty()) {
    Separator();
    // 17 significant digits bring a double back exactly. The "from" field is the index of the
    // chunk's first frame: after 600 written frames the next chunk says 600.
    std::fprintf(_file, "{\"at\": %.17g, \"do\": \"frames\", \"from\": %lld, \"dt\": [", _chunkStart,
                 static_cast<long long>(_framesWritten));
    for (std::size_t i = 0; i < _frames.size(); ++i) std::fprintf(_file, i ? ", %.17g" : "%.17g", _frames[i]);
    std::fputs("]}", _file);
    _framesWritten += static_cast<std::int64_t>(_frames.size());
    _frames.clear();
    _chunkStart = _eventTime;
  }
  // Events follow the chunk because none of them is stamped earlier than its start.
  for (const Entry& e : _entries) {
    if (e.step >= 0) {
      Separator();
      std::fputs(_steps[static_cast<std::size_t>(e.step)].c_str(), _file);
    } else {
      WriteEvent(e.at, e.event);
    }
  }
  _entries.clear();
  _steps.clear();
  WrittenSoFar(whole);
}

// Pushes the buffer out and returns whether all went well. On failure it goes through Fail, after
// which _file is null, so callers must look again before using it.
bool InputRecorder::WrittenSoFar(std::int64_t wholeFrames) {
  // A failed fprintf sets the stream's error flag; most failures only show once the buffer is flushed.
  int error = 0;
  if (std::fflush(_file) != 0) {
    error = errno;
  } else if (std::ferror(_file) != 0) {
    // The flag may stem from an earlier call whose errno is gone; EIO then stands in, so the
    // failure is not taken for success.
    error = errno != 0 ? errno : EIO;
  }
  if (error == 0) return true;
  Fail(error, wholeFrames);
  return false;
}

// The error number comes in as an argument because fclose may overwrite errno.
void InputRecorder::Fail(int error, std::int64_t wholeFrames) {
  // Nothing more is written: a file with a hole in the middle would replay as a different run.
  std::fclose(_file);
  _file = nullptr;
  _writeError = _path + ": cannot write the recording: " + std::strerror(error) +
                "; the file holds at most " + std::to_string(wholeFrames) + " whole frames of the run";
  engine::Log::Error(_writeError);
}

// Writes one event as a script step. Each check that drops an event comes before Separator, as
// otherwise a comma would be left with nothing behind it. Nine significant digits are enough to
// restore a float exactly.
void InputRecorder::WriteEvent(double at, const engine::InputEvent& e) {
  using Type = engine::InputEvent::Type;
  const char* state = e.down ? "down" : "up";
  // JSON has no NaN; a device never reports one, and the state would not hold it long.
  if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) return;
  switch (e.type) {
    case Type::KeyDown:
    case Type::KeyUp: {
      const engine::Key key = static_cast<engine::Key>(e.code);
      if (e.code <= 0 || static_cast<std::size_t>(e.code) >= engine::KEY_COUNT) return;  // applied as nothing
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"key\", \"key\": \"%s\", \"state\": \"%s\"}", at,
                   engine::KeyName(key), e.type == Type::KeyDown ? "down" : "up");
      return;
    }
    case Type::MouseMove:
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"mouse\", \"x\": %.9g, \"y\": %.9g}", at,
                   static_cast<double>(e.x), static_cast<double>(e.y));
      return;
    case Type::MouseButton:
      if (e.code < 0 || static_cast<std::size_t>(e.code) >= engine::MOUSE_BUTTON_COUNT) return;
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"mouse\", \"button\": \"%s\", \"state\": \"%s\"}", at,
                   RawInputNames::Name(static_cast<engine::MouseButton>(e.code)), state);
      return;
    case Type::Touch:
      if (e.code < 0) return;
      Separator();
      std::fprintf(
          _file,
          "{\"at\": %.17g, \"do\": \"touch\", \"id\": %d, \"phase\": \"%s\", \"x\": %.9g, \"y\": %.9g}", at,
          e.code, RawInputNames::PhaseName(static_cast<engine::TouchPhase>(e.extra)),
          static_cast<double>(e.x), static_cast<double>(e.y));
      return;
    case Type::Acceleration:
    case Type::ControllerAcceleration:
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"%s\", \"x\": %.9g, \"y\": %.9g, \"z\": %.9g}", at,
                   e.type == Type::Acceleration ? "accel" : "controller-accel", static_cast<double>(e.x),
                   static_cast<double>(e.y), static_cast<double>(e.z));
      return;
    case Type::ControllerAxis:
      if (e.code < 0 || static_cast<std::size_t>(e.code) >= engine::CONTROLLER_AXIS_COUNT) return;
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"controller-axis\", \"axis\": \"%s\", \"value\": %.9g}",
                   at, RawInputNames::Name(static_cast<engine::ControllerAxis>(e.code)),
                   static_cast<double>(e.x));
      return;
    case Type::ControllerButton:
      if (e.code < 0 || static_cast<std::size_t>(e.code) >= engine::CONTROLLER_BUTTON_COUNT) return;
      Separator();
      std::fprintf(_file,
                   "{\"at\": %.17g, \"do\": \"controller-button\", \"button\": \"%s\", \"state\": \"%s\"}",
                   at, RawInputNames::Name(static_cast<engine::ControllerButton>(e.code)), state);
      return;
    case Type::ScreenSize:
      // The width travels in code and the height in extra; a size without area is dropped.
      if (e.code <= 0 || e.extra <= 0) return;
      Separator();
      std::fprintf(_file, "{\"at\": %.17g, \"do\": \"screen\", \"width\": %d, \"height\": %d}", at, e.code,
                   e.extra);
      return;
  }
}

// Can be called repeatedly: once _file is null, only the detaching is tried again.
void InputRecorder::Close() {
  Detach();
  if (!_file) return;
  Flush();
  // The flush may have failed and closed the file already.
  if (!_file) return;
  const std::int64_t whole = _framesWritten;
  std::fputs("\n]\n", _file);
  if (!WrittenSoFar(whole)) return;
  // The member is cleared first, since the stream is gone after fclose even when that reports an
  // error.
  std::FILE* file = std::exchange(_file, nullptr);
  if (std::fclose(file) != 0) {
    _writeError = _path + ": cannot write the recording: " + std::strerror(errno) +
                  " (on closing it); the file may hold less than its " + std::to_string(whole) + " frames";
    engine::Log::Error(_writeError);
  }
}

}  // namespace game
