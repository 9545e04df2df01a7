// Autopilot: presses play, takes off, flies to each sphere in turn over the terrain, and asks for a revive.
#include "game/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "engine/core/bound_event.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/input/input_system.h"
#include "engine/input/tilt_input.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/water_surface.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot_steering.h"
#include "gameplay/control/airplane_touch_control.h"
#include "gameplay/control/airplane_user_control.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/tags.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/failure/offline_rewarded_ads_provider.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/level/start_level_controller.h"

namespace game {

namespace {

Autopilot* g_current = nullptr;

constexpr float SETTLE_SECONDS = 0.5f;  // a button must have been shown this long before a tap
constexpr float RETAP_SECONDS = 1.5f;
constexpr int MAX_PLAY_TAPS = 3;
constexpr float REVIVE_RETAP_SECONDS = 5.0f;  // an ad that failed to show leaves the menu up
constexpr float SHOWN_ALPHA = 0.9f;

constexpr float LIFT_OFF_HEIGHT = 4.0f;  // metres above the surface: off the platform
constexpr float LANDED_HEIGHT = 1.5f;    // metres, with LANDED_SPEED: back on the ground (a reset)
constexpr float LANDED_SPEED = 8.0f;
constexpr float TELEPORT_DISTANCE = 25.0f;  // metres in one frame: something put the aeroplane back
constexpr float LOOKAHEAD_SECONDS = 5.0f;   // of flight, for the terrain ahead
constexpr float LOOK_PAST_TARGET = 25.0f;   // metres of terrain past the sphere that count
constexpr float FINAL_RUN_SECONDS = 3.0f;   // of flight to a sphere lined up ahead: the final run
constexpr float FINAL_RUN_ANGLE = 0.35f;    // radians either side of the nose
constexpr float NEAR_ARC_SECONDS = 1.5f;    // of flight along the present turn, checked on the final run
constexpr float TURN_AHEAD_ANGLE = 0.2f;    // radians of bearing error that will make it turn
constexpr float STUCK_SECONDS = 40.0f;      // of game time after one sphere before breaking off
constexpr float BREAK_OFF_SECONDS = 6.0f;
constexpr float PROBE_ABOVE = 150.0f;       // metres above the aeroplane that terrain rays start from
constexpr float WALL_SECONDS = 2.5f;        // of flight: a steep face this close means pull up
constexpr float IMMINENT_SECONDS = 0.6f;    // of flight: anything this close means pull up
constexpr float STEEP_NORMAL_Y = 0.7f;      // faces steeper than about 45 degrees count as walls
constexpr float AVOID_HOLD_SECONDS = 1.0f;  // keep pulling up this long after the last sighting
constexpr float MIN_PROBE_SPEED = 10.0f;
// Hysteresis on the turn circle: start flying on when the sphere is well inside it, turn again
// once it is clearly outside, so the aeroplane does not flick between the two.
constexpr float EXTEND_WHEN_INSIDE = 0.9f;
constexpr float TURN_WHEN_OUTSIDE = 1.2f;
constexpr float LOOKAHEAD_FRACTIONS[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f};
constexpr float TURN_RATE_SMOOTHING = 0.3f;  // seconds

float Wrap(float radians) {
  while (radians > engine::Mathf::PI) radians -= 2.0f * engine::Mathf::PI;
  while (radians < -engine::Mathf::PI) radians += 2.0f * engine::Mathf::PI;
  return radians;
}

constexpr const char* ROLL = "Roll";
constexpr const char* PITCH = "Pitch";
constexpr const char* YAW = "Yaw";

bool Shown(const engine::Button* button) {
  if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return false;
  return engine::UIGroup::AlphaAt(button->Owner()) >= SHOWN_ALPHA;
}

// Whether the button runs `operation` on a component of type T when clicked.
template <class T>
bool Calls(const engine::Button& button, std::string_view operation) {
  for (const engine::BoundEvent::Binding& b : button.onClick.Bindings()) {
    if (b.operation && b.operation->name == operation && dynamic_cast<T*>(b.target.Get())) return true;
  }
  return false;
}

void Tap(const engine::Button& button) {
  if (engine::UISystem* ui = engine::UISystem::Current()) {
    ui->Tap(Autopilot::POINTER_ID, engine::RectTransform::ScreenRectOf(button.Owner()).Center());
  }
}

}  // namespace

Autopilot::Autopilot() : _previous(g_current) {
  g_current = this;
  _reviveButtons.reserve(8);
}

Autopilot::~Autopilot() {
  // The input system may be gone by now; the axes were handed back when the scene unloaded.
  if (g_current == this) g_current = _previous;
}

Autopilot* Autopilot::Current() { return g_current; }

void Autopilot::Enable(bool on) {
  if (on == _enabled) return;
  _enabled = on;
  if (on) {
    _needScan = true;
    SetPhase(Phase::WaitingForMenu);
  } else {
    Release();
    SetPhase(Phase::Off);
  }
}

void Autopilot::UseHands(Hands hands) {
  if (hands == _hands) return;
  Release();
  _hands = hands;
}

void Autopilot::SetPhase(Phase phase, int sphere, int total) {
  if (phase == _phase && sphere == _statusSphere && total == _statusTotal) return;
  _phase = phase;
  _statusSphere = sphere;
  _statusTotal = total;
  const char* text = "off";
  switch (phase) {
    case Phase::Off:
      text = "off";
      break;
    case Phase::WaitingForMenu:
      text = "waiting-for-menu";
      break;
    case Phase::PressingPlay:
      text = "pressing-play";
      break;
    case Phase::TakeOff:
      text = "takeoff";
      break;
    case Phase::Climbing:
      text = "climbing";
      break;
    case Phase::Reviving:
      text = "pressing-revive";
      break;
    case Phase::Done:
      text = "done";
      break;
    case Phase::Pursuing:
      std::snprintf(_status, sizeof(_status), "pursuing sphere %d of %d", sphere, total);
      return;
  }
  std::snprintf(_status, sizeof(_status), "%s", text);
}

void Autopilot::SceneLoaded(engine::Scene& /*scene*/) { _needScan = true; }

void Autopilot::SceneUnloading(engine::Scene& /*scene*/) {
  Release();  // the input system is still alive here, also when the engine shuts down
  _needScan = true;
  _scene = nullptr;
  _targets.Clear();
  _reviveButtons.clear();
}

void Autopilot::Scan(engine::Scene& scene) {
  _scene = &scene;
  _needScan = false;
  _player.Reset();
  _aeroplane.Reset();
  _body.Reset();
  _control.Reset();
  _playButton.Reset();
  _pitchStick.Reset();
  _reviveButtons.clear();
  for (const auto& object : scene.Objects()) {
    if (object->IsDestroyed()) continue;
    if (!_player.Get() && object->CompareTag(Zephra::Tags::Player)) {
      if (auto* controller = object->GetComponent<engine::AeroplaneController>()) {
        _player = object.get();
        _aeroplane = controller;
        _body = object->GetComponent<engine::RigidBody>();
        _control = object->GetComponent<Zephra::AirplaneUserControl>();
      }
    }
    // The pitch-only stick shown with tilt steering; hidden until take-off, so looked for among all.
    if (auto* stick = object->GetComponent<Zephra::AirplaneTouchControl>()) {
      if (stick->axesToUse == Zephra::AirplaneTouchControl::AxisOption::OnlyVertical &&
          stick->verticalAxisName == PITCH) {
        _pitchStick = stick;
      }
    }
    if (auto* button = object->GetComponent<engine::Button>()) {
      if (!_playButton.Get() && Calls<Zephra::UIEventsPublisher>(*button, "PublishPlay"))
        _playButton = button;
      if (Calls<Zephra::RevivePermissionProvider>(*button, "RequestRevive")) _reviveButtons.push_back(button);
    }
  }
  _starter = scene.FindObjectOfType<Zephra::StartLevelController>();
  _publisher = scene.FindObjectOfType<Zephra::UIEventsPublisher>();
  _ads = scene.FindObjectOfType<Zephra::OfflineRewardedAdsProvider>();
  _tilt = scene.FindObjectOfType<engine::TiltInput>();
  _thumbDown = false;
  const auto* water = scene.FindObjectOfType<engine::WaterSurface>();
  _waterLevel = water ? water->GetTransform().Position().y : AutopilotProbe::NOTHING;
  _probe.Aeroplane(_player.Get());
  _targets.Scan(scene);
  _target = AutopilotTargets::NONE;
  _targetSince = 0.0f;
  _breakOffUntil = -1.0f;

  _sceneSeen = engine::Time::RealtimeSinceStartup();
  _visibleSince = -1.0f;
  _lastTap = -1e9f;
  _taps = 0;
  _playFallback = false;
  _fallbackTried = false;
  _lastReviveTap = -1e9f;
  _airborne = false;
  _climbedOut = false;
  _extending = false;
  _hasHeading = false;
  _turnRate = 0.0f;
  _avoidUntil = -1.0f;
  if (auto* player = _player.Get()) _lastPosition = player->GetTransform().Position();
}

bool Autopilot::LevelStarted() const {
  if (const auto* starter = _starter.Get()) return starter->levelStarted();
  // No start sequence: the level runs once the control is on or play was pressed.
  const auto* control = _control.Get();
  return (control && control->Enabled()) || _taps > 0 || _playFallback;
}

void Autopilot::ApplyInput() {
  if (!_enabled) return;
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!scene) {
    SetPhase(Phase::WaitingForMenu);
    return;
  }
  if (_needScan || scene != _scene) Scan(*scene);
  if (!_aeroplane.Get()) {
    Release();
    SetPhase(Phase::WaitingForMenu);
    return;
  }
  _targets.Update();
  const float now = engine::Time::RealtimeSinceStartup();
  if (!LevelStarted()) {
    PressPlay(now);
    return;
  }
  if (PressRevive(now)) return;
  Fly();
}

