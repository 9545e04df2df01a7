// Maths: scalar helpers, the frame's rotation conventions, the seeded generator and Perlin noise.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math_types.h"
#include "engine/core/mathf.h"
#include "engine/core/perlin_noise.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"

namespace engine {
namespace {

// Compares axis by axis with an absolute tolerance, and the streamed letter tells which axis
// failed. For large vectors pass a wider tolerance, as the Euler checks in degrees do.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// The norm over all four components. The rotation tests hold it near 1, since a quaternion of
// another length is not a pure rotation.
float Length(const Quaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// ---------------------------------------------------------------------------------------------
// Mathf

TEST(Mathf, ClampLerpAndInverseLerp) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Mathf::Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Mathf::ClampInt(7, 1, 5), 5);
  EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
  // Lerp limits the fraction to 0..1, so 1.5 stops at 4. LerpUnclamped carries on: 2 + 2 * 1.5 =
  // 5.
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  // (9 - 2) / 2 is 3.5, which is limited to 1.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // A descending range works as well: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  // Equal ends would divide zero by zero; the answer is 0 instead of NaN.
  EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

// Numbers read from files: the largest float's own text is kept, anything a float can't stand for is refused.
TEST(Mathf, ToFloatKeepsWhatAFloatStandsForAndRefusesTheRest) {
  constexpr float LARGEST = std::numeric_limits<float>::max();
  // 3.4028235e38 lies a little above the largest float but rounds to it, so it is accepted.
  // 0x1.ffffffp+127 lies exactly halfway between the largest float and 2^128, where rounding to
  // even would give infinity, so it is the first value refused.
  const struct {
    double in;
    bool ok;
    float out;
  } cases[] = {{1.5, true, 1.5f},
               {3.4028235e38, true, LARGEST},
               {-3.4028235e38, true, -LARGEST},
               {0x1.ffffffp+127, false, 0},
               {1e39, false, 0},
               {std::nan(""), false, 0},
               {HUGE_VAL, false, 0}};
  for (const auto& c : cases) {
    // The 7 is a marker: a refused number must leave the caller's variable as it was.
    float out = 7.0f;
    EXPECT_EQ(engine::Mathf::ToFloat(c.in, out), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? c.out : 7.0f) << c.in;
  }
}

TEST(Mathf, SmoothStepEasesAndClamps) {
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 1.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  // The curve is t * t * (3 - 2t): at 0.25 that is 0.0625 * 2.5 = 0.15625, times the range of 10.
  // At 0.75 it is 0.84375, which takes 4 down by 1.6875 to 2.3125 on the next line.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);  // slower than linear early
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(4.0f, 2.0f, 0.75f), 2.3125f);   // descending range
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -3.0f), 0.0f);
}

TEST(Mathf, DeltaAngleTakesTheShortWayRound) {
  struct Case {
    float current, target, expected;
  };
  // The result lies above -180 and up to 180, so a half turn comes out as +180 from either side,
  // while 181 becomes -179. Whole turns drop out: from 720 to 30 is -690, which is the same as
  // +30.
  const Case cases[] = {
      {0, 90, 90},    {90, 0, -90},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
      {0, -180, 180}, {0, 181, -179}, {720, 30, 30}, {-190, 170, 0}, {45, 45 + 3600, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-3f) << c.current << " -> " << c.target;
  }
  // From 350 to 10 is +20, so halfway is 360. The result is not wrapped back to 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-3f);
  // The short way is -20 and the fraction 2 is limited to 1, which ends at -10 and not at 350.
  EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, 1e-3f);
}

