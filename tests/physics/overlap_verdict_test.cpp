// OverlapVerdict against Bullet's own closest-point test, the one the trigger pass asks otherwise: for
// spheres and boxes of many sizes, turned every way, from deep inside to well apart and across
// touching at faces, edges and corners, wherever the verdict decides, it says what Bullet says.
#include "engine/physics/overlap_verdict.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

using engine::physics_detail::OverlapVerdict;

// As the physics world's own overlap test: a contact at or below zero distance is an overlap.
struct Result : btManifoldResult {
  bool hit = false;
  Result(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {
    m_closestPointDistanceThreshold = 0.0f;
  }
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth <= 0.0f) hit = true;
  }
};

struct Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btCollisionObject probeA;
  btCollisionObject probeB;
  btDispatcherInfo info;

  bool Overlap(btCollisionShape& a, const btTransform& ta, btCollisionShape& b, const btTransform& tb) {
    probeA.setCollisionShape(&a);
    probeB.setCollisionShape(&b);
    btCollisionObjectWrapper wa(nullptr, &a, &probeA, ta, -1, -1);
    btCollisionObjectWrapper wb(nullptr, &b, &probeB, tb, -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    Result result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, info, &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.hit;
  }
};

TEST(OverlapVerdict, SaysWhatBulletSaysWhereverItDecides) {
  Bullet bullet;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
  int decided = 0;
  int apart = 0;
  int overlapping = 0;
  int differing = 0;
  for (int i = 0; i < 6000; ++i) {
    const btVector3 half(0.1f + 4.0f * unit(rng), 0.1f + 4.0f * unit(rng), 0.1f + 4.0f * unit(rng));
    btBoxShape box(half);
    // As the physics world sizes a box: the margin at most a tenth of its thinnest side.
    const float margin = std::min(0.04f, 0.1f * std::min({half.x(), half.y(), half.z()}));
    box.setMargin(margin);
    box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
    btSphereShape sphere(0.2f + 5.0f * unit(rng));
    const btQuaternion turn(btVector3(signedUnit(rng), signedUnit(rng), signedUnit(rng) + 1.5f).normalized(),
                            6.28f * unit(rng));
    const btTransform boxPose(turn, btVector3(signedUnit(rng), signedUnit(rng), signedUnit(rng)) * 50.0f);
    // A point on or in the box's core (a face, an edge or a corner when clamped), then out along a way
    // from it by a distance about the sphere's reach.
    btVector3 onCore(signedUnit(rng) * 1.3f, signedUnit(rng) * 1.3f, signedUnit(rng) * 1.3f);
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    for (int axis = 0; axis < 3; ++axis)
      onCore[axis] = std::clamp(onCore[axis] * core[axis], -core[axis], core[axis]);
    btVector3 away(signedUnit(rng), signedUnit(rng), signedUnit(rng));
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(onCore[axis]) < core[axis])
        away[axis] *= 0.05f;  // mostly outwards from where it lies
      else
        away[axis] = std::copysign(std::fabs(away[axis]) + 0.2f, onCore[axis]);
    }
    away.normalize();
    const float reach = sphere.getRadius() + box.getMargin();
    const float kind = unit(rng);
    const float distance = kind < 0.2f ? -2.0f * unit(rng) : reach * (0.9f + 0.2f * unit(rng));
    const btVector3 centreLocal = onCore + away * distance;
    const btTransform spherePose(btQuaternion::getIdentity(), boxPose * centreLocal);
    for (int order = 0; order < 2; ++order) {
      const OverlapVerdict::Answer answer = order == 0 ? OverlapVerdict::Of(sphere, spherePose, box, boxPose)
                                                       : OverlapVerdict::Of(box, boxPose, sphere, spherePose);
      if (answer == OverlapVerdict::Answer::Unsure) continue;
      const bool exact = order == 0 ? bullet.Overlap(sphere, spherePose, box, boxPose)
                                    : bullet.Overlap(box, boxPose, sphere, spherePose);
      ++decided;
      apart += answer == OverlapVerdict::Answer::Apart ? 1 : 0;
      overlapping += answer == OverlapVerdict::Answer::Overlapping ? 1 : 0;
      differing += exact != (answer == OverlapVerdict::Answer::Overlapping) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  // Most cases are decided, both ways, though the sample crowds round touching.
  EXPECT_GT(decided, 10000);
  EXPECT_GT(apart, 2000);
  EXPECT_GT(overlapping, 3000);
}

