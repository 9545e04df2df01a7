// Engine log: three levels, a stderr sink and any number of listeners (tests, the trace).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveListener. Listeners run in the order they were added.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // The stderr sink is on by default; tests and quiet runs turn it off.
  static void EchoToStderr(bool on);
  static bool EchoToStderr();

  // "info", "warning", "error": the names the trace and stderr use.
  static const char* LevelName(LogLevel level);
};

// Collects log lines while alive; the usual fixture for asserting on messages.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return _lines; }
  bool Contains(LogLevel level, std::string_view text) const;
  // A line of that level holds `part` somewhere in it.
  bool ContainsPart(LogLevel level, std::string_view part) const;
  int Count(LogLevel level) const;
  void Clear() { _lines.clear(); }

 private:
  std::vector<Line> _lines;
  int _id = 0;
};

}  // namespace engine
