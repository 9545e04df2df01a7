// SDL2 window, GL ES 3.0 context, event translation, fullscreen, screenshots, focus handling and frame
// pacing.
#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/input/device_motion_mapping.h"
#include "engine/input/input_system.h"
#include "engine/platform/sdl/screenshot.h"
#include "engine/platform/sdl/sdl_input_mapping.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_pixel_readback.h"

namespace engine {
namespace {

// Size of the fixed finger table, so finger ids run from 0 to 15. A seventeenth finger held at the
// same time gets no id, and HandleFinger drops its events.
constexpr int MAX_FINGERS = 16;

// Keeps every shared object loaded so far (the GL driver and what it pulled in) loaded until the
// process ends. Unloading the driver at SDL_Quit gains nothing, and it leaves the driver's caches
// pointed at from nowhere, which leak checkers then report as the game's leaks.
void PinLoadedLibraries() {
#ifndef __EMSCRIPTEN__  // no shared objects in the browser; dlopen aborts there
  // Only the first call walks the list. Open calls this on its success path and on both GL failure
  // paths, so a later Open returns here at once.
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) -> int {
        // The main program is listed with an empty name and is skipped. RTLD_NOLOAD loads nothing
        // new: it finds the library already in memory, and RTLD_NODELETE then marks that one as
        // never to be unloaded.
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero keeps the iteration going; any other value would stop after this library.
        return 0;
      },
      nullptr);
#endif
}

// Writes out only when it returns true. Buttons without a case, such as the guide button, return
// false and leave out as it was, so callers must test the result before using it.
bool MapButton(Uint8 button, ControllerButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      out = ControllerButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = ControllerButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = ControllerButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = ControllerButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = ControllerButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = ControllerButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = ControllerButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = ControllerButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = ControllerButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = ControllerButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = ControllerButton::DPadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = ControllerButton::DPadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = ControllerButton::DPadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = ControllerButton::DPadRight;
      return true;
    default:
      return false;
  }
}

// The screen's size in pixels; false when SDL cannot tell.
bool DesktopSize(int display, int& width, int& height) {
  // SDL reports a failed display lookup as a negative index, which falls back to display 0 here.
  // On failure width and height stay untouched, and Open relies on that to keep the size it was
  // asked for.
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
    return false;
  width = desktop.w;
  height = desktop.h;
  return true;
}

}  // namespace

// Holds the window's state and turns SDL events into pushes on the input system. PumpEvents passes
// each event to Handle, which picks the handler of its family; sizes, focus and the relative mouse
// flag are shared between these handlers and the public methods. The input system may be absent at
// any time, so window, focus and quit handling work without it, while device handlers check the
// pointer before pushing.
struct SdlPlatform::Impl {
  struct Controller {
    // Opened by OpenController and owned by the list: CloseController or Close must close it
    // exactly once.
    SDL_GameController* handle = nullptr;
    // The instance id, which stays with a device while it is connected. The device index in an
    // "added" event does not, so it is not stored.
    SDL_JoystickID id = -1;
  };

  SdlPlatformOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Set only after SDL_Init succeeds, so that Close pairs each successful start with one SDL_Quit.
  bool sdlStarted = false;
  bool glFailed = false;  // the last Open found a display but no GL ES 3.0
  // Not owned. Null means that device events are dropped.
  InputSystem* input = nullptr;
  std::function<void(int, int)> sizeHandler;
  std::function<void()> focusLostHandler;
  std::function<bool(double)> frame;  // the running loop's callbacks (see Run)
  std::function<void()> ended;
  Uint64 lastCounter = 0;

  // Drawable sizes are in pixels, window sizes in SDL's window units. Their ratio converts pointer
  // positions, so UpdateSize stores all four together.
  int drawableWidth = 1, drawableHeight = 1;
  int windowWidth = 1, windowHeight = 1;
  bool fullscreen = false;
  // The window's size when not fullscreen; a window opened fullscreen was opened at the screen's size.
  int windowedWidth = 0;
  // Zero means that no windowed size is known yet; SetFullscreen then leaves the size alone.
  int windowedHeight = 0;
  bool focused = true;
  bool relativeMouse = false;
  bool frameCap = true;
  // Stays set until the next Open, so PumpEvents keeps returning false once a close was asked for.
  bool quit = false;
  bool screenshotPending = false;
  Vector2 relativePosition{0.0f};  // the pointer as relative motion moves it

