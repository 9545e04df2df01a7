// The desktop platform: an SDL2 window with a GL ES 3.0 context, device events into the input system, the
// main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class InputSystem;

struct SdlPlatformOptions {
  std::string title = "Zephra";
  int width = 1280;  // window size in screen points; the drawable may be larger on high-DPI screens
  int height = 720;
  bool fullscreen = false;  // desktop-resolution fullscreen
  bool vsync = true;
  bool frameCap = true;     // honour Application::TargetFrameRate by waiting
  bool touchMouse = false;  // the left mouse button and pointer also act as a finger
  bool hidden = false;      // no window on screen (tests); everything else as usual
  // SDL falls back to its offscreen driver when there is no display; that counts as a display only
  // when asked for (SDL_VIDEODRIVER=offscreen) or allowed here (a screenshot run needs no screen).
  bool allowOffscreen = false;
};

// Device events: keys by scan code, the mouse (pixels, origin bottom-left; relative mode on request),
// fingers (small ids from 0, reused once lifted), game controllers (hot-plugged; sticks with +y
// forward; the accelerometer turned into the phone axes of Input::Acceleration). Window keys: F11
// and Alt+Enter toggle fullscreen (remembered in the prefs store under FULLSCREEN_PREF), F12 saves
// a screenshot into Screenshot::Folder() and logs where; these three are not passed on as input.
// Losing focus mutes the audio listener until focus returns, releases relative mouse mode and calls
// the focus-lost handler.
class SdlPlatform {
 public:
  static constexpr int EXIT_NO_DISPLAY = 4;
  static constexpr const char* FULLSCREEN_PREF = "Display_Fullscreen";

  SdlPlatform();
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Starts SDL, opens the window and makes its GL ES 3.0 context current. False with a one-line
  // reason (and the window not open) when there is no display or no GL.
  bool Open(const SdlPlatformOptions& options, std::string& error);
  // After a failed Open: the window opened but no GL ES 3.0 context started on it (false: no display).
  bool GlFailed() const;
  // Closes the window and SDL; safe to call twice. Whatever holds GL objects must be gone first.
  void Close();
  bool IsOpen() const;

  // Where device events go (null: nowhere). With touchMouse it also turns the mouse-as-finger mode on.
  void AttachInput(InputSystem* input);
  // Told the drawable size in pixels now and on every change (route it to input, UI and render).
  void SetScreenSizeHandler(std::function<void(int width, int height)> handler);
  // Told once each time the window loses focus (pausing a running level belongs here).
  void SetFocusLostHandler(std::function<void()> handler);

  // The main loop as a per-frame callback, so a browser build can drive the same callback from its
  // own loop. Each iteration: PumpEvents, frame(real seconds since the previous iteration), Present.
  // Ends when the window is closed or frame returns false; then ended (if any) is called once.
  // On the desktop Run returns after ended. In the browser Run hands both to the page's frame loop
  // and never returns (the browser paces frames, without a cap of ours); the callbacks and whatever
  // they use must live on the heap, since this call's stack is reused.
  void Run(std::function<bool(double realDt)> frame, std::function<void()> ended = {});

  // Drains the event queue; false once the window was asked to close.
  bool PumpEvents();
  // Takes a pending F12 screenshot, swaps buffers, then waits out the frame cap.
  void Present();
  // How long the last Present waited for the frame cap, in seconds (0 without a cap, or under vsync):
  // a frame's real time minus this is what the frame itself took.
  double LastFrameWaitSeconds() const;

  int DrawableWidth() const;
  int DrawableHeight() const;
  bool Fullscreen() const;
  void SetFullscreen(bool on);  // also remembered in the prefs store
  bool Focused() const;
  void SetRelativeMouse(bool on);  // ignored while unfocused
  bool RelativeMouse() const;
  void SetFrameCap(bool on);
  void SetVsync(bool on);

  // The window's pixels as they are now (before Present), top row first.
  bool ReadScreen(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
  // Reads the screen and writes a PNG; false with the reason.
  bool WriteScreenshot(const std::string& path, std::string& error) const;

  std::string VideoDriver() const;
  std::string GlDescription() const;

 private:
  bool Step();  // one turn of Run's loop; false once the loop has ended (and ended was called)

  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
