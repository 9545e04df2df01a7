// Autopilot: a bot that plays a level through the player's own inputs, from the play button to the last
// sphere.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/autopilot_probe.h"
#include "game/autopilot_steering.h"
#include "game/autopilot_targets.h"

namespace engine {
class AeroplaneController;
class Button;
class RigidBody;
class Scene;
class TiltInput;
class Transform;
}  // namespace engine

namespace Zephra {
class AirplaneTouchControl;
class AirplaneUserControl;
class OfflineRewardedAdsProvider;
class StartLevelController;
class UIEventsPublisher;
}  // namespace Zephra

namespace game {

// It touches nothing a player could not: it taps the main menu's play button and the fail menu's
// revive button through the UI system, and holds the virtual axes "Roll", "Pitch" and "Yaw" (the
// user control gives full throttle by itself). Add it to the engine after the input system, so its
// axes count in the same frame; it must outlive the engine's scene (declare it before the engine
// or runtime that it is added to). Scenes without an aeroplane tagged "Player" (the level
// selection) are left alone.
class Autopilot : public engine::EngineSystem {
 public:
  enum class Phase { Off, WaitingForMenu, PressingPlay, TakeOff, Climbing, Pursuing, Reviving, Done };
  // How its hands reach the aeroplane: holding the virtual axes, or as a tilt player does, tilting
  // the device for roll and sliding a thumb on the level's pitch-only stick (no yaw then).
  enum class Hands { Axes, TiltAndPitchStick };

  static constexpr int POINTER_ID = 91;             // its taps, apart from the mouse and the script's
  static constexpr int THUMB_ID = 92;               // its thumb on the pitch stick
  static constexpr float MENU_TIMEOUT = 15.0f;      // real seconds without a usable play button
  static constexpr float MIN_CLEARANCE = 4.0f;      // metres above terrain or water, here and just ahead
  static constexpr float CLIMB_OUT_HEIGHT = 12.0f;  // metres above the ground before it turns after lift-off
  static constexpr float CRUISE_CLEARANCE = 20.0f;  // metres, with nothing left to aim at

  Autopilot();
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // The most recently constructed live instance, or null.
  static Autopilot* Current();

  // Off by default. Switching off hands the axes back to the devices at once.
  void Enable(bool on);
  bool Enabled() const { return _enabled; }
  void UseHands(Hands hands);

  Phase CurrentPhase() const { return _phase; }
  // One line: "off", "waiting-for-menu", "pressing-play", "takeoff", "climbing",
  // "pursuing sphere k of n", "pressing-revive", "done". Valid until the next frame.
  std::string_view Status() const { return _status; }
  int SpheresCollected() const { return _targets.Collected(); }
  int SpheresTotal() const { return _targets.Total(); }
  // True once this level was started by calling PublishPlay because no play button could be tapped.
  bool UsedPlayFallback() const { return _playFallback; }

  void ApplyInput() override;
  void SceneLoaded(engine::Scene& scene) override;
  void SceneUnloading(engine::Scene& scene) override;

