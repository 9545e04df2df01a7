// Engine log implementation.
#include "engine/core/log.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Passes each message to stderr, if echo is on, and then to the listeners, before the logging call
// returns. Listeners, the id counter and the echo switch share one process-wide state. LogCapture
// is itself a listener, added by its constructor and removed by its destructor, that stores lines
// for later queries.
struct LogState {
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool echo = true;
};

// Built on first use, so constructors of other statics can already log.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.echo) {
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  // A listener may add or remove listeners; walk a copy so the loop stays valid.
  auto listeners = s.listeners;
  // Because of the copy, a listener added during this message first hears the next one, and one
  // removed during it can still be called.
  for (auto& [id, listener] : listeners) {
    if (listener) listener(level, text);
  }
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  // Ids count up from 1 and are not reused after removal, so removing an old id again leaves newer
  // listeners alone.
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(int id) {
  auto& list = State().listeners;
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void Log::EchoToStderr(bool on) { State().echo = on; }
bool Log::EchoToStderr() { return State().echo; }

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

LogCapture::LogCapture() {
  // The listener holds this, so the capture must stay at one address until its destructor removes
  // it. The text is copied because the view may not outlive the call.
  _id = Log::AddListener([this](LogLevel level, std::string_view text) {
    _lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveListener(_id); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const Line& line : _lines) {
    if (line.level == level && line.text == text) return true;
  }
  return false;
}

// An empty part matches any line of the level.
bool LogCapture::ContainsPart(LogLevel level, std::string_view part) const {
  for (const Line& line : _lines) {
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const Line& line : _lines) n += line.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
