// Endurance: the shipped levels played for a long stretch with seeded random input, and scenes reloaded
// over and over, checking for NaN transforms, growing memory and handlers left attached by dead components.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/game_session.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/pause_controller.h"
#include "tests/support/temp_folder.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;
using engine::Key;

constexpr double DT = 1.0 / 60.0;
constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 720;
constexpr int TAP_POINTER_ID = 77;
// The level selection, then levels 1 to 3 (scene-list indices).
constexpr int SCENES[] = {0, 1, 2, 3};

bool LongRun() {
  const char* soak = std::getenv("ZEPHRA_SOAK");
  return soak != nullptr && std::string(soak) == "1";
}

// Bytes the program holds on the heap: under AddressSanitizer its allocator's count, which leaves out the
// freed blocks it keeps in quarantine (hundreds of MiB of resident memory that is no leak).
double HeapMiB() {
#ifdef __SANITIZE_ADDRESS__
  const double bytes = static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  const double bytes = static_cast<double>(info.uordblks + info.hblkhd);
#endif
  return bytes / (1024.0 * 1024.0);
}

double ResidentMiB() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Handlers attached to every channel of the game, by channel name.
std::vector<std::pair<std::string, std::size_t>> ChannelCounts() {
  using namespace Zephra;
  return {
      {"OnPauseEvent", PauseController::OnPauseEvent.SubscriberCount()},
      {"OnUnPauseEvent", PauseController::OnUnPauseEvent.SubscriberCount()},
      {"OnTakeOffEvent", TakeOffPublisher::OnTakeOffEvent.SubscriberCount()},
      {"OnReviveRequested", RevivePermissionProvider::OnReviveRequested.SubscriberCount()},
      {"OnReviveGranted", RevivePermissionProvider::OnReviveGranted.SubscriberCount()},
      {"OnCollectEvent", PickupSphere::OnCollectEvent.SubscriberCount()},
      {"OnFuelLowEvent", FuelController::OnFuelLowEvent.SubscriberCount()},
      {"OnFuelEmptyEvent", FuelController::OnFuelEmptyEvent.SubscriberCount()},
      {"OnPlayEvent", UIEventsPublisher::OnPlayEvent.SubscriberCount()},
      {"OnTiltEnabledEvent", ControlsPrefs::OnTiltEnabledEvent.SubscriberCount()},
      {"OnTiltDisabledEvent", ControlsPrefs::OnTiltDisabledEvent.SubscriberCount()},
  };
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) { return Finite(glm::vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

// The first object whose world transform is not finite, or an empty string.
std::string NonFiniteTransform(const engine::Scene& scene) {
  for (const auto& o : scene.Objects()) {
    const engine::Transform& t = o->GetTransform();
    if (!Finite(t.Position()) || !Finite(t.Rotation()) || !Finite(t.LossyScale())) return o->Path();
  }
  return {};
}

// A player with no plan: keys, fingers, tilt, the mouse, taps on whatever control is showing (play,
// pause, resume, revive, restart, the level buttons), the bot now and then, and the odd restart.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint32_t seed) : _rng(seed) {}

  void Act(engine::Engine& engine, engine::InputSystem& input, game::Autopilot& autopilot) {
    if (Chance(0.06)) ToggleKey(input);
    for (int finger = 0; finger < 2; ++finger) {
      if (Chance(0.04)) MoveFinger(input, finger);
    }
    if (Chance(0.02))
      input.PushAcceleration(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), Uniform(-1.2f, 0.0f));
    if (Chance(0.01)) input.PushMouseMove(Uniform(0.0f, SCREEN_W), Uniform(0.0f, SCREEN_H));
    if (Chance(0.005)) input.PushMouseButton(engine::MouseButton::Left, Chance(0.5));
    if (Chance(0.012)) TapSomeControl(engine);
    if (Chance(0.002)) autopilot.Enable(!autopilot.Enabled());
    if (Chance(0.0003) && engine.ActiveScene() != nullptr) engine.RequestLoad(engine.ActiveScene()->Index());
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(_rng) < p; }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_rng); }

  void ToggleKey(engine::InputSystem& input) {
    static constexpr Key KEYS[] = {Key::W,    Key::A,    Key::S,      Key::D,        Key::Up,
                                   Key::Down, Key::Left, Key::Right,  Key::Space,    Key::Escape,
                                   Key::P,    Key::R,    Key::Return, Key::LeftShift};
    const Key key = KEYS[std::uniform_int_distribution<std::size_t>(0, std::size(KEYS) - 1)(_rng)];
    const auto held = std::find(_held.begin(), _held.end(), key);
    if (held != _held.end()) {
      input.PushKeyUp(key);
      _held.erase(held);
    } else {
      input.PushKeyDown(key);
      _held.push_back(key);
    }
  }

  void MoveFinger(engine::InputSystem& input, int finger) {
    auto& f = _fingers[finger];
    if (!f.down) {
      f = {true, Uniform(0.0f, SCREEN_W), Uniform(0.0f, SCREEN_H)};
      input.PushTouch(finger, engine::TouchPhase::Began, f.x, f.y);
    } else if (Chance(0.7)) {
      f.x += Uniform(-120.0f, 120.0f);
      f.y += Uniform(-120.0f, 120.0f);
      input.PushTouch(finger, engine::TouchPhase::Moved, f.x, f.y);
    } else {
      f.down = false;
      input.PushTouch(finger, Chance(0.9) ? engine::TouchPhase::Ended : engine::TouchPhase::Canceled, f.x,
                      f.y);
    }
  }

  void TapSomeControl(engine::Engine& engine) {
    engine::UISystem* ui = engine::UISystem::Current();
    engine::Scene* scene = engine.ActiveScene();
    if (ui == nullptr || scene == nullptr) return;
    _controls.clear();
    for (const auto& o : scene->Objects()) {
      if (!o->ActiveInHierarchy()) continue;
      for (const auto& c : o->Components()) {
        if (dynamic_cast<engine::Selectable*>(c.get()) != nullptr) _controls.push_back(o.get());
      }
    }
    if (_controls.empty()) return;
    engine::SceneObject* pick =
        _controls[std::uniform_int_distribution<std::size_t>(0, _controls.size() - 1)(_rng)];
    ui->Tap(TAP_POINTER_ID, engine::RectTransform::ScreenRectOf(*pick).Center());
  }

  struct Finger {
    bool down = false;
    float x = 0.0f;
    float y = 0.0f;
  };
  std::mt19937 _rng;
  std::vector<Key> _held;
  Finger _fingers[2];
  std::vector<engine::SceneObject*> _controls;
};