TEST(OverlapVerdict, TwoBoxesAsBulletSaysWhereverItDecides) {
  Bullet bullet;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> signedUnit(-1.0f, 1.0f);
  const auto sized = [&unit, &rng](float most) {
    const btVector3 half(0.1f + most * unit(rng), 0.1f + most * unit(rng), 0.1f + most * unit(rng));
    btBoxShape box(half);
    const float margin = std::min(0.04f, 0.1f * std::min({half.x(), half.y(), half.z()}));
    box.setMargin(margin);
    box.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
    return box;
  };
  const auto turned = [&signedUnit, &unit, &rng]() {
    return btQuaternion(btVector3(signedUnit(rng), signedUnit(rng), signedUnit(rng) + 1.5f).normalized(),
                        6.28f * unit(rng));
  };
  int decided[3] = {0, 0, 0};  // apart, overlapping, unsure
  int differing = 0;
  for (int i = 0; i < 4000; ++i) {
    btBoxShape area = sized(30.0f);  // an area the size of a level's, or a small box
    btBoxShape plane = sized(4.0f);
    const btTransform areaPose(turned(),
                               btVector3(signedUnit(rng), signedUnit(rng), signedUnit(rng)) * 20.0f);
    // The other box's centre about the area's surface: inside, across it, or beyond.
    btVector3 local(signedUnit(rng), signedUnit(rng), signedUnit(rng));
    const int face = static_cast<int>(3.0f * unit(rng)) % 3;
    local[face] = std::copysign(1.0f, local[face]);
    const btVector3 half = area.getHalfExtentsWithMargin();
    btVector3 at(local.x() * half.x(), local.y() * half.y(), local.z() * half.z());
    at[face] += signedUnit(rng) * 5.0f;
    const btTransform planePose(turned(), areaPose * at);
    const OverlapVerdict::Answer answer = OverlapVerdict::Of(area, areaPose, plane, planePose);
    ++decided[static_cast<int>(answer)];
    if (answer == OverlapVerdict::Answer::Unsure) continue;
    differing +=
        bullet.Overlap(area, areaPose, plane, planePose) != (answer == OverlapVerdict::Answer::Overlapping);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(decided[0], 500);
  EXPECT_GT(decided[1], 500);
}

TEST(OverlapVerdict, LeavesOtherPairsAndNumbersThatAreNoneToTheExactTest) {
  btBoxShape box(btVector3(1, 1, 1));
  btSphereShape sphere(1.0f);
  btCapsuleShape capsule(0.5f, 2.0f);
  const btTransform at = btTransform::getIdentity();
  EXPECT_EQ(OverlapVerdict::Of(box, at, box, at), OverlapVerdict::Answer::Overlapping);
  EXPECT_EQ(OverlapVerdict::Of(sphere, at, sphere, at), OverlapVerdict::Answer::Unsure);
  EXPECT_EQ(OverlapVerdict::Of(capsule, at, box, at), OverlapVerdict::Answer::Unsure);
  const btTransform lost(btQuaternion::getIdentity(), btVector3(std::nanf(""), 0, 0));
  EXPECT_EQ(OverlapVerdict::Of(sphere, lost, box, at), OverlapVerdict::Answer::Unsure);
  // Touching within the band is left too; well inside and well apart are not.
  const float reach = 1.0f + box.getMargin();
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const auto at_x = [](float x) { return btTransform(btQuaternion::getIdentity(), btVector3(x, 0, 0)); };
  EXPECT_EQ(OverlapVerdict::Of(sphere, at_x(core.x() + reach), box, at), OverlapVerdict::Answer::Unsure);
  EXPECT_EQ(OverlapVerdict::Of(sphere, at_x(core.x() + reach * 1.1f), box, at),
            OverlapVerdict::Answer::Apart);
  EXPECT_EQ(OverlapVerdict::Of(sphere, at_x(0.3f), box, at), OverlapVerdict::Answer::Overlapping);
}

}  // namespace
