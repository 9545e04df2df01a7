#include "engine/physics/overlap_verdict.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Two boxes, each Bullet's box shrunk by its margin with the margin's round added back: one whose centre
// or a corner of whose shrunk box lies within the other's shrunk box overlaps it; a face of either with
// the other wholly beyond it by more than both margins (and the band) keeps them apart.
OverlapVerdict::Answer Boxes(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b,
                             const btTransform& poseB) {
  const btVector3& halfA = a.getHalfExtentsWithoutMargin();
  const btVector3& halfB = b.getHalfExtentsWithoutMargin();
  const btScalar margins = a.getMargin() + b.getMargin();
  const btScalar band = 1e-3f * (margins + halfA.length() + halfB.length()) + 1e-4f;
  // B in A's frame: its centre, and its axes as the columns of `turn`.
  const btVector3 centre = poseA.invXform(poseB.getOrigin());
  const btMatrix3x3 turn = poseA.getBasis().transposeTimes(poseB.getBasis());
  const btVector3 back = poseB.invXform(poseA.getOrigin());
  bool inside = true;
  bool insideBack = true;
  for (int axis = 0; axis < 3; ++axis) {
    inside = inside && std::fabs(centre[axis]) < halfA[axis] - band;
    insideBack = insideBack && std::fabs(back[axis]) < halfB[axis] - band;
  }
  if (inside || insideBack) return OverlapVerdict::Answer::Overlapping;
  // A box across the other's face: a corner of one inside the other.
  const auto cornerInside = [band](const btVector3& at, const btMatrix3x3& axes, const btVector3& half,
                                   const btVector3& within) {
    for (int corner = 0; corner < 8; ++corner) {
      const btVector3 offset((corner & 1) ? half.x() : -half.x(), (corner & 2) ? half.y() : -half.y(),
                             (corner & 4) ? half.z() : -half.z());
      const btVector3 point = at + axes * offset;
      if (std::fabs(point.x()) < within.x() - band && std::fabs(point.y()) < within.y() - band &&
          std::fabs(point.z()) < within.z() - band)
        return true;
    }
    return false;
  };
  if (cornerInside(centre, turn, halfB, halfA) || cornerInside(back, turn.transpose(), halfA, halfB))
    return OverlapVerdict::Answer::Overlapping;
  for (int axis = 0; axis < 3; ++axis) {
    // Along A's axis: B's reach; along B's axis: A's reach.
    const btScalar reachB = std::fabs(turn[axis][0]) * halfB.x() + std::fabs(turn[axis][1]) * halfB.y() +
                            std::fabs(turn[axis][2]) * halfB.z();
    if (std::fabs(centre[axis]) - halfA[axis] - reachB - margins > band) return OverlapVerdict::Answer::Apart;
    const btScalar reachA = std::fabs(turn[0][axis]) * halfA.x() + std::fabs(turn[1][axis]) * halfA.y() +
                            std::fabs(turn[2][axis]) * halfA.z();
    if (std::fabs(back[axis]) - halfB[axis] - reachA - margins > band) return OverlapVerdict::Answer::Apart;
  }
  return OverlapVerdict::Answer::Unsure;
}

}  // namespace

OverlapVerdict::Answer OverlapVerdict::Of(const btCollisionShape& a, const btTransform& poseA,
                                          const btCollisionShape& b, const btTransform& poseB) {
  if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
    return Boxes(static_cast<const btBoxShape&>(a), poseA, static_cast<const btBoxShape&>(b), poseB);
  const bool sphereFirst =
      a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE;
  const bool boxFirst = a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  if (!sphereFirst && !boxFirst) return Answer::Unsure;
  const auto& sphere = static_cast<const btSphereShape&>(sphereFirst ? a : b);
  const auto& box = static_cast<const btBoxShape&>(sphereFirst ? b : a);
  const btTransform& spherePose = sphereFirst ? poseA : poseB;
  const btTransform& boxPose = sphereFirst ? poseB : poseA;
  const btVector3 local = boxPose.invXform(spherePose.getOrigin());
  const btVector3& half = box.getHalfExtentsWithoutMargin();
  btScalar outside2 = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar beyond = std::max(std::fabs(local[axis]) - half[axis], btScalar(0));
    outside2 += beyond * beyond;
  }
  const btScalar distance = std::sqrt(outside2);
  const btScalar reach = sphere.getRadius() + box.getMargin();
  const btScalar band = 1e-3f * reach + 1e-4f;
  // Not a number anywhere: neither comparison holds, and the exact test decides.
  if (distance > reach + band) return Answer::Apart;
  if (distance < reach - band) return Answer::Overlapping;
  return Answer::Unsure;
}

}  // namespace engine::physics_detail