void Autopilot::PressPlay(float now) {
  engine::Button* button = _playButton.Get();
  if (Shown(button)) {
    if (_visibleSince < 0.0f) _visibleSince = now;
    if (now - _visibleSince >= SETTLE_SECONDS && now - _lastTap >= RETAP_SECONDS && _taps < MAX_PLAY_TAPS) {
      Tap(*button);
      _lastTap = now;
      ++_taps;
    }
  } else {
    _visibleSince = -1.0f;
  }
  SetPhase(_taps > 0 ? Phase::PressingPlay : Phase::WaitingForMenu);

  const bool tapsSpent = _taps >= MAX_PLAY_TAPS && now - _lastTap >= RETAP_SECONDS;
  if (_fallbackTried || !(tapsSpent || now - _sceneSeen >= MENU_TIMEOUT)) return;
  _fallbackTried = true;
  if (Zephra::UIEventsPublisher* publisher = _publisher.Get()) {
    engine::Log::Warning(
        "Autopilot: no play button bound to PublishPlay could be tapped; calling "
        "UIEventsPublisher::PublishPlay instead");
    _playFallback = true;
    publisher->PublishPlay();
  } else {
    engine::Log::Warning(
        "Autopilot: no play button and no UIEventsPublisher in the scene; waiting for "
        "the level to start by itself");
  }
}