TEST(Mathf, RepeatPingPongMoveTowardsSign) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
  // A negative value wraps up into the range, where std::fmod would keep the sign and give -1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
  // A length of zero gives 0, not the NaN of a division by zero.
  EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2.0f), 1.5f);
  // The path up and back is 4 long: 3 is on the way down, at 4 - 3 = 1, and 5 is on the way up
  // again, at 5 - 4 = 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  // The step is a distance without a sign; the target decides the direction.
  EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // no overshoot
  // Zero counts as positive, so the result can be used as a factor without wiping out the other
  // one.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.001 is too much
  // at 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Mathf, VectorHelpers) {
  // A zero vector has no direction and comes back as zero, so callers get no NaN.
  EXPECT_EQ(Mathf::Normalized(VectorZero), VectorZero);
  ExpectNear(Mathf::Normalized({3, 0, 4}), {0.6f, 0, 0.8f});
  EXPECT_FLOAT_EQ(Mathf::Magnitude({3, 0, 4}), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  // The cross product of right and up is forward in this frame too.
  ExpectNear(Mathf::Cross(VectorRight, VectorUp), VectorForward);
  ExpectNear(Mathf::ClampMagnitude({0, 0, 10}, 2.0f), {0, 0, 2});
  // Only longer vectors are cut; a shorter one is not stretched to the limit.
  ExpectNear(Mathf::ClampMagnitude({0, 1, 0}, 2.0f), {0, 1, 0});
  ExpectNear(Mathf::MoveTowards(Vector3{0, 0, 0}, Vector3{0, 0, 10}, 4.0f), {0, 0, 4});
  ExpectNear(Mathf::MoveTowards(Vector3{0, 0, 9}, Vector3{0, 0, 10}, 4.0f), {0, 0, 10});
  ExpectNear(Mathf::Lerp(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 2.0f), {2, 4, 6});
  EXPECT_NEAR(Mathf::Angle(VectorRight, VectorForward), 90.0f, 1e-4f);
  // The lengths differ on purpose: the angle depends on direction alone.
  EXPECT_NEAR(Mathf::Angle({1, 0, 0}, {-3, 0, 0}), 180.0f, 1e-4f);
  // The arctangent of 0.01 is about 0.5729 degrees. This catches a method that loses small angles
  // to rounding.
  EXPECT_NEAR(Mathf::Angle({1, 0, 0}, {1, 0.01f, 0}), 0.5729f, 1e-3f);
  // With no direction to compare, the angle is 0.
  EXPECT_EQ(Mathf::Angle(VectorZero, VectorUp), 0.0f);
}

TEST(Mathf, ColorArithmeticAndLerp) {
  const Color red{1, 0, 0, 1};
  // Scaling a color scales its alpha too.
  EXPECT_EQ(red * 0.5f, (Color{0.5f, 0, 0, 0.5f}));
  EXPECT_EQ(red * (Color{0.5f, 1, 1, 0.25f}), (Color{0.5f, 0, 0, 0.25f}));
  // Sums are not limited to 1: the two opaque alphas add up to 2.
  EXPECT_EQ(red + Color::Black(), (Color{1, 0, 0, 2}));
  EXPECT_EQ(Color::White() - red, (Color{0, 1, 1, 0}));
  EXPECT_NE(Color::Black(), Color::Clear());
  EXPECT_EQ(Color::Clear().a, 0.0f);
  // A default color is opaque black, not transparent.
  EXPECT_EQ(Color{}, Color::Black());
  EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), 7.0f), Color::White());
}

// ---------------------------------------------------------------------------------------------
// Rotation