  bool mutedForFocus = false;  // the listener's mute is ours to lift

  // An entry counts only while its bit in fingerUsed is set. The id alone cannot mark a free slot,
  // since the array starts out as zeros and zero is a possible id.
  std::array<SDL_FingerID, MAX_FINGERS> fingers{};
  std::bitset<MAX_FINGERS> fingerUsed;
  std::vector<Controller> controllers;
  std::bitset<SDL_NUM_SCANCODES> swallowed;  // window keys whose key-up must not reach the game either

#ifdef __EMSCRIPTEN__
  bool firstFrameShown = false;
  bool appleMotionSigns = false;

  // The page's own events, which SDL 2.26 does not turn into its own: a hidden page counts as a lost focus
  // (it pauses and mutes, and showing it again resumes nothing by itself), the accelerometer, and the
  // browser window's size (the canvas always fills it).
  void AttachPage() {
    // The braces hold JavaScript, which the formatter would break.
    // clang-format off
    appleMotionSigns = EM_ASM_INT({
      return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
             (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    }) != 0;
    // clang-format on
    // The registration functions are macros: the handlers are named functions, not lambdas with commas.
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &Impl::OnVisibility);
    // Each registration hands over this as a raw pointer, so DetachPage has to run before the Impl
    // goes away; Close does that while the window still exists.
    emscripten_set_devicemotion_callback(this, EM_FALSE, &Impl::OnMotion);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &Impl::OnResize);
  }

  // The browser calls this from its own event dispatch and not through PumpEvents, so the
  // focus-lost handler can run between two frames.
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* m = static_cast<Impl*>(self);
    if (e->hidden) {
      m->FocusLost();
    } else {
      m->FocusGained();
    }
    return EM_FALSE;
  }

  static EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* self) {
    auto* m = static_cast<Impl*>(self);
    // Some browsers send one reading without values when the sensor starts or is missing; it arrives as
    // zeros (this emscripten never fills in supportedFields), and gravity is never exactly zero at rest.
    const double x = e->accelerationIncludingGravityX, y = e->accelerationIncludingGravityY,
                 z = e->accelerationIncludingGravityZ;
    if (!m->input || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) ||
        (x == 0.0 && y == 0.0 && z == 0.0))
      return EM_FALSE;
    // The angle is read anew for each reading, since the screen can turn in between. Browsers
    // without screen.orientation fall through to window.orientation, which can be negative (-90,
    // for example), and then to 0.
    const int angle =
        EM_ASM_INT({ return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
    const Vector3 g = DeviceMotionMapping::Gravity(x, y, z, m->appleMotionSigns, angle);
    m->input->PushAcceleration(g.x, g.y, g.z);
    return EM_FALSE;
  }

  static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<Impl*>(self)->FitPage();
    return EM_FALSE;
  }

  void DetachPage() {
    // Registering a null callback removes the earlier one, so the page no longer holds a pointer
    // to this object.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  }

  // The window in CSS pixels; SDL sizes the canvas's pixels by the device pixel ratio (high-DPI window).
  void FitPage() {
    if (!window) return;
    const int w = EM_ASM_INT({ return window.innerWidth; });
    const int h = EM_ASM_INT({ return window.innerHeight; });
    // At least 1 in each direction, since SDL refuses a window size of zero.
    SDL_SetWindowSize(window, std::max(w, 1), std::max(h, 1));
    UpdateSize();
  }
#endif

  // Starts at 1 so that LastFrameWaitSeconds can divide by it before the first Open; Open sets the
  // real ticks per second.
  Uint64 frequency = 1;
  // Counter value up to which the next capped Present waits. It moves on by one period per frame.
  Uint64 nextFrame = 0;
  Uint64 lastWait = 0;  // counter ticks the last Present waited for the frame cap

  // Converts window units, counted from the top left, to drawable pixels, counted from the bottom
  // left. With a 1280x720 window and a 2560x1440 drawable both scales are 2: pointer (0, 0)
  // becomes (1, 1439), and (1279, 719) becomes (2559, 1).
  Vector2 ToPixels(int x, int y) const {
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(windowHeight, 1));
    // The centre of the pixel under the pointer, counted from the bottom-left corner.
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(drawableHeight) - (static_cast<float>(y) + 0.5f) * sy};
  }

  void UpdateSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    // Sizes are kept at 1 or more, so scales and aspect ratios computed from them never divide by
    // zero.
    ww = std::max(ww, 1);
    wh = std::max(wh, 1);
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    // Compared before the fields are overwritten. A change of the window size alone updates the
    // pointer scale but does not call the handler.
    const bool changed = dw != drawableWidth || dh != drawableHeight;
    drawableWidth = dw;
    drawableHeight = dh;
    windowWidth = ww;
    windowHeight = wh;
    // Called last, so a handler that asks for DrawableWidth or DrawableHeight already gets the new
    // values.
    if (changed && sizeHandler) sizeHandler(dw, dh);
  }

  // Maps SDL's finger id to a small slot number that stays the same while the finger is down. All
  // slots are searched for the id before a free one is taken, because a lower slot may have been
  // freed meanwhile: with A in 0 and B in 1, lifting A frees 0, a new finger C takes 0, and B must
  // still be found in 1.
  int FingerIndex(SDL_FingerID id, bool create) {
    for (int i = 0; i < MAX_FINGERS; ++i) {
      if (fingerUsed[static_cast<std::size_t>(i)] && fingers[static_cast<std::size_t>(i)] == id) return i;
    }
    // Motion and lift events do not create a slot. A finger that found the table full when it went
    // down therefore stays ignored, even if a slot becomes free before it lifts.
    if (!create) return -1;
    for (int i = 0; i < MAX_FINGERS; ++i) {
      if (!fingerUsed[static_cast<std::size_t>(i)]) {
        fingerUsed.set(static_cast<std::size_t>(i));
        fingers[static_cast<std::size_t>(i)] = id;
        return i;
      }
    }
    return -1;  // more fingers than anyone has
  }

  // Takes the device index of an "added" event, which is good only for opening the device; from
  // then on the instance id identifies it.
  void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
      Log::Warning(std::string("Controller: cannot open: ") + SDL_GetError());
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    // A device may be announced more than once. SDL counts the opens of a controller, so closing
    // the second one gives back only that reference and the stored handle stays valid.
    for (const Controller& c : controllers) {
      if (c.id == id) {
        SDL_GameControllerClose(gc);
        return;
      }
    }
    controllers.push_back({gc, id});
    // SDL sends sensor updates only once the sensor is switched on. A controller that has no
    // accelerometer, or fails to start it, is still kept for its sticks and buttons.
    const bool motion = SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
                        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    // The name can be null, which must not reach std::string.
    const char* name = SDL_GameControllerName(gc);
    Log::Info(std::string("Controller connected: ") + (name ? name : "unnamed") +
              (motion ? " (accelerometer on)" : ""));
  }

  // Takes an instance id, not a device index. An id that is not in the list is ignored.
  void CloseController(SDL_JoystickID id) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (it->id != id) continue;
      SDL_GameControllerClose(it->handle);
      // Erasing invalidates the iterator, so the function returns at the end of this pass instead
      // of continuing the loop.
      controllers.erase(it);
      Log::Info("Controller disconnected");
      // Nothing may stay held by a device that is gone.
      if (input) {
        for (ControllerAxis a :
             {ControllerAxis::LeftX, ControllerAxis::LeftY, ControllerAxis::RightX, ControllerAxis::RightY,
              ControllerAxis::LeftTrigger, ControllerAxis::RightTrigger}) {
          input->PushControllerAxis(a, 0.0f);
        }
        // The cast relies on the button values running without gaps from 0 to
        // CONTROLLER_BUTTON_COUNT - 1.
        for (std::size_t b = 0; b < CONTROLLER_BUTTON_COUNT; ++b) {
          input->PushControllerButton(static_cast<ControllerButton>(b), false);
        }
        input->PushControllerAcceleration(0.0f, 0.0f, 0.0f);
      }
      return;
    }
  }

  // Can be reached from the SDL window event and from the page's visibility event. The early
  // return makes one loss of focus mute and notify once, however many events report it.
  void FocusLost() {
    if (!focused) return;
    focused = false;
    if (relativeMouse) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
      relativeMouse = false;
    }
    if (!mutedForFocus) {
      AudioListener::Muted(true);
      mutedForFocus = true;
    }
    // Runs after the state is updated: the handler sees Focused() as false, and a request for
    // relative mouse mode from within it is ignored.
    if (focusLostHandler) focusLostHandler();
  }

  // Lifts the mute but does not restore relative mouse mode or call a handler; the game has to ask
  // for the mode again.
  void FocusGained() {
    if (focused) return;
    focused = true;
    if (mutedForFocus) AudioListener::Muted(false);
    mutedForFocus = false;
  }

  // Switches the mode, remembers the choice and refreshes the sizes. The windowed size is recorded
  // only on the step from windowed to fullscreen, so asking for fullscreen twice does not
  // overwrite it with the screen's size.
  void SetFullscreen(bool on) {
    if (!window) return;
    if (on && !fullscreen) {
      SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);  // a resized window comes back
#ifndef __EMSCRIPTEN__
      // As when opening fullscreen: without a window manager only this makes the window cover the screen.
      int w = 0, h = 0;
      // Must follow the recording above. A 1280x720 window on a 1920x1080 screen is remembered as
      // 1280x720 and then grown to 1920x1080.
      if (DesktopSize(SDL_GetWindowDisplayIndex(window), w, h)) SDL_SetWindowSize(window, w, h);
#endif
    }
    // On failure the size is put back, and neither the fullscreen flag nor the stored preference
    // changes, so both still describe the mode in use.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Warning(std::string("Display: cannot change fullscreen: ") + SDL_GetError());
      if (on && !fullscreen && windowedWidth > 0 && windowedHeight > 0)
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
      UpdateSize();
      return;
    }
    fullscreen = on;
    // Done after leaving fullscreen, so that it applies to the ordinary window. If the window was
    // opened fullscreen, this is the size from the options.
    if (!on && windowedWidth > 0 && windowedHeight > 0)
      SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    Prefs::SetInt(FULLSCREEN_PREF, on ? 1 : 0);
    Prefs::Save();
    // Last, so that the size handler is told the final size.
    UpdateSize();
  }

  // True when the key is the window's own (fullscreen, screenshot) and was handled here.
  bool WindowKey(const SDL_KeyboardEvent& key) {
    // Scan codes name the key's position, so the window keys do not move with the keyboard layout.
    // KMOD_ALT matches either Alt key.
    const SDL_Scancode code = key.keysym.scancode;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (code == SDL_SCANCODE_F11 || ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && alt)) {
      SetFullscreen(!fullscreen);
      return true;
    }
    if (code == SDL_SCANCODE_F12) {
      // Only noted here. Present takes the picture, when the frame has been drawn and not yet
      // swapped away.
      screenshotPending = true;
      return true;
    }
    return false;
  }

  // Every event goes to the handler of its family.
  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindow(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(e.key);
        break;
      case SDL_MOUSEMOTION:
        HandleMouseMotion(e.motion);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleMouseButton(e.button);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        HandleFinger(e.tfinger);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERSENSORUPDATE:
        HandleController(e);
        break;
      default:
        break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
      // SDL can report one resize with several of these events. UpdateSize compares with the
      // stored size, so the handler is called only for a real change.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SHOWN:
        UpdateSize();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        FocusLost();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        FocusGained();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        quit = true;
        break;
      default:
        break;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode scancode = key.keysym.scancode;
    if (key.type == SDL_KEYUP) {
      const auto code = static_cast<std::size_t>(scancode);
      // Decided by what the key-down did, not by the modifiers now. For Alt+Enter with Alt
      // released first, Enter comes up without Alt, yet its bit is still set and the key-up is
      // dropped. The range test guards the bitset against codes beyond its size.
      if (code < swallowed.size() && swallowed[code]) {
        swallowed.reset(code);
        return;
      }
      const Key k = SdlInputMapping::FromScancode(scancode);
      if (input && k != Key::None) input->PushKeyUp(k);
      return;
    }
    // Without this, holding F11 would switch fullscreen back and forth with each automatic repeat.
    if (key.repeat) return;
    if (WindowKey(key)) {
      swallowed.set(static_cast<std::size_t>(scancode));
      return;
    }
    // Escape frees the pointer and is still passed on to the game below.
    if (scancode == SDL_SCANCODE_ESCAPE && relativeMouse) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
      relativeMouse = false;
    }
    const Key k = SdlInputMapping::FromScancode(scancode);
    if (input && k != Key::None) input->PushKeyDown(k);
  }

  void HandleMouseMotion(const SDL_MouseMotionEvent& motion) {
    // Mouse events that SDL makes out of touches are skipped, since HandleFinger already reports
    // the same touch.
    if (motion.which == SDL_TOUCH_MOUSEID || !input) return;
    if (relativeMouse) {
      const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(windowWidth, 1));
      const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(windowHeight, 1));
      // A captured pointer has no useful position, so the movements are summed in drawable pixels.
      // SDL counts y downwards, hence the minus: yrel = 10 at a scale of 2 lowers y by 20. The sum
      // is not limited to the drawable.
      relativePosition +=
          Vector2(static_cast<float>(motion.xrel) * sx, -static_cast<float>(motion.yrel) * sy);
      input->PushMouseMove(relativePosition.x, relativePosition.y);
    } else {
      const Vector2 p = ToPixels(motion.x, motion.y);
      input->PushMouseMove(p.x, p.y);
    }
  }

  void HandleMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID || !input) return;
    MouseButton b;
    if (button.button == SDL_BUTTON_LEFT) {
      b = MouseButton::Left;
    } else if (button.button == SDL_BUTTON_RIGHT) {
      b = MouseButton::Right;
    } else if (button.button == SDL_BUTTON_MIDDLE) {
      b = MouseButton::Middle;
    } else {
      return;
    }
    // In relative mode the event's position is not used, so the click belongs to the last position
    // pushed by HandleMouseMotion.
    if (!relativeMouse) {
      const Vector2 p = ToPixels(button.x, button.y);
      input->PushMouseMove(p.x, p.y);  // a click without a motion before it lands where it was made
    }
    input->PushMouseButton(b, button.type == SDL_MOUSEBUTTONDOWN);
  }

  void HandleFinger(const SDL_TouchFingerEvent& finger) {
    if (!input) return;
    // Only a finger going down may claim a slot; the other phases must find the one it has.
    const int id = FingerIndex(finger.fingerId, finger.type == SDL_FINGERDOWN);
    if (id < 0) return;
    // SDL gives finger positions as fractions of the window with y downwards. On an 800x600
    // drawable, (0.25, 0.25) becomes x = 200 and y = 450.
    const float x = finger.x * static_cast<float>(drawableWidth);
    const float y = (1.0f - finger.y) * static_cast<float>(drawableHeight);
    const TouchPhase phase = finger.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : finger.type == SDL_FINGERUP ? TouchPhase::Ended
                                                           : TouchPhase::Moved;
    input->PushTouch(id, phase, x, y);
    // Freed only after Ended has been pushed, so the next finger with this id begins after the old
    // one has ended.
    if (finger.type == SDL_FINGERUP) fingerUsed.reset(static_cast<std::size_t>(id));
  }

  void HandleController(const SDL_Event& e) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        // The same field means two things: a device index when a controller is added, an instance
        // id when one is removed.
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (input) HandleControllerAxis(e.caxis);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        ControllerButton b;
        // The order matters: b has no value until MapButton returns true.
        if (input && MapButton(e.cbutton.button, b))
          input->PushControllerButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERSENSORUPDATE: {
        // Other sensors, such as a gyroscope, use the same event type and are ignored.
        if (!input || e.csensor.sensor != SDL_SENSOR_ACCEL) break;
        const Vector3 a = SdlInputMapping::ControllerAcceleration(e.csensor.data);
        input->PushControllerAcceleration(a.x, a.y, a.z);
        break;
      }
      default:
        break;
    }
  }

  // Does not check input itself; HandleController does so before the call. The flag passed to
  // Stick is true for the vertical axes only, because SDL counts them positive downwards while the
  // game's sticks have +y forward.
  void HandleControllerAxis(const SDL_ControllerAxisEvent& axis) {
    const Sint16 v = axis.value;
    switch (axis.axis) {
      case SDL_CONTROLLER_AXIS_LEFTX:
        input->PushControllerAxis(ControllerAxis::LeftX, SdlInputMapping::Stick(v, false));
        break;
      case SDL_CONTROLLER_AXIS_LEFTY:
        input->PushControllerAxis(ControllerAxis::LeftY, SdlInputMapping::Stick(v, true));
        break;
      case SDL_CONTROLLER_AXIS_RIGHTX:
        input->PushControllerAxis(ControllerAxis::RightX, SdlInputMapping::Stick(v, false));
        break;
      case SDL_CONTROLLER_AXIS_RIGHTY:
        input->PushControllerAxis(ControllerAxis::RightY, SdlInputMapping::Stick(v, true));
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        input->PushControllerAxis(ControllerAxis::LeftTrigger, SdlInputMapping::Trigger(v));
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        input->PushControllerAxis(ControllerAxis::RightTrigger, SdlInputMapping::Trigger(v));
        break;
      default:
        break;
    }
  }
};