bool Autopilot::PressRevive(float now) {
  for (const engine::Ref<engine::Button>& ref : _reviveButtons) {
    engine::Button* button = ref.Get();
    if (!Shown(button)) continue;
    // Not while the rewarded ad of an earlier tap is still on screen: that tap is being answered.
    const Zephra::OfflineRewardedAdsProvider* ads = _ads.Get();
    const bool adShowing = ads && ads->IsShowing();
    if (!adShowing && now - _lastReviveTap >= REVIVE_RETAP_SECONDS) {
      engine::Log::Info("Autopilot: pressing revive");
      Tap(*button);
      _lastReviveTap = now;
    }
    Release();
    SetPhase(Phase::Reviving);
    return true;
  }
  return false;
}

void Autopilot::Ways::Add(const engine::Vector3& start, float heading, float turnRate, float speed,
                          float reach) {
  static_assert(std::size(LOOKAHEAD_FRACTIONS) == SAMPLES);
  for (const float fraction : LOOKAHEAD_FRACTIONS) {
    const float distance = fraction * reach;
    engine::Vector3 at = start;
    if (Straight(turnRate)) {
      at += engine::Vector3{std::sin(heading), 0.0f, std::cos(heading)} * distance;
    } else {
      // Along the circle flown at this turn rate: heading h + w t after t = distance / speed.
      const float radius = speed / turnRate;
      const float h = heading + turnRate * (distance / speed);
      at += engine::Vector3{std::cos(heading) - std::cos(h), 0.0f, std::sin(h) - std::sin(heading)} * radius;
    }
    points[static_cast<std::size_t>(count++)] = at;
  }
}

