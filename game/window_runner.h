// The windowed game: an SDL window with the GL renderer, real-time frames, and the screenshot mode.
#pragma once

#include <cstdint>
#include <memory>

#include "game/command_line.h"
#include "game/game_session.h"

namespace game {

class WindowRunner {
 public:
  static constexpr int EXIT_NO_DISPLAY = 4;
  static constexpr int EXIT_RENDERER = 5;  // no GL ES 3.0 context on the display, or a shader does not build
  static constexpr int EXIT_SCREENSHOT = 7;  // the screenshot asked for cannot be written
  static constexpr double DEFAULT_SCREENSHOT_AT = 1.0;
  static constexpr int WINDOW_WIDTH = 1280;
  static constexpr int WINDOW_HEIGHT = 720;

  explicit WindowRunner(GameOptions options);
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // The whole run; returns the process exit code.
  //
  // Normal runs: frames take the real time since the previous one (vsync, capped at
  // Application::TargetFrameRate), then the script's due steps and the trace, as headless; the run
  // ends when the window closes, Application::Quit is called, or --seconds of real time have passed.
  // Screenshot runs (--screenshot FILE): every frame advances exactly --dt, without vsync or cap, so
  // the picture depends on the seed and script only; the frame whose end reaches --at (default 1)
  // is written to FILE as a PNG of the window's pixel size, and the run ends with 0 (2 when the file
  // cannot be written). The offscreen video driver is allowed for these, so they need no screen.
  //
  // In the browser the page's own loop calls the frames: Run returns 0 once the game is running and
  // the end of the run (Application::Quit, --seconds, a screenshot) is logged with its code instead.
  int Run();

 private:
  struct State;
  // On the heap: the browser's loop calls frames after this function's stack frame is gone.
  std::unique_ptr<State> _state;
};

}  // namespace game