TEST(Rotation, AxisConventionsOfTheFrame) {
  ExpectNear(Rotation::AngleAxis(90, VectorUp) * VectorForward, VectorRight);   // turn right
  ExpectNear(Rotation::AngleAxis(90, VectorRight) * VectorForward, -VectorUp);  // nose down
  ExpectNear(Rotation::AngleAxis(90, VectorForward) * VectorRight, VectorUp);   // roll left
  ExpectNear(Rotation::Euler(0, 90, 0) * VectorForward, VectorRight);
  ExpectNear(Rotation::Euler(90, 0, 0) * VectorForward, -VectorUp);
  ExpectNear(Rotation::Euler(0, 0, 90) * VectorRight, VectorUp);
  // Order z, then x, then y: pitching down and then turning leaves the nose down...
  ExpectNear(Rotation::Euler(90, 90, 0) * VectorForward, -VectorUp);
  // ...and rolling right onto up before pitching carries it to forward.
  ExpectNear(Rotation::Euler(90, 0, 90) * VectorRight, VectorForward);
  // In a quaternion product the right-hand factor acts first, so this spells out the order: 30
  // about z, then 10 about x, then 20 about y.
  EXPECT_TRUE(Rotation::Equal(Rotation::Euler(10, 20, 30), Rotation::AngleAxis(20, VectorUp) *
                                                               Rotation::AngleAxis(10, VectorRight) *
                                                               Rotation::AngleAxis(30, VectorForward)));
  const Quaternion q = Rotation::Euler(30, 40, 50);
  // The three shortcuts must agree with turning the axis vectors themselves. The angles are all
  // different and not zero, so swapped axes or signs would show.
  ExpectNear(Rotation::Forward(q), q * VectorForward);
  ExpectNear(Rotation::Right(q), q * VectorRight);
  ExpectNear(Rotation::Up(q), q * VectorUp);
  ExpectNear(Rotation::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
  // A zero axis names no rotation, so the angle of 45 is ignored.
  EXPECT_TRUE(Rotation::Equal(Rotation::AngleAxis(45, VectorZero), Rotation::Identity()));
}

TEST(Rotation, EulerRoundTripIncludingGimbalLock) {
  // At a pitch of 90 or -90, yaw and roll turn about the same line, so many triples name one
  // rotation. The list has such cases, near misses such as -89.9, pitches past 90 and angles
  // beyond a full turn.
  const Vector3 angles[] = {
      {0, 0, 0},      {10, 20, 30},    {-45, 170, -90}, {89, 0, 45},   {90, 30, 0},
      {90, 30, 60},   {-90, 200, 10},  {270, 0, 0},     {180, 0, 0},   {45, -135, 300},
      {0, 359.5f, 0}, {-89.9f, 12, 7}, {135, 45, 225},  {0.01f, 0, 0}, {360, 720, -360},
  };
  for (const Vector3& a : angles) {
    const Quaternion q = Rotation::Euler(a);
    const Vector3 e = Rotation::ToEuler(q);
    for (float component : {e.x, e.y, e.z}) {
      EXPECT_GE(component, 0.0f) << a.x << "," << a.y << "," << a.z;
      // The upper bound is excluded: a tiny negative angle that rounds to 360 when wrapped must
      // come back as 0.
      EXPECT_LT(component, 360.0f) << a.x << "," << a.y << "," << a.z;
    }
    // Rotations are compared and not angles, since another triple may come back. For example (135,
    // 45, 225) is the same rotation as (45, 225, 45).
    EXPECT_TRUE(Rotation::Equal(Rotation::Euler(e), q))
        << a.x << "," << a.y << "," << a.z << " -> " << e.x << "," << e.y << "," << e.z;
  }
  // Plain angles come back as given, wrapped to 0..360.
  ExpectNear(Rotation::ToEuler(Rotation::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
  ExpectNear(Rotation::ToEuler(Rotation::Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUp) {
  // Most of these are not unit length, and the last is almost straight down, where level is still
  // defined but barely.
  const Vector3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-4, -1, 0.5f}, {0, -1, 0.01f}};
  for (const Vector3& f : forwards) {
    const Quaternion q = Rotation::LookRotation(f);
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * VectorForward, Mathf::Normalized(f));
    // Right stays level, so up is as close to world up as the forward allows.
    EXPECT_NEAR(Rotation::Right(q).y, 0.0f, 1e-4f);
    // A level right axis alone would also fit an upside-down result; this rules it out.
    EXPECT_GT(Rotation::Up(q).y, 0.0f);
  }
  EXPECT_TRUE(Rotation::Equal(Rotation::LookRotation({5, 0, 0}), Rotation::Euler(0, 90, 0)));
  EXPECT_TRUE(Rotation::Equal(Rotation::LookRotation(VectorForward), Rotation::Identity()));
  // No direction to look in gives the identity.
  EXPECT_TRUE(Rotation::Equal(Rotation::LookRotation(VectorZero), Rotation::Identity()));
  // A custom up rolls: up onto right is a -90 roll.
  EXPECT_TRUE(
      Rotation::Equal(Rotation::LookRotation(VectorForward, VectorRight), Rotation::Euler(0, 0, -90)));
  // Forward along up still yields a proper rotation pointing that way.
  for (const Vector3& f : {Vector3{0, 3, 0}, Vector3{0, -2, 0}}) {
    const Quaternion q = Rotation::LookRotation(f);
    // With forward straight up or down the up axis lies flat, so the level and up checks above
    // don't apply. Only unit length and direction are asked for.
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * VectorForward, Mathf::Normalized(f));
  }
}

TEST(Rotation, FromToRotationIsTheShortestArc) {
  struct Case {
    Vector3 from, to;
  };
  // Opposite vectors are the hard cases: their cross product is zero and any perpendicular axis
  // gives a valid half turn. The checks therefore look at where the vector lands and at the angle,
  // not at one fixed quaternion. Lengths differ in several pairs and must not matter.
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}},  {{1, 0, 0}, {0, 1, 0}},  {{1, 2, 3}, {-2, 0.5f, 1}},
      {{0, 0, 1}, {0, 0, 1}},  {{2, 2, 0}, {1, 1, 0}},  {{0, 0, 1}, {0, 0, -1}},
      {{1, 0, 0}, {-3, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 1, 1}, {-2, -2, -2}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Rotation::FromToRotation(c.from, c.to);
    EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    ExpectNear(q * Mathf::Normalized(c.from), Mathf::Normalized(c.to));
    // Many rotations take one vector to the other; the shortest has exactly the angle between
    // them, with no added twist.
    EXPECT_NEAR(Rotation::Angle(Rotation::Identity(), q), Mathf::Angle(c.from, c.to), 0.2f);
  }
  EXPECT_TRUE(Rotation::Equal(Rotation::FromToRotation({0, 0, 1}, {0, 0, 3}), Rotation::Identity()));
  EXPECT_TRUE(Rotation::Equal(Rotation::FromToRotation(VectorZero, VectorUp), Rotation::Identity()));
}