float Autopilot::FloorAlong(const Ways& ways, std::span<const float> heights) {
  // Way by way, as each way's highest point was taken before.
  float floor = AutopilotProbe::NOTHING;
  for (int way = 0; way < ways.count / Ways::SAMPLES; ++way) {
    float highest = AutopilotProbe::NOTHING;
    for (int i = way * Ways::SAMPLES; i < (way + 1) * Ways::SAMPLES; ++i)
      highest = std::max(highest, heights[static_cast<std::size_t>(i)]);
    floor = std::max(floor, highest);
  }
  return floor;
}

void Autopilot::Fly() {
  engine::SceneObject* player = _player.Get();
  engine::AeroplaneController* aeroplane = _aeroplane.Get();
  if (!player || !aeroplane) return;
  const engine::Transform& t = player->GetTransform();
  const engine::Vector3 position = t.Position();
  const engine::RigidBody* body = _body.Get();
  const engine::Vector3 velocity = body ? body->Velocity() : engine::Vector3{0.0f};
  const float speed = engine::Mathf::Magnitude(velocity);
  _probe.Refresh();

  AutopilotSteering::Situation s = ReadSituation(t, velocity, *aeroplane);
  const float gameNow = engine::Time::GameTime();
  ChooseTarget(s, gameNow);
  const float targetDistance =
      s.hasTarget
          ? engine::Mathf::Magnitude(engine::Vector3{s.target.x - position.x, 0.0f, s.target.z - position.z})
          : std::numeric_limits<float>::infinity();

  engine::Vector3 flat{velocity.x, 0.0f, velocity.z};
  if (engine::Mathf::Magnitude(flat) < 3.0f) flat = {s.forward.x, 0.0f, s.forward.z};
  flat = engine::Mathf::Normalized(flat);
  const float heading = std::atan2(flat.x, flat.z);
  MeasureTurnRate(heading);
  const float probeSpeed = std::max(speed, MIN_PROBE_SPEED);

  // All the frame looks at, cast together: the ground here, the ways ahead and the flight path.
  const Look look = LookAround(s, heading, speed, probeSpeed, targetDistance);

  // Where the ground is, and where the aeroplane stands with it.
  const float ground = std::max(look.surface, _waterLevel);
  const float height = std::isfinite(ground) ? position.y - ground : std::numeric_limits<float>::infinity();
  TrackAirborne(position, height, speed);

  const float floor = std::max(std::max(_waterLevel, look.surface), look.floorAhead);
  s.floorHeight = std::isfinite(floor) ? floor + MIN_CLEARANCE : AutopilotProbe::NOTHING;
  WatchFlightPath(look, probeSpeed, gameNow);
  s.avoid = _airborne && gameNow < _avoidUntil;
  s.extend = ExtendOrBreakOff(s, gameNow);
  ChoosePhase(s, ground);

  const AutopilotSteering::Sticks sticks = AutopilotSteering::Steer(s);
  Hold(sticks.roll, sticks.pitch, sticks.yaw);
}