SdlPlatform::SdlPlatform() : _impl(std::make_unique<Impl>()) {}

// Close still needs the Impl, which is released only after this body has run. The destructor is
// defined here because unique_ptr needs the complete Impl type to delete it.
SdlPlatform::~SdlPlatform() { Close(); }

// Starts from a closed state and, once SDL is running, leaves through Close on every failure, so
// nothing stays half open. The input pointer and the handlers are not reset and carry over from
// one Open to the next.
bool SdlPlatform::Open(const SdlPlatformOptions& options, std::string& error) {
  Impl& m = *_impl;
  Close();
  m.options = options;
  m.frameCap = options.frameCap;
  m.quit = false;
  // Assumed until an event says otherwise, so a first focus-gained event changes nothing.
  m.focused = true;
  m.relativeMouse = false;
  m.screenshotPending = false;
  m.fingerUsed.reset();
  m.swallowed.reset();
  m.glFailed = false;
  // Touches arrive as fingers only; the mouse-as-finger mode is the input system's, on request.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Nothing has been started when this fails, so there is nothing for Close to undo.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("no display available (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  m.sdlStarted = true;
  const std::string driver = VideoDriver();
  // An empty variable counts as not asked for.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && asked[0]) && !options.allowOffscreen) {
    error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
    Close();
    return false;
  }
  // Controllers are optional: a failure is logged and the window opens without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("Controllers unavailable: ") + SDL_GetError());
  }

  // The attributes must be set before the window is created, because SDL chooses the window's
  // pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer off-screen

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = options.width, height = options.height;
  // Without a window manager nobody grows the window to the screen, yet SDL reports the screen's size as
  // its drawable size: open it at the screen's size so what is laid out is what is shown.
  if (options.fullscreen) DesktopSize(0, width, height);
