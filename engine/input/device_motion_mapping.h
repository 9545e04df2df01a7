// A browser's device-motion reading turned into Input::Acceleration's gravity on the screen's axes.
#pragma once

#include "engine/core/math_types.h"

namespace engine {

class DeviceMotionMapping {
 public:
  // accelerationIncludingGravity in m/s² on the device's axes (x right, y top edge, z out of the screen, in
  // its natural portrait orientation). The standard (and Android) reports the force holding the device up, so
  // lying flat face up reads +9.8 on z; iOS reports the opposite signs (appleSigns). screenAngle is
  // screen.orientation.angle in degrees (90: turned anticlockwise into landscape). The result is gravity in g
  // on the axes of the screen as shown, so tilting plays the same in either landscape and on any make.
  static Vector3 Gravity(double x, double y, double z, bool appleSigns, int screenAngle);
};

}  // namespace engine
