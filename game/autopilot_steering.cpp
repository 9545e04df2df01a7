// AutopilotSteering: bank towards the target's bearing, pitch for its height, level wings on the ground.
#include "game/autopilot_steering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"

namespace game {

namespace {

constexpr float BANK_PER_RADIAN = 1.8f;  // wished bank per radian of bearing error
constexpr float YAW_PER_RADIAN = 1.0f;   // rudder helps the bank round tight corners
// Rudder skids the aeroplane, and a skidding turn bleeds speed fast (at 0.6 held it stalls within
// seconds), so only a little of it, and none when slow.
constexpr float MAX_YAW = 0.25f;
constexpr float YAW_FROM_SPEED = 22.0f;  // m/s: no rudder below, full MAX_YAW from 6 m/s above
// Below CLIMB_FROM_SPEED the aeroplane may not climb at all and noses down a little to get its
// speed back; the full climb rate comes CLIMB_SPEED_SPAN above.
constexpr float CLIMB_FROM_SPEED = 15.0f;
constexpr float CLIMB_SPEED_SPAN = 10.0f;
constexpr float RECOVERY_SINK = 2.0f;        // m/s
constexpr float FLOOR_DEFICIT_SPAN = 6.0f;   // metres below the floor at which the bank is cut right back
constexpr float FLOOR_CLIMB_RATE = 3.0f;     // m/s at least, while below the floor
constexpr float MIN_BANKED_NOSE_UP = 0.25f;  // share of the nose-up kept however steep the bank
constexpr float BANKED_SINK_CUT = 0.6f;      // share of the sink rate given up at a 90-degree bank
constexpr float BANK_FROM_SPEED = 10.0f;     // m/s: bank limit grows from a third here to full at +12 m/s
constexpr float HEIGHT_GAIN = 0.5f;          // wished climb rate per metre of height error, 1/s
constexpr float PATH_GAIN = 1.0f;            // extra nose per radian of flight-path error
// The user control asks for (wished - current); asking past the goal by this share of the error
// beats the aeroplane's own levelling, which would otherwise leave the bank short.
constexpr float ROLL_OVERDRIVE = 1.0f;
constexpr float PITCH_OVERDRIVE = 0.5f;
constexpr float MIN_SPEED = 10.0f;      // speeds below it count as it, so slow starts do not divide by ~0
constexpr float MAX_PATH_SINE = 0.45f;  // about 27 degrees of climb or dive

engine::Vector3 FlatDirection(const AutopilotSteering::Situation& s) {
  engine::Vector3 flat{s.velocity.x, 0.0f, s.velocity.z};
  if (engine::Mathf::Magnitude(flat) < 3.0f) flat = {s.forward.x, 0.0f, s.forward.z};
  return engine::Mathf::Normalized(flat);
}

float WrapPi(float a) {
  while (a > engine::Mathf::PI) a -= 2.0f * engine::Mathf::PI;
  while (a < -engine::Mathf::PI) a += 2.0f * engine::Mathf::PI;
  return a;
}

float Axis(float wishedDegrees, float maxDegrees) {
  if (!(std::fabs(maxDegrees) > 1e-3f)) return 0.0f;
  const float axis = wishedDegrees / maxDegrees;
  return std::isfinite(axis) ? std::clamp(axis, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

float AutopilotSteering::BearingError(const Situation& s) {
  const engine::Vector3 dir = FlatDirection(s);
  const engine::Vector3 to{s.target.x - s.position.x, 0.0f, s.target.z - s.position.z};
  if (engine::Mathf::Magnitude(to) < 1e-3f || engine::Mathf::Magnitude(dir) < 1e-3f) return 0.0f;
  return WrapPi(std::atan2(to.x, to.z) - std::atan2(dir.x, dir.z));
}

bool AutopilotSteering::InsideTurnCircle(const Situation& s, float margin) {
  const engine::Vector3 dir = FlatDirection(s);
  const engine::Vector3 right{dir.z, 0.0f, -dir.x};  // +x is right of +z
  const float radius = std::max(engine::Mathf::Magnitude(s.velocity), MIN_SPEED) / TURN_RATE;
  const float side = BearingError(s) >= 0.0f ? 1.0f : -1.0f;
  const engine::Vector3 centre = s.position + right * (side * radius);
  const engine::Vector3 off{s.target.x - centre.x, 0.0f, s.target.z - centre.z};
  return engine::Mathf::Magnitude(off) < radius * margin;
}

AutopilotSteering::Sticks AutopilotSteering::Steer(const Situation& s) {
  Sticks sticks;
  if (s.grounded) return sticks;  // wings level, nose neutral: the full throttle does the rest

  const float speed = engine::Mathf::Magnitude(s.velocity);
  const float v = std::max(speed, MIN_SPEED);

  // Across: bank towards the bearing, unless the target sits inside the turn, which only flying on
  // for a moment can fix.
  float bank = 0.0f;
  if (s.hasTarget && !s.gentle) {
    const float error = s.extend ? 0.0f : BearingError(s);
    const float slow = std::clamp((speed - BANK_FROM_SPEED) / 12.0f, 1.0f / 3.0f, 1.0f);
    // Well below the floor the wings come nearly level, so pulling up climbs instead of tightening
    // the turn; a little below, the turn goes on as the climb starts.
    const float deficit = engine::Mathf::Clamp01((s.floorHeight - s.position.y) / FLOOR_DEFICIT_SPAN);
    float limitDegrees = engine::Mathf::Lerp(MAX_BANK_DEGREES * slow, AVOID_BANK_DEGREES, deficit);
    if (s.avoid) limitDegrees = AVOID_BANK_DEGREES;
    const float limit = limitDegrees * engine::Mathf::DEG2RAD;
    bank = std::clamp(error * BANK_PER_RADIAN, -limit, limit);
    const float rudder = MAX_YAW * engine::Mathf::Clamp01((speed - YAW_FROM_SPEED) / 6.0f);
    if (!s.avoid) sticks.yaw = std::clamp(error * YAW_PER_RADIAN, -rudder, rudder);
  }

  // Up and down: a climb rate for the height error, a flight path for the climb rate, a nose
  // attitude for the flight path.
  float goal = s.hasTarget ? s.target.y : s.cruiseHeight;
  goal = std::max(goal, s.floorHeight);
  // Climbing trades speed for height; a slow aeroplane that goes on climbing stalls.
  const float energy = engine::Mathf::Clamp01((speed - CLIMB_FROM_SPEED) / CLIMB_SPEED_SPAN);
  const bool belowFloor = s.position.y < s.floorHeight;
  const float maxClimb = (s.gentle && !belowFloor ? GENTLE_CLIMB_RATE : MAX_CLIMB_RATE) * energy;
  // Diving in a steep bank gives the ground no time to show up ahead: sink slower the more it banks.
  const float maxSink = MAX_SINK_RATE * (1.0f - BANKED_SINK_CUT * std::fabs(std::sin(s.roll)));
  float climb = std::clamp(HEIGHT_GAIN * (goal - s.position.y), -maxSink, maxClimb);
  // Under the floor, climb at once at a good rate rather than creep towards it.
  if (belowFloor)
    climb = std::max(climb, std::min(maxClimb, FLOOR_CLIMB_RATE + (s.floorHeight - s.position.y)));
  if (s.avoid) climb = MAX_CLIMB_RATE * energy;
  if (speed < CLIMB_FROM_SPEED) climb = std::min(climb, -RECOVERY_SINK);
  const float wantedPath = std::asin(std::clamp(climb / v, -MAX_PATH_SINE, MAX_PATH_SINE));
  const float path = speed > 1.0f ? std::asin(std::clamp(s.velocity.y / speed, -1.0f, 1.0f)) : 0.0f;
  // In a steep bank the pitch stick mostly swings the nose round, which bleeds speed fast: ask for
  // less nose-up the more the wings are down.
  const float noseUpLimit = MAX_NOSE_UP_DEGREES * std::max(MIN_BANKED_NOSE_UP, std::cos(s.roll));
  const float noseUp =
      std::clamp(wantedPath + PATH_GAIN * (wantedPath - path),
                 -MAX_NOSE_DOWN_DEGREES * engine::Mathf::DEG2RAD, noseUpLimit * engine::Mathf::DEG2RAD);

  const float wishedRoll = bank + ROLL_OVERDRIVE * (bank - s.roll);
  const float wishedPitch = -noseUp + PITCH_OVERDRIVE * (-noseUp - s.pitch);  // nose down is positive
  sticks.roll = Axis(wishedRoll * engine::Mathf::RAD2DEG, s.maxRollAngle);
  sticks.pitch = Axis(wishedPitch * engine::Mathf::RAD2DEG, s.maxPitchAngle);
  if (s.inversePitch) sticks.pitch = -sticks.pitch;
  return sticks;
}

}  // namespace game