void Autopilot::TrackAirborne(const engine::Vector3& position, float height, float speed) {
  if (engine::Mathf::Distance(position, _lastPosition) > TELEPORT_DISTANCE) _airborne = _climbedOut = false;
  _lastPosition = position;
  if (!_airborne && height > LIFT_OFF_HEIGHT) _airborne = true;
  if (_airborne && height < LANDED_HEIGHT && speed < LANDED_SPEED) _airborne = _climbedOut = false;
  if (_airborne && height > CLIMB_OUT_HEIGHT) _climbedOut = true;
}

AutopilotSteering::Situation Autopilot::ReadSituation(const engine::Transform& t,
                                                      const engine::Vector3& velocity,
                                                      const engine::AeroplaneController& aeroplane) const {
  AutopilotSteering::Situation s;
  s.position = t.Position();
  s.velocity = velocity;
  s.forward = t.Forward();
  s.roll = aeroplane.RollAngle();
  s.pitch = aeroplane.PitchAngle();
  if (const Zephra::AirplaneUserControl* control = _control.Get()) {
    s.maxRollAngle = control->maxRollAngle;
    s.maxPitchAngle = control->maxPitchAngle;
  }
  s.inversePitch = Zephra::ControlsPrefs::IsInversePitch();
  return s;
}

void Autopilot::ChooseTarget(AutopilotSteering::Situation& s, float gameNow) {
  // Kept until it is spent, so two spheres at like distances do not take turns.
  if (!_targets.Available(_target)) {
    _target = _targets.Nearest(s.position);
    _targetSince = gameNow;
  }
  s.hasTarget = _target != AutopilotTargets::NONE;
  if (s.hasTarget) s.target = _targets.Centre(_target);
}

void Autopilot::MeasureTurnRate(float heading) {
  const float dt = engine::Time::DeltaTime();
  if (dt <= 0.0f) return;
  const float rate = _hasHeading ? Wrap(heading - _lastHeading) / dt : 0.0f;
  _turnRate += (rate - _turnRate) * engine::Mathf::Clamp01(dt / TURN_RATE_SMOOTHING);
  _lastHeading = heading;
  _hasHeading = true;
}

void Autopilot::WaysAhead(const AutopilotSteering::Situation& s, float heading, float probeSpeed,
                          float targetDistance, Ways& ways) const {
  // Terrain along the ways ahead (not far past the sphere, or a hill behind it would lift the aeroplane
  // over it). Three ways: the arc of the present turn, straight on (the turn may end), and the line to
  // the target (where a turn will take it).
  const engine::Vector3& position = s.position;
  // On the final run in, lined up with the sphere, only the line to it counts: the level puts its
  // spheres in open air, and hills beside or behind one would otherwise hold the aeroplane above it.
  // The arc just ahead counts all the same, for as long as the aeroplane is still turning.
  const bool finalRun = s.hasTarget && targetDistance < probeSpeed * FINAL_RUN_SECONDS &&
                        std::fabs(AutopilotSteering::BearingError(s)) < FINAL_RUN_ANGLE;
  if (finalRun) {
    const float bearing = std::atan2(s.target.x - position.x, s.target.z - position.z);
    ways.Add(position, bearing, 0.0f, probeSpeed, targetDistance);
    const float near = std::min(probeSpeed * NEAR_ARC_SECONDS, targetDistance);
    ways.Add(position, heading, _turnRate, probeSpeed, near);
    return;
  }
  const float reach = std::min(probeSpeed * LOOKAHEAD_SECONDS, targetDistance + LOOK_PAST_TARGET);
  ways.Add(position, heading, _turnRate, probeSpeed, reach);
  // A turn too slow to bend the way is straight on already: the same points.
  if (!Ways::Straight(_turnRate)) ways.Add(position, heading, 0.0f, probeSpeed, reach);
  if (s.hasTarget) {
    const float bearing = std::atan2(s.target.x - position.x, s.target.z - position.z);
    ways.Add(position, bearing, 0.0f, probeSpeed, reach);
    // The turn about to be flown: the measured rate lags while the bank builds up.
    const float error = AutopilotSteering::BearingError(s);
    if (std::fabs(error) > TURN_AHEAD_ANGLE) {
      const float rate = error > 0.0f ? AutopilotSteering::TURN_RATE : -AutopilotSteering::TURN_RATE;
      ways.Add(position, heading, rate, probeSpeed, reach);
    }
  }
}

