// Bodies driven to non-finite values (a huge mass, a NaN velocity, an infinite force, a NaN move target)
// never hand NaN to their transforms: the world puts them back where they last were finite and says so once.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/physics/physics_test_scene.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::RigidBody;
using engine::Vector3;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int FiniteWarnings(const LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines())
    n +=
        line.level == LogLevel::Warning && line.text.find("RigidBody on /Plane") != std::string::npos ? 1 : 0;
  return n;
}

struct Case {
  const char* name;
  bool kinematic;
  float mass;
  std::function<void(RigidBody&)> spoil;  // run once, after the body has flown a little
};

TEST(NonFiniteBody, IsPutBackWhereItLastWasFiniteAndToldOnce) {
  const Case cases[] = {
      {"huge mass", false, 3e38f, nullptr},
      {"NaN velocity", false, 1.0f, [](RigidBody& b) { b.Velocity(Vector3(NaN, 0.0f, 0.0f)); }},
      {"infinite force", false, 1.0f, [](RigidBody& b) { b.AddForce(Vector3(0.0f, Inf, 0.0f)); }},
      {"NaN move target", true, 1.0f, [](RigidBody& b) { b.MovePosition(Vector3(0.0f, NaN, 0.0f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    physics_test::PhysicsScene s;
    engine::SceneObject* plane = s.SphereBody("Plane", Vector3(0.0f, 50.0f, 0.0f), 0.5f, c.mass);
    auto* body = plane->GetComponent<RigidBody>();
    body->isKinematic = c.kinematic;
    s.StaticBox("Ground", Vector3(0.0f, -1.0f, 0.0f), Vector3(100.0f, 2.0f, 100.0f));
    s.Start();
    s.Steps(10);
    engine::Transform& t = plane->GetTransform();
    const Vector3 before = t.Position();
    ASSERT_TRUE(Finite(before));
    if (c.spoil) {
      c.spoil(*body);
      s.Steps(1);
      EXPECT_EQ(t.Position(), before) << "back where it last was finite";
    }
    s.Steps(60);
    EXPECT_TRUE(Finite(t.Position()));
    EXPECT_TRUE(std::isfinite(t.Rotation().w) && std::isfinite(t.Rotation().x));
    EXPECT_TRUE(Finite(body->Velocity()));
    EXPECT_EQ(FiniteWarnings(log), 1);
    if (!c.spoil) {
      EXPECT_EQ(t.Position(), before) << "a mass that goes non-finite every step stays put";
    }
  }
}

}  // namespace