TEST(Rotation, SlerpLerpAndRotateTowards) {
  const Quaternion a = Rotation::Identity();
  const Quaternion b = Rotation::Euler(0, 90, 0);
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, b, 0), a));
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, b, 1), b));
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, b, 0.5f), Rotation::Euler(0, 45, 0)));
  // Slerp limits the fraction, so 3 stops at b and -3 at a. SlerpUnclamped with 2 goes on to twice
  // 90, which is 180.
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, b, 3), b));
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, b, -3), a));
  EXPECT_TRUE(Rotation::Equal(Rotation::SlerpUnclamped(a, b, 2), Rotation::Euler(0, 180, 0)));
  // The same rotation written as -b, and a 270 turn, are still reached the short way.
  EXPECT_TRUE(Rotation::Equal(Rotation::Slerp(a, -b, 0.5f), Rotation::Euler(0, 45, 0)));
  EXPECT_TRUE(
      Rotation::Equal(Rotation::Slerp(a, Rotation::Euler(0, 270, 0), 0.5f), Rotation::Euler(0, -45, 0)));
  // Nearly equal inputs take the linear path and stay unit length.
  const Quaternion close = Rotation::Euler(0, 0.01f, 0);
  // Between such close rotations the sine of the angle is almost zero, and dividing by it would
  // magnify rounding errors.
  EXPECT_NEAR(Length(Rotation::Slerp(a, close, 0.3f)), 1.0f, 1e-6f);

  // b and -b are one rotation, so Lerp must flip the sign before blending to stay on the short
  // way. Halfway, a normalized blend meets the true arc, hence exactly 45.
  const Quaternion mid = Rotation::Lerp(a, -b, 0.5f);
  EXPECT_NEAR(Length(mid), 1.0f, 1e-6f);
  EXPECT_TRUE(Rotation::Equal(mid, Rotation::Euler(0, 45, 0)));

  EXPECT_TRUE(Rotation::Equal(Rotation::RotateTowards(a, b, 30), Rotation::Euler(0, 30, 0)));
  // The limit of 200 degrees is more than the 90 to go, so it stops at b.
  EXPECT_TRUE(Rotation::Equal(Rotation::RotateTowards(a, b, 200), b));
  EXPECT_NEAR(Rotation::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Rotation::Angle(b, -b), 0.0f, 1e-3f);
  EXPECT_TRUE(Rotation::Equal(b, -b));
  // One degree apart is already a different rotation, so Equal's tolerance stays below that.
  EXPECT_FALSE(Rotation::Equal(b, Rotation::Euler(0, 91, 0)));
}