#ifdef __EMSCRIPTEN__
  // The page is the window: the canvas fills it, whatever size was asked for.
  flags &= ~static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Read from the page after the general case above, so these values replace the requested size.
  width = EM_ASM_INT({ return window.innerWidth; });
  height = EM_ASM_INT({ return window.innerHeight; });
#endif
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(width, 1), std::max(height, 1), flags);
  if (!m.window) {
    // The message is composed before Close, whose SDL calls could replace or clear the error text.
    error = std::string("no display with OpenGL ES available (SDL ") + SDL_GetCurrentVideoDriver() +
            " driver: " + SDL_GetError() + ")";
    Close();
    return false;
  }
  // Leaving fullscreen returns to the usual window size, not the screen's.
  m.windowedWidth = std::max(options.width, 1);
  m.windowedHeight = std::max(options.height, 1);
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context || SDL_GL_MakeCurrent(m.window, m.context) != 0) {
    error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
    // Close leaves this flag alone, so the caller can still read it through GlFailed after Open
    // has returned false.
    m.glFailed = true;
    PinLoadedLibraries();  // the driver's caches of the failed attempt stay reachable
    Close();
    return false;
  }
  // Needs the current context made above. Zero stays in place if the query writes nothing, and the
  // test below then rejects the context.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    error = "the display offers OpenGL ES " + std::to_string(major) + ", 3.0 is needed";
    m.glFailed = true;
    PinLoadedLibraries();
    Close();
    return false;
  }
  PinLoadedLibraries();
