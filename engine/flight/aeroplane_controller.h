// Arcade flight model: turns roll, pitch, yaw, throttle and air-brake commands into forces on a rigid body.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

class RigidBody;

// Sits beside a RigidBody on the aeroplane; the nose points along the object's forward (+z).
//
// Sign conventions (both follow "stick right / stick forward is positive"):
// - roll: input +1 rolls to the right (clockwise seen from behind); RollAngle() is positive while the
//   right wing is down, in (-pi, pi], 0 with the wings level, +-pi upside down.
// - pitch: input +1 pushes the nose down; PitchAngle() is positive while the nose points below the
//   horizon, in [-pi/2, pi/2]. This is the engine's Euler x, while RollAngle() is minus its Euler z.
// - yaw: input +1 turns the nose to the right.
// So a command of (wished angle - current angle), as the player's control sends it, steers towards
// the wished attitude.
//
// All tuning values are accelerations or rates, not forces: the aeroplane flies the same whatever
// the body's mass. Leave the body's own drag at 0; this model brings its own.
class AeroplaneController : public Component {
  ENGINE_COMPONENT(AeroplaneController)
 public:
  float maxEnginePower = 9.0f;       // forward acceleration at full throttle, m/s^2
  float maxSpeed = 30.0f;            // level cruise speed at full throttle, m/s (drag balances thrust here)
  float lift = 9.81f;                // upward acceleration from the wings at maxSpeed, m/s^2
  float zeroLiftSpeed = 36.0f;       // forward speed at which the wings stop lifting (keep it above maxSpeed)
  float rollEffect = 3.0f;           // roll rate at full roll input, rad/s
  float pitchEffect = 1.5f;          // pitch rate at full pitch input, rad/s
  float yawEffect = 0.6f;            // yaw rate at full yaw input, rad/s
  float airBrakesEffect = 0.3f;      // extra drag while the air brakes are out, 1/s
  float throttleChangeSpeed = 1.0f;  // throttle change per second at a full throttle request
  float dragIncreaseWithSpeed = 1.0f;  // drag shape, 0..1: 0 grows linearly with speed, 1 with its square
  float autoTurnEffect = 0.7f;         // heading change at a 90-degree bank, rad/s, from half maxSpeed on
  float autoRollLevel = 1.5f;          // wings-levelling rate per radian of bank, 1/s, with roll centred
  float autoPitchLevel = 0.5f;         // nose-levelling rate per radian of pitch, 1/s, with pitch centred
  float aerodynamicEffect = 1.0f;      // how fast velocity is pulled into the nose direction, 1/s; 0 = off
  float angularResponse = 8.0f;        // how fast the body's turn rate follows the commanded one, 1/s

  // Once per physics step. Inputs are clamped to -1..1 (anything not finite counts as 0); throttle is
  // a change request that moves Throttle() at throttleChangeSpeed. Does not allocate.
  void Move(float roll, float pitch, float yaw, float throttle, bool airBrakes);

  // Read from the current pose and velocity, so they are fresh between Move calls too.
  float RollAngle() const;
  float PitchAngle() const;
  float ForwardSpeed() const;  // velocity along the nose, never negative, m/s
  float Throttle() const { return _throttle; }
  float MaxSpeed() const { return maxSpeed; }
  float EnginePower() const { return _enginePower; }  // current thrust acceleration, m/s^2
  bool AirBrakes() const { return _airBrakes; }

  // The last commands after clamping, for feedback effects.
  float RollInput() const { return _rollInput; }
  float PitchInput() const { return _pitchInput; }
  float YawInput() const { return _yawInput; }
  // The arguments of the last Move call as given, before clamping (the trace shows what control sent).
  struct MoveArguments {
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float throttle = 0.0f;
    bool airBrakes = false;
  };
  const MoveArguments& LastMove() const { return _lastMove; }

 protected:
  void OnCreate() override;

 private:
  RigidBody* Body();

  Ref<RigidBody> _body;
  bool _missingBodyLogged = false;
  float _throttle = 0.0f;
  float _enginePower = 0.0f;
  bool _airBrakes = false;
  float _rollInput = 0.0f;
  float _pitchInput = 0.0f;
  float _yawInput = 0.0f;
  MoveArguments _lastMove;
};

}  // namespace engine