// The game as the headless executable runs it, in this process, with a prefs file of its own.
class Endurance : public ::testing::Test {
 protected:
  void SetUp() override {
    options.headless = true;
    options.level = SCENES[0];
    options.prefs = (dir / "prefs.json").string();
    options.dt = DT;
    options.seed = 2026;
    session = std::make_unique<game::GameSession>(options);
    session->Runtime().ScreenSize(SCREEN_W, SCREEN_H);
    ASSERT_EQ(session->StartUp([] { return static_cast<double>(engine::Time::FrameCount()) * DT; }),
              game::GameSession::EXIT_OK);
    engine::Log::EchoToStderr(false);
  }
  void TearDown() override {
    if (session) session->Finish(game::GameSession::EXIT_OK);
    session.reset();
    engine::Prefs::UseMemoryOnly();
    engine::Application::ResetQuit();
    engine::Log::EchoToStderr(true);
  }

  void Load(int index) {
    std::string error;
    ASSERT_TRUE(session->Engine().LoadSceneNow(index, error)) << error;
  }

  // One frame of play: the player's input, the frame, and the session's after-frame work.
  void PlayFrame(RandomPlayer& player) {
    engine::Engine& engine = session->Engine();
    player.Act(engine, session->Runtime().Input(), session->GetAutopilot());
    engine.Frame(DT);
    ++frames;
    session->AfterFrame(static_cast<double>(frames) * DT);
    // A tap on a quit control ends the real game; here the run goes on.
    if (engine::Application::QuitRequested()) engine::Application::ResetQuit();
  }

  // Plays secondsPerScene of game time in each scene; the resident size is taken once the first scene
  // has warmed up (content built, buffers grown), halfway, and at the end.
  // Plays secondsPerScene of game time in each scene. The heap is sampled every ten seconds of game time
  // with the scene then active (taps may have switched it); heapGrowthMiB is the largest rise between the
  // first and the last sample of one scene taken after the first scene's first quarter (content built,
  // buffers grown), so that levels of different sizes are not compared with each other.
  void PlayEveryScene(double secondsPerScene) {
    const long framesPerScene = std::lround(secondsPerScene / DT);
    const long sampleEvery = std::lround(10.0 / DT);
    RandomPlayer player(options.seed);
    engine::LogCapture log;
    Memory start;
    std::map<int, std::pair<double, double>> heapBySceneFirstLast;
    for (std::size_t s = 0; s < std::size(SCENES); ++s) {
      Load(SCENES[s]);
      for (long i = 0; i < framesPerScene; ++i) {
        PlayFrame(player);
        if (i % 30 == 0) {
          const std::string bad = NonFiniteTransform(*session->Engine().ActiveScene());
          ASSERT_TRUE(bad.empty()) << "scene " << SCENES[s] << ", frame " << i << ": " << bad
                                   << " is not finite";
        }
        if (s == 0 && i == framesPerScene / 4) start = Memory::Now();
        if ((s > 0 || i > framesPerScene / 4) && i % sampleEvery == 0) {
          const double heap = HeapMiB();
          auto [entry, first] =
              heapBySceneFirstLast.try_emplace(session->Engine().ActiveScene()->Index(), heap, heap);
          if (!first) entry->second.second = heap;
        }
        // Every log line is kept until looked at; the capture itself must not look like a leak.
        if (i % 600 == 0) FailOnErrors(log);
      }
    }
    FailOnErrors(log);
    const Memory end = Memory::Now();
    for (const auto& [index, firstLast] : heapBySceneFirstLast) {
      heapGrowthMiB = std::max(heapGrowthMiB, firstLast.second - firstLast.first);
    }
    std::printf(
        "[ soak ] %.0f s of game time over %zu scenes: resident %.1f MiB at start, %.1f MiB at the end; "
        "heap in use %.1f MiB at start, %.1f MiB at the end, at most %.2f MiB more within one scene\n",
        secondsPerScene * static_cast<double>(std::size(SCENES)), std::size(SCENES), start.resident,
        end.resident, start.heap, end.heap, heapGrowthMiB);
  }