#ifdef __EMSCRIPTEN__
  m.AttachPage();
  m.fullscreen = false;
#else
  SetVsync(options.vsync);
  m.fullscreen = options.fullscreen;
#endif
  // Step and Present divide by this frequency, so it is set before the loop can run. The frame cap
  // starts counting from now.
  m.frequency = SDL_GetPerformanceFrequency();
  m.nextFrame = SDL_GetPerformanceCounter();
  // UpdateSize never stores less than 1, so zero guarantees that it sees a change and tells the
  // size handler, even if the drawable is as large as in an earlier session.
  m.drawableWidth = m.drawableHeight = 0;
  m.UpdateSize();
  Log::Info("Display: " + VideoDriver() + " video, " + std::to_string(m.drawableWidth) + "x" +
            std::to_string(m.drawableHeight) + " pixels, " + GlDescription());
  return true;
}

// Releases in reverse order of creation: controllers, context, window, then SDL itself. Each
// handle is cleared after its release, so a second call or a call after a partly failed Open skips
// what is not there.
void SdlPlatform::Close() {
  Impl& m = *_impl;
#ifdef __EMSCRIPTEN__
  if (m.window) m.DetachPage();
#endif
  for (const Impl::Controller& c : m.controllers) SDL_GameControllerClose(c.handle);
  m.controllers.clear();
  if (m.context) SDL_GL_DeleteContext(m.context);
  m.context = nullptr;
  if (m.window) SDL_DestroyWindow(m.window);
  m.window = nullptr;
  if (m.sdlStarted) SDL_Quit();
  m.sdlStarted = false;
  // Without this, closing while unfocused would leave the listener muted, since no focus-gained
  // event can arrive any more.
  if (m.mutedForFocus) AudioListener::Muted(false);
  m.mutedForFocus = false;
}

