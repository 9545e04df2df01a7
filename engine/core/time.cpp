// Time and Application state.
#include "engine/core/time.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Caps what one frame may add to game time: a 2 second stall counts as a third of a second.
constexpr double MAXIMUM_DELTA_TIME = 1.0 / 3.0;
constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;

// Times are summed as doubles, so small steps are not lost in a long run; most getters narrow them
// to float.
struct TimeState {
  double deltaTime = 0.0;
  double unscaledDeltaTime = 0.0;
  double time = 0.0;
  double realtime = 0.0;
  float timeScale = 1.0f;
  float fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
  std::int64_t frameCount = 0;
  bool inPhysicsStep = false;
  std::function<void(float)> timeScaleListener;
};

TimeState& State() {
  static TimeState state;
  return state;
}

struct AppState {
  int targetFrameRate = -1;
  bool quit = false;
};

AppState& App() {
  static AppState state;
  return state;
}

}  // namespace

float Time::DeltaTime() {
  const TimeState& s = State();
  // The fixed step is returned as it is, without timeScale.
  return s.inPhysicsStep ? s.fixedDeltaTime : static_cast<float>(s.deltaTime);
}
float Time::UnscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
// Zero, negative and NaN input all fail the comparison and store 0.0001, so the step stays
// positive.
void Time::FixedDeltaTime(float seconds) { State().fixedDeltaTime = seconds > 0.0f ? seconds : 0.0001f; }
float Time::MaximumDeltaTime() { return static_cast<float>(MAXIMUM_DELTA_TIME); }
float Time::TimeScale() { return State().timeScale; }
void Time::TimeScale(float scale) {
  TimeState& s = State();
  float value = std::max(scale, 0.0f);
  // Compared after clamping, so -1 while the scale is already 0 tells the listener nothing.
  if (value == s.timeScale) return;
  s.timeScale = value;
  if (s.timeScaleListener) s.timeScaleListener(value);
}
float Time::GameTime() { return static_cast<float>(State().time); }
float Time::RealtimeSinceStartup() { return static_cast<float>(State().realtime); }
std::int64_t Time::FrameCount() { return State().frameCount; }
bool Time::InPhysicsStep() { return State().inPhysicsStep; }
double Time::TimeExact() { return State().time; }
double Time::RealtimeExact() { return State().realtime; }

void Time::SetTimeScaleListener(std::function<void(float)> listener) {
  State().timeScaleListener = std::move(listener);
}

void Time::Reset() {
  // The listener outlives a reset, and is not called even when the scale goes back to 1.
  auto listener = std::move(State().timeScaleListener);
  State() = TimeState{};
  State().timeScaleListener = std::move(listener);
}

void Time::BeginFrame(double realDt) {
  TimeState& s = State();
  realDt = std::max(realDt, 0.0);
  // Real time takes the uncapped value. With realDt 0.5 and scale 0.5, realtime grows by 0.5,
  // unscaledDeltaTime is 0.333 and time grows by 0.167. At scale 0, time stands still but frames
  // still count.
  s.realtime += realDt;
  s.unscaledDeltaTime = std::min(realDt, MAXIMUM_DELTA_TIME);
  s.deltaTime = s.unscaledDeltaTime * s.timeScale;
  s.time += s.deltaTime;
  ++s.frameCount;
}

void Time::EnterPhysicsStep(bool inside) { State().inPhysicsStep = inside; }

int Application::TargetFrameRate() { return App().targetFrameRate; }
void Application::TargetFrameRate(int fps) { App().targetFrameRate = fps; }
void Application::Quit() { App().quit = true; }
bool Application::QuitRequested() { return App().quit; }
void Application::ResetQuit() { App().quit = false; }

}  // namespace engine