// ---------------------------------------------------------------------------------------------
// Random

// Puts the shared generator back so later tests see the default sequence.
struct SeedGuard {
  // Being a destructor, it also runs when an ASSERT leaves the test early.
  ~SeedGuard() { Random::Seed(Random::DEFAULT_SEED); }
};

TEST(Random, SameSeedSameSequenceEverywhere) {
  const SeedGuard guard;
  // Known answers pin the generator and its seeding, so every machine replays a run alike.
  Random::Seed(42);
  EXPECT_EQ(Random::Seed(), 42u);
  const std::uint32_t expected[] = {0xc2f57bd6u, 0x6b07c4a9u, 0x72b7b29bu, 0x44215383u};
  for (std::uint32_t value : expected) EXPECT_EQ(Random::NextUInt(), value);

  // Mixes the kinds of draw, because each may take a different number of steps from the shared
  // generator. If one of them used other state, the replay below would drift.
  auto draw = [] {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(Random::Value());
      values.push_back(static_cast<float>(Random::Range(0, 1000)));
      values.push_back(Random::InsideUnitSphere().x);
      values.push_back(Random::RotationUniform().w);
    }
    return values;
  };
  Random::Seed(7);
  const std::vector<float> first = draw();
  Random::Seed(7);
  // Exact equality is meant here: the same seed must give the same floats, not close ones.
  EXPECT_EQ(draw(), first);
  Random::Seed(8);
  EXPECT_NE(draw(), first);
}

TEST(Random, RangesStayInBounds) {
  const SeedGuard guard;
  Random::Seed(123);
  std::set<int> seen;
  // The extremes start the wrong way round so that the first draw can set both.
  float low = 1.0f, high = 0.0f, sum = 0.0f;
  constexpr int DRAWS = 20000;
  for (int i = 0; i < DRAWS; ++i) {
    const float v = Random::Value();
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    const float f = Random::Range(-2.0f, 5.0f);
    ASSERT_GE(f, -2.0f);
    // The float range may return its upper end, while the integer range never does: -3 to 4 gives
    // -3..3, the seven values counted below.
    ASSERT_LE(f, 5.0f);
    const int n = Random::Range(-3, 4);
    ASSERT_GE(n, -3);
    ASSERT_LT(n, 4);
    seen.insert(n);
  }
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 1.0f);
  // With 20000 draws, missing the lowest or highest hundredth is practically impossible for an
  // even spread.
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
  EXPECT_NEAR(sum / DRAWS, 0.5f, 0.02f);
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, PointsFillTheBallDiscAndSphere) {
  const SeedGuard guard;
  Random::Seed(99);
  constexpr int DRAWS = 4000;
  float radiusSum = 0.0f;
  Vector3 sphereMean{0, 0, 0};
  for (int i = 0; i < DRAWS; ++i) {
    const float r = Mathf::Magnitude(Random::InsideUnitSphere());
    ASSERT_LE(r, 1.0f);
    radiusSum += r;
    const Vector3 s = Random::OnUnitSphere();
    ASSERT_NEAR(Mathf::Magnitude(s), 1.0f, 1e-5f);
    sphereMean += s / float(DRAWS);
    const Vector2 c = Random::InsideUnitCircle();
    ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
  }
  // Uniform in the ball the mean radius is 3/4; points bunched at the centre would give less.
  EXPECT_NEAR(radiusSum / DRAWS, 0.75f, 0.03f);
  // Evenly spread directions cancel out; for 4000 of them the mean is typically about 0.016 long,
  // well inside the limit.
  EXPECT_LT(Mathf::Magnitude(sphereMean), 0.1f);
}