 private:
  void Scan(engine::Scene& scene);
  bool LevelStarted() const;
  void PressPlay(float now);
  bool PressRevive(float now);
  void Fly();
  // The parts of a frame's flight, in the order Fly runs them.
  void TrackAirborne(const engine::Vector3& position, float height, float speed);
  AutopilotSteering::Situation ReadSituation(const engine::Transform& t, const engine::Vector3& velocity,
                                             const engine::AeroplaneController& aeroplane) const;
  void ChooseTarget(AutopilotSteering::Situation& s, float gameNow);
  void MeasureTurnRate(float heading);
  // The points probed along the ways ahead, six a way.
  struct Ways {
    static constexpr int SAMPLES = 6;
    static constexpr int CAPACITY = 4 * SAMPLES;
    std::array<engine::Vector3, CAPACITY> points{};
    int count = 0;
    // A way: `reach` metres along a circle of this turn rate (rad/s, right > 0; 0 is straight on)
    // from `heading` (radians from +z towards +x).
    void Add(const engine::Vector3& start, float heading, float turnRate, float speed, float reach);
    // Whether a way at this turn rate is laid out straight on.
    static bool Straight(float turnRate) { return std::fabs(turnRate) < 1e-3f; }
  };
  // What a frame's probes found.
  struct Look {
    float surface = AutopilotProbe::NOTHING;                   // under the aeroplane
    float floorAhead = AutopilotProbe::NOTHING;                // the highest surface along the ways ahead
    float clearance = std::numeric_limits<float>::infinity();  // along the flight path
    engine::Vector3 normal{0.0f, 1.0f, 0.0f};                  // of what the flight path meets
  };
  void WaysAhead(const AutopilotSteering::Situation& s, float heading, float probeSpeed, float targetDistance,
                 Ways& ways) const;
  Look LookAround(const AutopilotSteering::Situation& s, float heading, float speed, float probeSpeed,
                  float targetDistance) const;
  void WatchFlightPath(const Look& look, float probeSpeed, float gameNow);
  bool ExtendOrBreakOff(const AutopilotSteering::Situation& s, float gameNow);
  void ChoosePhase(AutopilotSteering::Situation& s, float ground);
  // The highest of the surfaces under the ways' points (`heights`, in the same order).
  static float FloorAlong(const Ways& ways, std::span<const float> heights);
  void Hold(float roll, float pitch, float yaw);
  void HoldByDevice(float roll, float pitch);
  void LiftThumb();
  void Release();
  void SetPhase(Phase phase, int sphere = 0, int total = 0);

  bool _enabled = false;
  Phase _phase = Phase::Off;
  int _statusSphere = -1;
  int _statusTotal = -1;
  char _status[48] = "off";

  // The scene the references below belong to (compared, never dereferenced), and whether it needs a look.
  const engine::Scene* _scene = nullptr;
  bool _needScan = true;
  engine::Ref<engine::SceneObject> _player;
  engine::Ref<engine::AeroplaneController> _aeroplane;
  engine::Ref<engine::RigidBody> _body;
  engine::Ref<Zephra::AirplaneUserControl> _control;
  engine::Ref<Zephra::StartLevelController> _starter;
  engine::Ref<Zephra::UIEventsPublisher> _publisher;
  engine::Ref<engine::Button> _playButton;
  std::vector<engine::Ref<engine::Button>> _reviveButtons;
  engine::Ref<Zephra::OfflineRewardedAdsProvider> _ads;
  engine::Ref<engine::TiltInput> _tilt;
  engine::Ref<Zephra::AirplaneTouchControl> _pitchStick;
  Hands _hands = Hands::Axes;
  bool _thumbDown = false;
  float _waterLevel = AutopilotProbe::NOTHING;
  AutopilotProbe _probe;
  AutopilotTargets _targets;
  int _target = AutopilotTargets::NONE;
  float _targetSince = 0.0f;     // game time the present target was chosen
  float _breakOffUntil = -1.0f;  // game time

  // Menu, in real seconds since start-up.
  float _sceneSeen = 0.0f;
  float _visibleSince = -1.0f;
  float _lastTap = -1e9f;
  int _taps = 0;
  bool _playFallback = false;
  bool _fallbackTried = false;
  float _lastReviveTap = -1e9f;

  // Flight.
  bool _holding = false;
  bool _airborne = false;
  bool _climbedOut = false;
  bool _extending = false;  // flying on to get a sphere out of the turn circle
  bool _hasHeading = false;
  float _lastHeading = 0.0f;  // of the flight path over the ground, radians
  float _turnRate = 0.0f;     // measured, smoothed, rad/s
  float _avoidUntil = -1.0f;  // game time
  engine::Vector3 _lastPosition{0.0f};

  Autopilot* _previous = nullptr;
};

}  // namespace game