  static void FailOnErrors(engine::LogCapture& log) {
    for (const auto& line : log.Lines()) {
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    log.Clear();
  }

  // Loads scene after scene (each twice in a row, so both a reload of itself and a switch come up) with
  // some play in between, so handlers are raised while scenes come and go. After each load has settled,
  // every channel must hold as many handlers as after that scene's first load.
  void ReloadScenes(int reloads) {
    RandomPlayer player(options.seed + 1);
    std::map<int, std::vector<std::pair<std::string, std::size_t>>> baseline;
    const int sceneCount = static_cast<int>(session->Engine().SceneList().size());
    ASSERT_GE(sceneCount, 4);
    for (int r = 0; r < reloads; ++r) {
      const int index = (r / 2) % sceneCount;
      Load(index);
      session->Engine().Frame(DT);
      const auto counts = ChannelCounts();
      auto [known, first] = baseline.try_emplace(index, counts);
      if (!first) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
          ASSERT_EQ(counts[c].second, known->second[c].second)
              << counts[c].first << " after reload " << r << " of scene " << index;
        }
      }
      for (int i = 0; i < 10; ++i) PlayFrame(player);
    }
    session->Engine().SetScene(nullptr);
    for (const auto& [name, count] : ChannelCounts()) {
      EXPECT_EQ(count, 0u) << name << " keeps handlers with no scene loaded";
    }
    std::printf("[ reload ] %d scene loads; every channel back to its count each time\n", reloads);
  }

  struct Memory {
    double resident = 0.0;
    double heap = 0.0;
    static Memory Now() { return {ResidentMiB(), HeapMiB()}; }
  };
  double heapGrowthMiB = 0.0;

  testing_support::TempFolder folder{"soak"};
  const fs::path& dir = folder.Path();
  game::GameOptions options;
  std::unique_ptr<game::GameSession> session;
  long frames = 0;
};

// Eight seconds of game time per scene: the menus, a take-off and some flying, at a few milliseconds a frame
// in a debug build.
TEST_F(Endurance, EveryLevelSurvivesRandomPlay) { PlayEveryScene(8.0); }

TEST_F(Endurance, EveryLevelSurvivesAnHourOfRandomPlay) {
  if (!LongRun()) GTEST_SKIP() << "long: runs under make soak (ZEPHRA_SOAK=1)";
  PlayEveryScene(3600.0 / static_cast<double>(std::size(SCENES)));
  // A leak of even a hundred bytes a frame shows over a scene's quarter hour (54000 frames).
  EXPECT_LT(heapGrowthMiB, 4.0) << "the heap keeps growing";
}

// The bot flies level 1 for 10 s of game time (menus built, play pressed, camera swung, take-off: the
// heap settles), then 10 s more while the heap in use is watched. A leak of one small block a frame
// (16 bytes: 9.4 KiB over those 600 frames under AddressSanitizer, which counts the bytes asked for, and
// 18.8 KiB with the C library's 32-byte blocks) breaks the bound; a steady flight stays within a few
// hundred bytes.
TEST_F(Endurance, HeapStaysFlatInAShortFlight) {
  constexpr int WARM_UP_FRAMES = 600;
  constexpr int WATCHED_FRAMES = 600;
  constexpr double MAX_GROWTH_KIB = 4.0;
  Load(1);
  session->GetAutopilot().Enable(true);
  const auto fly = [this](int count) {
    for (int i = 0; i < count; ++i) {
      session->Engine().Frame(DT);
      ++frames;
      session->AfterFrame(static_cast<double>(frames) * DT);
    }
  };
  fly(WARM_UP_FRAMES);
  const double before = HeapMiB();
  fly(WATCHED_FRAMES);
  const double growthKiB = (HeapMiB() - before) * 1024.0;
  std::printf("[ heap ] %d frames of flight after %d to warm up: heap in use %.1f MiB, %+.2f KiB\n",
              WATCHED_FRAMES, WARM_UP_FRAMES, before, growthKiB);
  EXPECT_LT(growthKiB, MAX_GROWTH_KIB) << "the heap grows while the level just runs";
  const std::string bad = NonFiniteTransform(*session->Engine().ActiveScene());
  EXPECT_TRUE(bad.empty()) << bad << " is not finite";
}

TEST_F(Endurance, ReloadsLeaveNoHandlerBehind) { ReloadScenes(100); }

TEST_F(Endurance, AThousandReloadsLeaveNoHandlerBehind) {
  if (!LongRun()) GTEST_SKIP() << "long: runs under make soak (ZEPHRA_SOAK=1)";
  ReloadScenes(1000);
}

}  // namespace