TEST(Random, RotationUniformIsUnitAndSpreadsEvenly) {
  const SeedGuard guard;
  Random::Seed(2024);
  constexpr int DRAWS = 2000;
  Vector3 forwardMean{0, 0, 0};
  // Up is averaged as well as forward, since a spread that is even for one axis can still favour a
  // roll about it.
  Vector3 upMean{0, 0, 0};
  float forwardZSquared = 0.0f;
  for (int i = 0; i < DRAWS; ++i) {
    const Quaternion q = Random::RotationUniform();
    ASSERT_NEAR(Length(q), 1.0f, 1e-5f);
    const Vector3 f = Rotation::Forward(q);
    forwardMean += f / float(DRAWS);
    upMean += Rotation::Up(q) / float(DRAWS);
    // Directions bunched at both ends of an axis would also average to zero; the squares tell them
    // from an even spread.
    forwardZSquared += f.z * f.z / float(DRAWS);
  }
  EXPECT_LT(Mathf::Magnitude(forwardMean), 0.1f);
  EXPECT_LT(Mathf::Magnitude(upMean), 0.1f);
  EXPECT_NEAR(forwardZSquared, 1.0f / 3.0f, 0.05f);  // a uniform direction has E[z^2] = 1/3
}

// ---------------------------------------------------------------------------------------------
// PerlinNoise

TEST(PerlinNoise, HalfAtLatticePointsAndWrapsEvery256) {
  // Covers negative coordinates and points at or past the 256 wrap, where a wrong floor or index
  // would show.
  for (int x : {-300, -1, 0, 1, 7, 255, 1000}) {
    for (int y : {-2, 0, 3, 256}) {
      EXPECT_FLOAT_EQ(PerlinNoise::Sample(float(x), float(y)), 0.5f) << x << "," << y;
    }
  }
  // The pairs are 256 apart: -0.3 and 255.7, -5.5 and 250.5. Their fractions round differently as
  // floats, hence the tolerance.
  EXPECT_NEAR(PerlinNoise::Sample(-0.3f, 0.7f), PerlinNoise::Sample(255.7f, 0.7f), 1e-4f);
  EXPECT_NEAR(PerlinNoise::Sample(3.25f, -5.5f), PerlinNoise::Sample(3.25f, 250.5f), 1e-4f);
  // Half the period must not repeat, or the pattern would really wrap every 128.
  EXPECT_GT(std::fabs(PerlinNoise::Sample(0.3f, 0.7f) - PerlinNoise::Sample(128.3f, 0.7f)), 1e-3f);
}

// The terrain and the birds' speeds depend on every bit of the noise: samples pinned as the game has
// always made them, through Sample and through a row kept for one x and sampled at several y.
TEST(PerlinNoise, SamplesAreTheGamesOwnBitForBitAlongAKeptRowToo) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Pinned {
    float x;
    float y;
    std::uint32_t bits;
  };
  // 0x3f000000 is 0.5f, the answer for infinities and NaN as well as for lattice points. Floats as
  // large as 1e9 have no fraction left, so they count as lattice points too.
  const Pinned pinned[] = {
      {0.3f, 0.7f, 0x3f202342u},      {-0.3f, 0.7f, 0x3ea3c5beu},      {3.25f, -5.5f, 0x3ecd4000u},
      {127.9f, 200.01f, 0x3eff7470u}, {-1000.75f, 12.5f, 0x3f346800u}, {16777216.0f, 3.5f, 0x3e800000u},
      {-3.0e7f, 0.125f, 0x3edceb00u}, {1.0e9f, -2.0e9f, 0x3f000000u},  {5.0f, 7.0f, 0x3f000000u},
      {0.5f, inf, 0x3f000000u},       {-inf, 0.5f, 0x3f000000u},       {nan, 1.0f, 0x3f000000u},
      {41.1f, 9.99f, 0x3ee60d2du},    {41.1f, 0.01f, 0x3f0bb444u},
  };
  for (const Pinned& p : pinned) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PerlinNoise::Sample(p.x, p.y)), p.bits) << p.x << "," << p.y;
  }
  // A row made once for x = 41.1 must give the same bits as the last two pinned samples, and
  // handle NaN in y and infinity in x alike.
  const PerlinNoise::Row row(41.1f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(row.Sample(9.99f)), 0x3ee60d2du);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(row.Sample(0.01f)), 0x3f0bb444u);
  EXPECT_EQ(row.Sample(nan), 0.5f);
  EXPECT_EQ(PerlinNoise::Row(inf).Sample(0.3f), 0.5f);
}

