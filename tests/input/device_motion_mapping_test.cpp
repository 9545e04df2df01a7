// Tilt must read the same on every phone make and in every screen orientation: the browser's reading turned
// into gravity on the axes of the screen as shown.
#include "engine/input/device_motion_mapping.h"

#include <gtest/gtest.h>

namespace {

using engine::DeviceMotionMapping;
using engine::Vector3;

constexpr double G = 9.80665;

TEST(DeviceMotionMapping, OnePoseReadsTheSameOnEveryMakeAndOrientation) {
  // The phone held upright facing the player, right edge lowered a little: gravity points down the screen
  // and a little to its right, whichever way the screen is turned. Each row is what the device's own axes
  // feel in that orientation (standard signs); iOS reports the same with every sign flipped.
  struct Case {
    int angle;
    double x, y;  // the holding force on the device's axes
  };
  const double down = 0.9 * G, right = 0.3 * G;
  const Case cases[] = {
      {0, -right, down},     // portrait: the screen's axes are the device's
      {90, down, right},     // turned anticlockwise: the device's right edge is the screen's top
      {180, right, -down},   // upside down
      {270, -down, -right},  // turned clockwise
      {-90, -down, -right},  // the same as 270
  };
  for (const Case& c : cases) {
    for (const bool apple : {false, true}) {
      const double sign = apple ? -1.0 : 1.0;
      const Vector3 g = DeviceMotionMapping::Gravity(sign * c.x, sign * c.y, 0.0, apple, c.angle);
      EXPECT_NEAR(g.x, 0.3, 1e-5) << "angle " << c.angle << (apple ? " iOS" : "");
      EXPECT_NEAR(g.y, -0.9, 1e-5) << "angle " << c.angle << (apple ? " iOS" : "");
      EXPECT_NEAR(g.z, 0.0, 1e-5);
    }
  }
}

TEST(DeviceMotionMapping, LyingFlatFaceUpReadsMinusOneOnZ) {
  const Vector3 g = DeviceMotionMapping::Gravity(0.0, 0.0, G, false, 90);
  EXPECT_NEAR(g.z, -1.0, 1e-6);
  EXPECT_NEAR(DeviceMotionMapping::Gravity(0.0, 0.0, -G, true, 0).z, -1.0, 1e-6);
}

}  // namespace
