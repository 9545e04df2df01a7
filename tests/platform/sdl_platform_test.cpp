// The SDL platform: device values in the game's conventions, and events reaching the input system.
#include "engine/platform/sdl/sdl_platform.h"

#include <chrono>
#include <cstdlib>
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/platform/sdl/sdl_input_mapping.h"

namespace {

using engine::Key;
using engine::SdlInputMapping;

TEST(SdlInputMapping, EveryKeyHasExactlyOneScanCode) {
  std::multiset<Key> seen;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    const Key k = SdlInputMapping::FromScancode(code);
    if (k != Key::None) seen.insert(k);
  }
  for (std::size_t i = 1; i < engine::KEY_COUNT; ++i) {
    EXPECT_EQ(seen.count(static_cast<Key>(i)), 1u) << engine::KeyName(static_cast<Key>(i));
  }
  EXPECT_EQ(SdlInputMapping::FromScancode(SDL_SCANCODE_W), Key::W);
  EXPECT_EQ(SdlInputMapping::FromScancode(SDL_SCANCODE_0), Key::Digit0);
  EXPECT_EQ(SdlInputMapping::FromScancode(SDL_SCANCODE_9), Key::Digit9);
}

TEST(SdlInputMapping, SticksPushedForwardReadPlusOneAndAPadsTiltReadsLikeAPhone) {
  EXPECT_FLOAT_EQ(SdlInputMapping::Stick(-32768, true), 1.0f);  // SDL: up is negative
  EXPECT_FLOAT_EQ(SdlInputMapping::Stick(32767, true), -1.0f);
  EXPECT_FLOAT_EQ(SdlInputMapping::Stick(32767, false), 1.0f);
  EXPECT_FLOAT_EQ(SdlInputMapping::Trigger(-5), 0.0f);

  struct Pose {
    const char* name;
    float sdl[3];  // m/s², the force holding the pad up
    engine::Vector3 phone;
  };
  const float g = SDL_STANDARD_GRAVITY;
  const Pose poses[] = {
      {"flat, face up", {0.0f, g, 0.0f}, {0.0f, 0.0f, -1.0f}},
      {"far edge up, facing the player", {0.0f, 0.0f, -g}, {0.0f, -1.0f, 0.0f}},
      {"rolled right side down", {-g, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
  };
  for (const Pose& p : poses) {
    const engine::Vector3 a = SdlInputMapping::ControllerAcceleration(p.sdl);
    EXPECT_NEAR(a.x, p.phone.x, 1e-5f) << p.name;
    EXPECT_NEAR(a.y, p.phone.y, 1e-5f) << p.name;
    EXPECT_NEAR(a.z, p.phone.z, 1e-5f) << p.name;
  }
}

// A small hidden window on the offscreen driver; events are pushed into SDL's queue by hand.
class SdlPlatformEvents : public ::testing::Test {
 protected:
  static constexpr int W = 64;
  static constexpr int H = 48;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::EchoToStderr(false);
    engine::SdlPlatformOptions options;
    options.width = W;
    options.height = H;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(platform.Open(options, error)) << error;
    platform.AttachInput(&input);
    platform.SetScreenSizeHandler([this](int w, int h) { sizes.emplace_back(w, h); });
    platform.SetFocusLostHandler([this] { ++focusLost; });
  }
  void TearDown() override {
    platform.Close();
    engine::Log::EchoToStderr(true);
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  // Into the input state, as the next frame would see it.
  bool Pump() {
    const bool open = platform.PumpEvents();
    input.ApplyInput();
    return open;
  }

  engine::InputSystem input;
  engine::SdlPlatform platform;
  std::vector<std::pair<int, int>> sizes;
  int focusLost = 0;
};

TEST_F(SdlPlatformEvents, KeysMouseFingersAndSticksArriveInTheGamesConventions) {
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.front(), std::make_pair(W, H));  // the handler hears the size when it is set

  Key(SDL_SCANCODE_W, true);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 10;
  motion.motion.y = 0;  // the top row of the window
  Push(motion);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 987654321;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  stick.caxis.value = -32768;  // pushed forward
  Push(stick);
  ASSERT_TRUE(Pump());

  const engine::RawInputState& raw = input.Raw();
  EXPECT_TRUE(raw.GetKeyDown(Key::W));
  EXPECT_FLOAT_EQ(raw.MousePosition().x, 10.5f);
  EXPECT_FLOAT_EQ(raw.MousePosition().y, H - 0.5f);  // origin bottom-left
  ASSERT_EQ(raw.TouchCount(), 1);
  const engine::Touch t = raw.GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);  // a small id, not SDL's
  EXPECT_EQ(t.phase, engine::TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 16.0f);
  EXPECT_FLOAT_EQ(t.position.y, 36.0f);
  EXPECT_FLOAT_EQ(raw.GetControllerAxis(engine::ControllerAxis::LeftY), 1.0f);

  finger.type = SDL_FINGERUP;
  Push(finger);
  Pump();
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 42;
  Push(finger);
  Pump();
  engine::Touch again;
  EXPECT_TRUE(raw.FindTouch(0, again));  // the lifted finger's id is reused
  EXPECT_EQ(again.phase, engine::TouchPhase::Began);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(Pump());
}