bool SdlPlatform::IsOpen() const { return _impl->window != nullptr; }

bool SdlPlatform::GlFailed() const { return _impl->glFailed; }

void SdlPlatform::AttachInput(InputSystem* input) {
  _impl->input = input;
  // Reads the options of the last Open, so Open has to come first for touchMouse to take effect.
  // False does not switch the mode off.
  if (input && _impl->options.touchMouse) input->MouseAsTouch(true);
}

void SdlPlatform::SetScreenSizeHandler(std::function<void(int, int)> handler) {
  _impl->sizeHandler = std::move(handler);
  // With no window there is no size to report yet; the next Open then tells the handler through
  // UpdateSize.
  if (_impl->sizeHandler && _impl->window) _impl->sizeHandler(_impl->drawableWidth, _impl->drawableHeight);
}

void SdlPlatform::SetFocusLostHandler(std::function<void()> handler) {
  _impl->focusLostHandler = std::move(handler);
}

void SdlPlatform::Run(std::function<bool(double)> frame, std::function<void()> ended) {
  Impl& m = *_impl;
  m.frame = std::move(frame);
  m.ended = std::move(ended);
  // Taken here and not in Open, so the first frame's time does not include whatever was loaded
  // between the two.
  m.lastCounter = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
  // 0 fps: the browser's animation frames pace the loop. Does not return.
  emscripten_set_main_loop_arg([](void* platform) { static_cast<SdlPlatform*>(platform)->Step(); }, this, 0,
                               1);
#else
  while (Step()) {
  }
#endif
}

