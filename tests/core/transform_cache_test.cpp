// World poses read from a transform stay exactly what the parent chain gives, however the chain was
// written since the last read: at any level, and through re-parenting either way.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

using engine::SceneObject;
using engine::Transform;

namespace {

// The world pose recomputed from the local values alone, with the same sums the transform uses.
glm::mat4 Matrix(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                          glm::mat4_cast(t.LocalRotation()) * glm::scale(glm::mat4(1.0f), t.LocalScale());
  return t.Parent() ? Matrix(*t.Parent()) * local : local;
}
glm::quat Rotation(const Transform& t) {
  return t.Parent() ? glm::normalize(Rotation(*t.Parent()) * t.LocalRotation()) : t.LocalRotation();
}
glm::vec3 Scale(const Transform& t) {
  return t.Parent() ? Scale(*t.Parent()) * t.LocalScale() : t.LocalScale();
}
glm::vec3 Position(const Transform& t) {
  return t.Parent() ? glm::vec3(Matrix(*t.Parent()) * glm::vec4(t.LocalPosition(), 1.0f)) : t.LocalPosition();
}

// Bit for bit: a stale cache shows as any difference at all.
void ExpectExact(const Transform& t, const std::string& step) {
  const std::string where = step + ", " + t.Owner().Name();
  EXPECT_EQ(t.Position(), Position(t)) << where;
  EXPECT_EQ(t.Rotation(), Rotation(t)) << where;
  EXPECT_EQ(t.LossyScale(), Scale(t)) << where;
  EXPECT_EQ(t.LocalToWorld(), Matrix(t)) << where;
  EXPECT_EQ(t.WorldToLocal(), glm::inverse(Matrix(t))) << where;
  EXPECT_EQ(t.Forward(), Rotation(t) * glm::vec3(0, 0, 1)) << where;
  EXPECT_EQ(t.TransformPoint({1.0f, 2.0f, 3.0f}), glm::vec3(Matrix(t) * glm::vec4(1.0f, 2.0f, 3.0f, 1.0f)))
      << where;
}

TEST(TransformWorldPose, EveryReadFollowsEveryWriteOnTheChain) {
  engine::Scene scene("Chain", 0);
  SceneObject* root = scene.CreateObject("Root");
  SceneObject* mid = scene.CreateObject("Mid", root);
  SceneObject* leaf = scene.CreateObject("Leaf", mid);
  SceneObject* other = scene.CreateObject("Other");
  Transform& r = root->GetTransform();
  Transform& m = mid->GetTransform();
  Transform& l = leaf->GetTransform();
  Transform& o = other->GetTransform();
  r.LocalPosition({1.0f, 2.0f, 3.0f});
  m.LocalPosition({0.0f, 5.0f, 0.0f});
  m.LocalEulerAngles({0.0f, 30.0f, 0.0f});
  l.LocalPosition({2.0f, 0.0f, 1.0f});
  o.LocalPosition({-4.0f, 0.0f, 0.0f});
  o.LocalScale({2.0f, 2.0f, 2.0f});

  struct Step {
    const char* name;
    std::function<void()> write;
  };
  const Step steps[] = {
      {"root moved",
       [&] {
         r.Position({7.0f, -1.0f, 0.5f});
       }},
      {"root turned",
       [&] {
         r.Rotate({10.0f, 20.0f, 5.0f});
       }},
      {"root scaled",
       [&] {
         r.LocalScale({1.0f, 3.0f, 0.5f});
       }},
      {"middle turned in world space", [&] { m.Rotation(glm::quat(glm::vec3(0.3f, 0.1f, 0.0f))); }},
      {"leaf moved in world space",
       [&] {
         l.Position({3.0f, 3.0f, 3.0f});
       }},
      {"leaf translated",
       [&] {
         l.Translate({0.0f, 0.0f, 2.0f});
       }},
      {"leaf under the other root, world pose kept", [&] { l.SetParent(&o, true); }},
      {"the other root moved",
       [&] {
         o.LocalPosition({0.0f, 9.0f, 0.0f});
       }},
      {"middle under the leaf, local pose kept", [&] { m.SetParent(&l, false); }},
      {"leaf back to the root", [&] { l.SetParent(&r, true); }},
      {"middle made a root", [&] { m.SetParent(nullptr, true); }},
      {"middle written after a write below it",
       [&] {
         l.LocalPosition({0.5f, 0.5f, 0.5f});
         m.LocalPosition({1.0f, 1.0f, 1.0f});
       }},
      // A write of one local quantity keeps the other world reads: each must still match.
      {"leaf turned",
       [&] {
         l.LocalEulerAngles({5.0f, 40.0f, -10.0f});
       }},
      {"leaf turned in world space", [&] { l.Rotation(glm::quat(glm::vec3(-0.2f, 0.4f, 0.1f))); }},
      {"leaf scaled",
       [&] {
         l.LocalScale({0.5f, 2.0f, 1.5f});
       }},
      {"leaf moved, then turned",
       [&] {
         l.LocalPosition({-1.0f, 2.0f, 0.0f});
         l.Rotate({0.0f, 15.0f, 0.0f});
       }},
      {"the other root under the middle, local pose kept", [&] { o.SetParent(&m, false); }},
      {"the other root, now a child, moved",
       [&] {
         o.Position({4.0f, 4.0f, -4.0f});
       }},
  };
  const Transform* all[] = {&r, &m, &l, &o};
  for (const Step& step : steps) {
    // Read everything first, so each transform holds a cached pose the write has to replace.
    for (const Transform* t : all) ExpectExact(*t, std::string("before ") + step.name);
    step.write();
    for (const Transform* t : all) ExpectExact(*t, step.name);
  }
}

// A collider posed at its object's origin reads TransformPoint(0) right after each move, before anything
// builds the world matrix: the answer must be the matrix's, bit for bit, signs of zeros and values past
// any shortcut's range included.
TEST(TransformWorldPose, TheOriginWithoutTheMatrixIsTheMatrixsOrigin) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    glm::vec3 parentPosition;
    glm::vec3 parentScale;
    glm::vec3 position;
    glm::vec3 scale;
  };
  const Case cases[] = {
      {"plain", {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, {4.5f, -6.25f, 7.0f}, {1.0f, 1.0f, 1.0f}},
      {"zero and negative zero coordinates",
       {0.0f, -0.0f, 0.0f},
       {1.0f, 1.0f, 1.0f},
       {-0.0f, 0.0f, 5.0f},
       {1.0f, 1.0f, 1.0f}},
      {"cancelling to zero", {-4.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {4.0f, 0.5f, 0.5f}, {2.0f, 2.0f, 2.0f}},
      {"mirrored and scaled",
       {3.0f, 3.0f, 3.0f},
       {-2.0f, 0.5f, 3.0f},
       {1.0f, -1.0f, 2.0f},
       {-1.0f, 4.0f, 0.25f}},
      {"large", {1e9f, -3e9f, 2e9f}, {1e9f, 1.0f, 1.0f}, {1e20f, 5.0f, 1e-30f}, {1e30f, 1.0f, 1.0f}},
      {"not finite", {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, inf, 3.0f}, {inf, 1.0f, 1.0f}},
      // Only the parent is out of range: the full product overflows, the origin column alone would not.
      {"under a huge parent",
       {1.0f, 2.0f, 3.0f},
       {3e38f, 1.0f, 1.0f},
       {1.0f, -2.0f, 3.0f},
       {4.0f, 4.0f, 4.0f}},
  };
  const auto bits = [](const glm::vec3& v) {
    std::array<std::uint32_t, 3> b{};
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  for (const Case& c : cases) {
    engine::Scene scene("Origin", 0);
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child", parent);
    Transform& p = parent->GetTransform();
    Transform& t = child->GetTransform();
    p.LocalPosition(c.parentPosition);
    p.LocalEulerAngles({10.0f, 70.0f, -25.0f});
    p.LocalScale(c.parentScale);
    t.LocalPosition(c.position);
    t.LocalEulerAngles({-35.0f, 120.0f, 5.0f});
    t.LocalScale(c.scale);
    // The root first: its matrix is not kept until the child's origin asks for it.
    for (Transform* each : {&p, &t}) {
      const glm::vec3 origin = each->TransformPoint(glm::vec3(0.0f));
      const glm::vec3 full = glm::vec3(Matrix(*each) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
      EXPECT_EQ(bits(origin), bits(full)) << c.name << ", " << each->Owner().Name();
      // And after a move of the position alone, which keeps no matrix.
      each->LocalPosition(c.position * 0.5f);
      EXPECT_EQ(bits(each->TransformPoint(glm::vec3(-0.0f))),
                bits(glm::vec3(Matrix(*each) * glm::vec4(-0.0f, -0.0f, -0.0f, 1.0f))))
          << c.name << ", moved, " << each->Owner().Name();
    }
  }
  // One parent written through every case in turn: what the shortcut knows of the parent's matrix
  // must follow each write.
  engine::Scene scene("Origin", 0);
  SceneObject* parent = scene.CreateObject("Parent");
  parent->GetTransform().LocalEulerAngles({10.0f, 70.0f, -25.0f});
  Transform& t = scene.CreateObject("Child", parent)->GetTransform();
  t.LocalEulerAngles({-35.0f, 120.0f, 5.0f});
  for (const Case& c : cases) {
    parent->GetTransform().LocalPosition(c.parentPosition);
    parent->GetTransform().LocalScale(c.parentScale);
    t.LocalPosition(c.position);
    t.LocalScale(c.scale);
    EXPECT_EQ(bits(t.TransformPoint(glm::vec3(0.0f))),
              bits(glm::vec3(Matrix(t) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f))))
        << c.name << ", the same parent";
  }
}

// A child of an unturned parent (a flock under its group) skips the parent's rotation in its world
// rotation and in a world-space turn; both must still be the products' bits, zeros included.
TEST(TransformWorldPose, AnUnturnedParentsRotationIsStillMultipliedInBitForBit) {
  const glm::quat turns[] = {
      glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f)),
      glm::quat(0.0f, 0.6f, 0.8f, 0.0f),    // zero components: the product may differ in a zero's sign
      glm::quat(-0.0f, -0.6f, 0.0f, 0.8f),  // and negative zeros
      glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
  };
  const auto bits = [](const glm::quat& q) {
    std::array<std::uint32_t, 4> b{};
    std::memcpy(b.data(), &q, sizeof q);
    return b;
  };
  for (const glm::quat& q : turns) {
    engine::Scene scene("Unturned", 0);
    SceneObject* group = scene.CreateObject("Group");
    SceneObject* bird = scene.CreateObject("Bird", group);
    group->GetTransform().LocalPosition({5.0f, -2.0f, 1.0f});
    Transform& t = bird->GetTransform();
    t.Rotation(q);
    const glm::quat parent = group->GetTransform().Rotation();
    EXPECT_EQ(bits(t.LocalRotation()), bits(glm::normalize(glm::inverse(parent) * q)));
    EXPECT_EQ(bits(t.Rotation()), bits(glm::normalize(parent * t.LocalRotation())));
  }
}