TEST_F(SdlPlatformEvents, FullscreenKeysToggleAndAreRememberedButNotPassedOn) {
  engine::Prefs::UseMemoryOnly();
  Key(SDL_SCANCODE_F11, true);
  Key(SDL_SCANCODE_F11, false);
  Pump();
  EXPECT_TRUE(platform.Fullscreen());
  EXPECT_EQ(engine::Prefs::GetInt(engine::SdlPlatform::FULLSCREEN_PREF, -1), 1);
  EXPECT_FALSE(input.Raw().GetKeyDown(Key::F11));
  EXPECT_FALSE(input.Raw().GetKeyUp(Key::F11));

  Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  Key(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  Pump();
  EXPECT_FALSE(platform.Fullscreen());
  EXPECT_EQ(engine::Prefs::GetInt(engine::SdlPlatform::FULLSCREEN_PREF, -1), 0);
  EXPECT_FALSE(input.Raw().GetKey(Key::Return));
  EXPECT_EQ(sizes.back(), std::make_pair(W, H));  // back to the window's size
  engine::Prefs::UseMemoryOnly();
}

// Opened fullscreen, the layout gets the screen's size; leaving fullscreen returns to the usual window.
TEST(SdlPlatformFullscreen, OpensAtTheScreensSizeAndLeavesToTheUsualWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Log::EchoToStderr(false);
  engine::Prefs::UseMemoryOnly();
  engine::SdlPlatform platform;
  engine::SdlPlatformOptions options;
  options.width = 64;
  options.height = 48;
  options.hidden = true;
  options.vsync = false;
  options.fullscreen = true;
  std::string error;
  ASSERT_TRUE(platform.Open(options, error)) << error;
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  std::vector<std::pair<int, int>> sizes;
  platform.SetScreenSizeHandler([&sizes](int w, int h) { sizes.emplace_back(w, h); });
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), std::make_pair(desktop.w, desktop.h));
  platform.SetFullscreen(false);
  EXPECT_EQ(sizes.back(), std::make_pair(64, 48));
  // Toggled at run time the same holds, and a window resized before comes back at its size.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 80, 60);
  platform.SetFullscreen(true);
  EXPECT_EQ(sizes.back(), std::make_pair(desktop.w, desktop.h));
  platform.SetFullscreen(false);
  EXPECT_EQ(sizes.back(), std::make_pair(80, 60));
  platform.Close();
  engine::Prefs::UseMemoryOnly();
  engine::Log::EchoToStderr(true);
}

// The mute is the device's, apart from the game's volume: the pause panel that a lost focus brings up
// reads the volume to mark SOUND ON or OFF, and must not see the mute as the player's choice.
TEST_F(SdlPlatformEvents, LosingFocusMutesUntilItReturnsAndTellsTheHandler) {
  engine::AudioListener::Volume(0.6f);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_FALSE(platform.Focused());
  EXPECT_EQ(focusLost, 1);
  EXPECT_TRUE(engine::AudioListener::Muted());
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.6f) << "the sound setting is left alone";

  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_TRUE(platform.Focused());
  EXPECT_FALSE(engine::AudioListener::Muted());
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.6f);

  // A volume the game chose while unfocused is kept, silence included.
  for (const float chosen : {0.3f, 0.0f}) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    engine::AudioListener::Volume(chosen);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), chosen);
    EXPECT_FALSE(engine::AudioListener::Muted());
  }
  engine::AudioListener::Volume(1.0f);
}

// The window runner subtracts the frame cap's wait from a frame's real time to see what the frame took.
TEST_F(SdlPlatformEvents, PresentSaysHowLongItWaitedForTheFrameCap) {
  const int before = engine::Application::TargetFrameRate();
  // 200 ms a frame: an empty frame takes far less even on a machine busy with a parallel build, where a
  // tighter cap left the frames no time to wait and failed this test.
  engine::Application::TargetFrameRate(5);
  double waited = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) {
    platform.Present();
    if (i > 0) waited += platform.LastFrameWaitSeconds();  // the first Present starts the count
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(waited, 0.3);             // most of the 0.6 s the three frames were held to
  EXPECT_LE(waited, elapsed + 0.01);  // a wait is never longer than the time that passed
  platform.SetFrameCap(false);
  platform.Present();
  EXPECT_EQ(platform.LastFrameWaitSeconds(), 0.0);
  engine::Application::TargetFrameRate(before);
}

}  // namespace