bool SdlPlatform::Step() {
  Impl& m = *_impl;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - m.lastCounter) / static_cast<double>(m.frequency);
  m.lastCounter = now;
  // The order is the frame's order: events, game, screen. A quit found among the events ends the
  // loop without another frame, and a frame that returns false is not shown.
  if (m.window && PumpEvents() && m.frame && m.frame(dt)) {
    Present();
    return true;
  }
#ifdef __EMSCRIPTEN__
  // Otherwise the browser would go on calling Step after the loop has ended.
  emscripten_cancel_main_loop();
#endif
  m.frame = nullptr;
  // Moved out first: the handler may close the platform and whatever holds it.
  std::function<void()> ended = std::move(m.ended);
  // A moved-from std::function may still hold something, so it is cleared explicitly.
  m.ended = nullptr;
  // Nothing may touch this object after the call, since the handler may have destroyed it; ended
  // is a local variable for the same reason.
  if (ended) ended();
  return false;
}

// Empties the whole queue even when a quit is found on the way, so later key and button releases
// still reach the input system.
bool SdlPlatform::PumpEvents() {
  Impl& m = *_impl;
  SDL_Event e;
  while (SDL_PollEvent(&e)) m.Handle(e);
  return !m.quit;
}

void SdlPlatform::Present() {
  Impl& m = *_impl;
  if (!m.window) return;
  // Read before the swap, after which the back buffer's contents are undefined. The request is
  // cleared first, so a failed write is reported once and not repeated every frame.
  if (m.screenshotPending) {
    m.screenshotPending = false;
    const std::string path = Screenshot::NewPath();
    std::string error;
    if (WriteScreenshot(path, error)) {
      Log::Info("Screenshot saved to " + path);
    } else {
      Log::Error("Screenshot failed: " + error);
    }
  }
  SDL_GL_SwapWindow(m.window);

  // Reset before the early returns below, so a frame without a wait reports 0.
  m.lastWait = 0;
#ifdef __EMSCRIPTEN__
  // The browser shows the frame when this callback returns and paces the next one itself: no cap here.
  if (!m.firstFrameShown) {
    m.firstFrameShown = true;
    EM_ASM(if (Module.zephraFirstFrame) Module.zephraFirstFrame(););
  }
  return;
#endif
  const int fps = Application::TargetFrameRate();
  if (!m.frameCap || fps <= 0) return;
  // Vsync already holds the frame rate at the display's; waiting on top of it would miss swaps.
  if (SDL_GL_GetSwapInterval() != 0) {
    SDL_DisplayMode mode;
    // One frame per second of tolerance, as refresh rates are whole numbers here. On a 60 Hz
    // display a target of 59 or more leaves the pacing to vsync, while a target of 30 still waits
    // below.
    if (SDL_GetWindowDisplayMode(m.window, &mode) == 0 && mode.refresh_rate > 0 &&
        fps >= mode.refresh_rate - 1) {
      return;
    }
  }
  // Whole counter ticks per frame: at 1,000,000,000 ticks per second and 60 fps this is
  // 16,666,666.
  const Uint64 period = m.frequency / static_cast<Uint64>(fps);
  Uint64 now = SDL_GetPerformanceCounter();
  // Counted from the previous deadline, not from now, so a frame that ends 2 ms late shortens the
  // next wait by 2 ms and the average rate holds.
  m.nextFrame += period;
  // After a long stall, start counting again rather than racing to catch up.
  if (now > m.nextFrame + period) m.nextFrame = now;
  const Uint64 waitFrom = now;
  while (now < m.nextFrame) {
    // Rounded down to whole milliseconds. With 10.4 ms left this gives 10 and the delay is 9,
    // because SDL_Delay may sleep longer than asked. If about 1.4 ms then remain, the next turn
    // gives 1 and spins to the deadline.
    const Uint64 remainingMs = (m.nextFrame - now) * 1000 / m.frequency;
    if (remainingMs > 1) {
      SDL_Delay(static_cast<Uint32>(remainingMs - 1));
    }
    now = SDL_GetPerformanceCounter();
    if (remainingMs <= 1) {
      while (now < m.nextFrame) now = SDL_GetPerformanceCounter();  // the last millisecond, spinning
    }
  }
  // Measured and not taken from the plan, so any oversleeping is counted as waiting too.
  m.lastWait = now - waitFrom;
}

