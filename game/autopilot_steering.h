// AutopilotSteering: the bot's flight law, turning the aeroplane's state and a goal into stick positions.
#pragma once

#include <limits>

#include "engine/core/math_types.h"

namespace game {

// Pure maths, no engine calls, so it runs anywhere and allocates nothing. The sticks it returns are
// what a player would hold on the virtual axes: the user control reads them as a wished bank and a
// wished pitch (axis × its max angle), so the law thinks in attitudes and converts at the end.
class AutopilotSteering {
 public:
  static constexpr float MAX_BANK_DEGREES = 60.0f;    // past 60 the wings stop holding the height
  static constexpr float AVOID_BANK_DEGREES = 15.0f;  // bank allowed while pulling up over something
  static constexpr float MAX_CLIMB_RATE = 9.0f;       // m/s
  static constexpr float GENTLE_CLIMB_RATE = 4.0f;    // m/s, right after lift-off
  static constexpr float MAX_SINK_RATE = 8.0f;        // m/s
  static constexpr float MAX_NOSE_UP_DEGREES = 30.0f;
  static constexpr float MAX_NOSE_DOWN_DEGREES = 20.0f;
  // What a steady bank of MAX_BANK_DEGREES plus a little rudder turns at cruise, rad/s (measured on
  // the default aeroplane): a sphere inside that circle cannot be reached by turning.
  static constexpr float TURN_RATE = 0.55f;

  struct Situation {
    engine::Vector3 position{0.0f};
    engine::Vector3 velocity{0.0f};
    engine::Vector3 forward{0.0f, 0.0f, 1.0f};
    float roll = 0.0f;   // radians, as the aeroplane controller reports it (right wing down > 0)
    float pitch = 0.0f;  // radians, nose below the horizon > 0
    bool hasTarget = false;
    engine::Vector3 target{0.0f};
    // The lowest height the aeroplane may fly at here and just ahead (terrain or water plus margin).
    float floorHeight = -std::numeric_limits<float>::infinity();
    float cruiseHeight = 0.0f;  // aimed at without a target
    bool avoid = false;         // something stands in the flight path: climb hard, keep the wings level
    bool extend = false;        // the target lies inside the turn: fly straight on until it does not
    bool gentle = false;        // just off the platform: climb slowly and go straight on
    bool grounded = false;      // on the platform: level wings, neutral pitch
    // The user control's angles (degrees) and the player's pitch setting.
    float maxRollAngle = 80.0f;
    float maxPitchAngle = 80.0f;
    bool inversePitch = false;
  };

  struct Sticks {
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
  };

  static Sticks Steer(const Situation& s);

  // Signed horizontal angle (radians, right > 0) from the direction of flight to the target.
  static float BearingError(const Situation& s);
  // True when the target lies inside the circle the aeroplane would fly turning towards it, that
  // circle's radius scaled by `margin` (above 1 to stay out longer once out, for hysteresis).
  static bool InsideTurnCircle(const Situation& s, float margin);
};

}  // namespace game
