// Frame time, scaled and real: written by the engine once per frame, read everywhere.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  static float DeltaTime();          // scaled; the fixed step inside a physics step
  static float UnscaledDeltaTime();  // real frame time, capped at MaximumDeltaTime
  static float FixedDeltaTime();
  static void FixedDeltaTime(float seconds);
  static float MaximumDeltaTime();
  static float TimeScale();
  static void TimeScale(float scale);  // negative values are stored as 0
  static float GameTime();             // scaled seconds since start
  static float RealtimeSinceStartup();
  static std::int64_t FrameCount();
  static bool InPhysicsStep();

  // Exact values for schedulers that compare against deadlines.
  static double TimeExact();
  static double RealtimeExact();

  // Told whenever the time scale changes value (the trace records it).
  static void SetTimeScaleListener(std::function<void(float)> listener);

 private:
  friend class Engine;
  static void Reset();
  static void BeginFrame(double realDt);
  static void EnterPhysicsStep(bool inside);
};

class Application {
 public:
  static int TargetFrameRate();
  static void TargetFrameRate(int fps);  // -1: as fast as the platform allows
  static void Quit();
  static bool QuitRequested();
  static void ResetQuit();
};

}  // namespace engine