double SdlPlatform::LastFrameWaitSeconds() const {
  return static_cast<double>(_impl->lastWait) / static_cast<double>(_impl->frequency);
}

int SdlPlatform::DrawableWidth() const { return _impl->drawableWidth; }
int SdlPlatform::DrawableHeight() const { return _impl->drawableHeight; }
bool SdlPlatform::Fullscreen() const { return _impl->fullscreen; }
void SdlPlatform::SetFullscreen(bool on) { _impl->SetFullscreen(on); }
bool SdlPlatform::Focused() const { return _impl->focused; }

void SdlPlatform::SetRelativeMouse(bool on) {
  Impl& m = *_impl;
  // Switching on needs a window with focus. A request for the current state returns without
  // calling SDL.
  if (!m.window || (on && !m.focused) || on == m.relativeMouse) return;
  // The flag follows only what SDL accepted, so RelativeMouse reports the mode really in force.
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) m.relativeMouse = on;
}

bool SdlPlatform::RelativeMouse() const { return _impl->relativeMouse; }
void SdlPlatform::SetFrameCap(bool on) { _impl->frameCap = on; }

void SdlPlatform::SetVsync(bool on) {
  // The swap interval belongs to the current context. Without one the request is dropped and not
  // remembered.
  if (!_impl->context) return;
  // Only a refusal to switch vsync on is logged.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
    Log::Info(std::string("Display: no vsync on this driver (") + SDL_GetError() + ")");
  }
}

bool SdlPlatform::ReadScreen(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  const Impl& m = *_impl;
  // On false the output arguments are left untouched.
  if (!m.window) return false;
  // Uses the size stored by the last UpdateSize, the same one the size handler was told.
  width = m.drawableWidth;
  height = m.drawableHeight;
  GlPixelReadback::ReadTopRowFirst(0, width, height, rgba);
  return true;
}

bool SdlPlatform::WriteScreenshot(const std::string& path, std::string& error) const {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  if (!ReadScreen(rgba, width, height)) {
    error = "no window to read";
    return false;
  }
  return Screenshot::WritePng(path, width, height, rgba, error);
}

std::string SdlPlatform::VideoDriver() const {
  // Null while no video driver is running. "no" then reads naturally in the log line, as in "no
  // video".
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver ? driver : "no";
}

std::string SdlPlatform::GlDescription() const {
  if (!_impl->context) return "no GL";
  // Either string can be null if GL reports an error, so each has a placeholder.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace engine