Autopilot::Look Autopilot::LookAround(const AutopilotSteering::Situation& s, float heading, float speed,
                                      float probeSpeed, float targetDistance) const {
  // The surface probes start from one height: the point under the aeroplane first, then the ways'.
  Ways ways;
  WaysAhead(s, heading, probeSpeed, targetDistance, ways);
  std::array<engine::Vector3, Ways::CAPACITY + 1> points{};
  std::array<float, Ways::CAPACITY + 1> heights{};
  points[0] = s.position;
  std::copy_n(ways.points.begin(), ways.count, points.begin() + 1);
  const auto count = static_cast<std::size_t>(ways.count) + 1;
  // The flight path, for something in the way: only while moving.
  AutopilotProbe::Sight sight{s.position, s.velocity, probeSpeed * WALL_SECONDS};
  Look look;
  look.clearance = _probe.SurfaceHeights(std::span<const engine::Vector3>(points.data(), count),
                                         s.position.y + PROBE_ABOVE, std::span(heights.data(), count),
                                         speed > 1.0f ? &sight : nullptr, &look.normal, 1);
  look.surface = heights[0];
  // Only the highest of the ways' heights counts, so that is all the probes were asked for.
  look.floorAhead = FloorAlong(ways, std::span<const float>(heights.data() + 1, count - 1));
  return look;
}

void Autopilot::WatchFlightPath(const Look& look, float probeSpeed, float gameNow) {
  // Something in the way: a wall within a few seconds, or anything at all within a moment.
  const float clear = look.clearance;
  if (clear < probeSpeed * IMMINENT_SECONDS || (std::isfinite(clear) && look.normal.y < STEEP_NORMAL_Y)) {
    _avoidUntil = gameNow + AVOID_HOLD_SECONDS;
  }
}

bool Autopilot::ExtendOrBreakOff(const AutopilotSteering::Situation& s, float gameNow) {
  if (s.hasTarget) {
    _extending = AutopilotSteering::InsideTurnCircle(s, _extending ? TURN_WHEN_OUTSIDE : EXTEND_WHEN_INSIDE);
  } else {
    _extending = false;
  }
  // Circling a sphere for long without getting it: fly off straight for a while and come back
  // from elsewhere, on a new line.
  if (!_climbedOut) _targetSince = gameNow;
  if (s.hasTarget && gameNow - _targetSince > STUCK_SECONDS) {
    _breakOffUntil = gameNow + BREAK_OFF_SECONDS;
    _targetSince = gameNow;
  }
  return _extending || gameNow < _breakOffUntil;
}