// A flock's turn and move in one write leaves every transform as the two writes would, bit for bit, and
// an observer hears it as one change, with a version newer than any before.
TEST(TransformWorldPose, ATurnThenAMoveInOneWriteIsTheTwoWrites) {
  struct Counter final : Transform::Observer {
    int heard = 0;
    void TransformChanged(Transform&) override { ++heard; }
  };
  struct Case {
    const char* name;
    glm::vec3 parentEuler;  // no parent at all when the depth is 0
    glm::vec3 parentScale;
    int depth;
    glm::quat turn;
    bool stale;  // the parent written after the last reads, so nothing kept is current
  };
  const glm::quat turn = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
  const Case cases[] = {
      {"a root", {}, {1.0f, 1.0f, 1.0f}, 0, turn, false},
      {"under an unturned parent", {}, {1.0f, 1.0f, 1.0f}, 1, turn, false},
      {"under an unturned parent, zeros in the turn",
       {},
       {1.0f, 1.0f, 1.0f},
       1,
       glm::quat(-0.0f, 0.6f, 0.0f, 0.8f),
       false},
      {"under a turned, scaled parent", {10.0f, 70.0f, -25.0f}, {2.0f, 0.5f, 3.0f}, 1, turn, false},
      {"two below a turned parent", {-40.0f, 15.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, 2, turn, true},
      {"an unnormalised turn",
       {0.0f, 30.0f, 0.0f},
       {1.0f, 1.0f, 1.0f},
       1,
       glm::quat(2.0f, 0.0f, 1.0f, 0.5f),
       true},
  };
  for (const Case& c : cases) {
    engine::Scene scene("Flock", 0);
    // The same chain twice: one written the old way, one in one write.
    Transform* leaves[2] = {};
    for (Transform*& leaf : leaves) {
      SceneObject* top = nullptr;
      if (c.depth > 0) {
        top = scene.CreateObject("Group");
        top->GetTransform().LocalPosition({5.0f, -2.0f, 1.0f});
        top->GetTransform().LocalEulerAngles(c.parentEuler);
        top->GetTransform().LocalScale(c.parentScale);
      }
      if (c.depth > 1) top = scene.CreateObject("Middle", top);
      if (top && c.depth > 1) top->GetTransform().LocalPosition({0.0f, 1.0f, -3.0f});
      SceneObject* bird = scene.CreateObject("Bird", top);
      leaf = &bird->GetTransform();
      leaf->Position({1.0f, 2.0f, 3.0f});
      leaf->LocalEulerAngles({5.0f, 40.0f, -10.0f});
      leaf->LocalScale({1.5f, 1.5f, 1.5f});
    }
    Transform& twoWrites = *leaves[0];
    Transform& oneWrite = *leaves[1];
    SceneObject* child = scene.CreateObject("Child", &oneWrite.Owner());
    child->GetTransform().LocalPosition({0.0f, 0.0f, 2.0f});
    Counter counter;
    oneWrite.SetObserver(&counter);
    for (const Transform* t : {&twoWrites, &oneWrite, &child->GetTransform()}) ExpectExact(*t, "before");
    if (c.stale) {
      for (Transform* t : {&twoWrites, &oneWrite}) t->Parent()->LocalPosition({-1.0f, 4.0f, 2.5f});
    }

    counter.heard = 0;  // a parent's write is heard too
    const glm::vec3 from = oneWrite.Position();
    const auto place = [&from](const glm::vec3& forward) { return from + forward * 7.5f * 0.25f; };
    twoWrites.Rotation(c.turn);
    twoWrites.Position(place(twoWrites.Forward()));
    const std::uint64_t version = oneWrite.Version();
    oneWrite.TurnThenMove(c.turn, place);

    EXPECT_EQ(counter.heard, 1) << c.name;
    EXPECT_GT(oneWrite.Version(), version) << c.name;
    EXPECT_GT(child->GetTransform().Version(), version) << c.name;
    const auto bits = [](const auto& v) {
      std::array<std::uint32_t, sizeof v / 4> b{};
      std::memcpy(b.data(), &v, sizeof v);
      return b;
    };
    EXPECT_EQ(bits(oneWrite.LocalRotation()), bits(twoWrites.LocalRotation())) << c.name;
    EXPECT_EQ(bits(oneWrite.LocalPosition()), bits(twoWrites.LocalPosition())) << c.name;
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f};
    oneWrite.PositionAndForward(position, forward);
    EXPECT_EQ(bits(position), bits(twoWrites.Position())) << c.name;
    EXPECT_EQ(bits(forward), bits(twoWrites.Forward())) << c.name;
    EXPECT_EQ(bits(oneWrite.Rotation()), bits(twoWrites.Rotation())) << c.name;
    EXPECT_EQ(bits(oneWrite.LossyScale()), bits(twoWrites.LossyScale())) << c.name;
    for (const Transform* t : {&twoWrites, &oneWrite, &child->GetTransform()})
      ExpectExact(*t, std::string("after, ") + c.name);
    oneWrite.SetObserver(nullptr);
  }
}

}  // namespace