TEST(PerlinNoise, ContinuousInRangeAndNotConstant) {
  float low = 1.0f, high = 0.0f;
  float largestStep = 0.0f;
  constexpr float H = 1e-3f;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      // The odd step sizes keep the samples from landing at the same place in every cell.
      const float x = -13.0f + i * 0.137f;
      const float y = -7.0f + j * 0.119f;
      const float v = PerlinNoise::Sample(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      low = std::min(low, v);
      high = std::max(high, v);
      largestStep = std::max(largestStep, std::fabs(PerlinNoise::Sample(x + H, y) - v));
      largestStep = std::max(largestStep, std::fabs(PerlinNoise::Sample(x, y + H) - v));
    }
  }
  // A change under 0.01 over a step of 0.001 means a slope below 10.
  EXPECT_LT(largestStep, 0.01f);
  // Noise stuck at 0.5 would pass every check so far; this asks for real highs and lows.
  EXPECT_LT(low, 0.3f);
  EXPECT_GT(high, 0.7f);
  // A fine walk through several cells, crossing zero, finds no jump inside or between cells.
  float previousX = PerlinNoise::Sample(-2.0f, 0.37f);
  float previousY = PerlinNoise::Sample(0.61f, -2.0f);
  for (int k = 1; k <= 5000; ++k) {
    // 5000 steps of 0.001 lead from -2 to 3. t is computed from k each time, so rounding errors
    // don't add up.
    const float t = -2.0f + k * H;
    const float alongX = PerlinNoise::Sample(t, 0.37f);
    const float alongY = PerlinNoise::Sample(0.61f, t);
    ASSERT_LT(std::fabs(alongX - previousX), 0.01f) << "x = " << t;
    ASSERT_LT(std::fabs(alongY - previousY), 0.01f) << "y = " << t;
    previousX = alongX;
    previousY = alongY;
  }
  // No seams exactly where cells meet.
  for (float edge : {-1.0f, 0.0f, 1.0f, 42.0f}) {
    // The two points straddle the edge only 0.0002 apart, so a jump there can't pass as slope.
    EXPECT_NEAR(PerlinNoise::Sample(edge - 1e-4f, 0.37f), PerlinNoise::Sample(edge + 1e-4f, 0.37f), 1e-3f);
    EXPECT_NEAR(PerlinNoise::Sample(0.61f, edge - 1e-4f), PerlinNoise::Sample(0.61f, edge + 1e-4f), 1e-3f);
  }
}

// Terrain, wobble and recorded replays depend on the exact samples: any change to the sums shows here,
// in every quadrant, at negative zero and far from the origin.
TEST(PerlinNoise, SamplesStayBitForBit) {
  struct Case {
    float x, y;
    std::uint32_t bits;
  };
  // Hex floats give the inputs exactly, with no decimal rounding in between. The last x is
  // 1000000.5, where neighbouring floats are 1/16 apart.
  const Case cases[] = {
      {-0x1.2cb334p+8f, -0x1.d33334p+2f, 0x3eff297au}, {-0x1.4p+0f, 0x0p+0f, 0x3eb2c000u},
      {-0x0p+0f, 0x1.666666p-1f, 0x3ee2c6acu},         {0x1.333334p-2f, 0x1.4p+1f, 0x3f257e78u},
      {0x1.ffdf3cp+1f, 0x1.3fae14p+3f, 0x3efd2e78u},   {0x1.18p+4f, -0x1.ed999ap+6f, 0x3ea491c8u},
      {0x1.e8481p+19f, -0x1.d33334p+2f, 0x3f359018u},
  };
  for (const Case& c : cases) {
    // Comparing bits catches a change in the last place that a tolerance would let through.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PerlinNoise::Sample(c.x, c.y)), c.bits) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace engine