void Autopilot::ChoosePhase(AutopilotSteering::Situation& s, float ground) {
  const Zephra::AirplaneUserControl* control = _control.Get();
  const bool controlOn = control && control->IsActiveAndEnabled();
  const float base = std::isfinite(ground) ? ground : s.position.y;
  if (!controlOn || !_airborne) {
    s.grounded = true;
    SetPhase(Phase::TakeOff);
  } else if (!_climbedOut) {
    s.gentle = true;
    s.hasTarget = false;
    s.cruiseHeight = base + CLIMB_OUT_HEIGHT + 3.0f;
    SetPhase(Phase::Climbing);
  } else if (s.avoid) {  // NOLINT(bugprone-branch-clone): an obstacle comes before any target
    SetPhase(Phase::Climbing);
  } else if (s.hasTarget) {
    SetPhase(Phase::Pursuing, _targets.Collected() + 1, _targets.Total());
  } else if (_targets.Total() > 0 && _targets.Collected() >= _targets.Total()) {
    SetPhase(Phase::Done);
  } else {
    SetPhase(Phase::Climbing);  // nothing shown to aim at yet
  }
  if (!s.hasTarget && !s.gentle) s.cruiseHeight = base + CRUISE_CLEARANCE;
}

void Autopilot::Hold(float roll, float pitch, float yaw) {
  if (_hands == Hands::TiltAndPitchStick) {
    HoldByDevice(roll, pitch);
    _holding = true;
    return;
  }
  engine::VirtualInputManager::SetAxis(ROLL, roll);
  engine::VirtualInputManager::SetAxis(PITCH, pitch);
  engine::VirtualInputManager::SetAxis(YAW, yaw);
  _holding = true;
}

void Autopilot::HoldByDevice(float roll, float pitch) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return;
  // The device angle that reads `roll` after the tilt input adds its calibrated centre offset.
  if (const engine::TiltInput* tilt = _tilt.Get()) {
    const float degrees =
        engine::Mathf::Clamp(roll, -1.0f, 1.0f) * tilt->fullTiltAngle - tilt->centreAngleOffset;
    const float radians = degrees * engine::Mathf::DEG2RAD;
    input->PushAcceleration(std::sin(radians), -std::cos(radians), 0.0f);
  }
  // The thumb goes down on the stick's middle and slides as far as the pitch wanted, up or down.
  const Zephra::AirplaneTouchControl* stick = _pitchStick.Get();
  if (!stick || !stick->IsActiveAndEnabled() || stick->Ysensitivity == 0.0f) {
    LiftThumb();
    return;
  }
  const engine::Vector2 centre = engine::RectTransform::ScreenRectOf(stick->Owner()).Center();
  if (!_thumbDown) {
    input->PushTouch(THUMB_ID, engine::TouchPhase::Began, centre.x, centre.y);
    _thumbDown = true;
    return;
  }
  // Output = -(drag / reach) x Ysensitivity, so the drag for a wished output p is -p / Ysensitivity.
  const float reach = stick->maxHandleDistance + 0.01f;
  const float drag = engine::Mathf::Clamp(-pitch / stick->Ysensitivity, -1.0f, 1.0f) * reach;
  input->PushTouch(THUMB_ID, engine::TouchPhase::Moved, centre.x, centre.y + drag);
}

void Autopilot::LiftThumb() {
  if (!_thumbDown) return;
  _thumbDown = false;
  engine::InputSystem* input = engine::InputSystem::Current();
  const Zephra::AirplaneTouchControl* stick = _pitchStick.Get();
  if (!input) return;
  const engine::Vector2 at =
      stick ? engine::RectTransform::ScreenRectOf(stick->Owner()).Center() : engine::Vector2{0.0f, 0.0f};
  input->PushTouch(THUMB_ID, engine::TouchPhase::Ended, at.x, at.y);
}

void Autopilot::Release() {
  if (!_holding) return;
  if (_hands == Hands::TiltAndPitchStick) {
    LiftThumb();
    _holding = false;
    return;
  }
  engine::VirtualInputManager::ReleaseAxisOverride(ROLL);
  engine::VirtualInputManager::ReleaseAxisOverride(PITCH);
  engine::VirtualInputManager::ReleaseAxisOverride(YAW);
  _holding = false;
}

}  // namespace game
