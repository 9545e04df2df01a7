// Device motion to screen gravity: the sign convention, then the turn by the screen's angle.
#include "engine/input/device_motion_mapping.h"

namespace engine {

Vector3 DeviceMotionMapping::Gravity(double x, double y, double z, bool appleSigns, int screenAngle) {
  constexpr double STANDARD_GRAVITY = 9.80665;
  // Gravity is the opposite of the holding force that the standard reports.
  const double sign = appleSigns ? 1.0 : -1.0;
  const double gx = sign * x / STANDARD_GRAVITY;
  const double gy = sign * y / STANDARD_GRAVITY;
  const double gz = sign * z / STANDARD_GRAVITY;
  // Exact quarter turns: the screen's x and y are the device's turned by the angle.
  int angle = screenAngle % 360;
  if (angle < 0) angle += 360;
  double sx = gx, sy = gy;
  if (angle >= 45 && angle < 135) {
    sx = -gy;
    sy = gx;
  } else if (angle >= 135 && angle < 225) {
    sx = -gx;
    sy = -gy;
  } else if (angle >= 225 && angle < 315) {
    sx = gy;
    sy = -gx;
  }
  return {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(gz)};
}

}  // namespace engine
