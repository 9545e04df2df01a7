// OverlapVerdict: whether two shapes overlap, decided from their distance where it leaves no doubt, so
// the exact test (GJK, and EPA for shapes inside one another: some twenty thousand instructions) is
// asked only near touching: a sphere against a box (a pickup and the aeroplane) and two boxes (an area
// the aeroplane flies through).
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class OverlapVerdict {
 public:
  enum class Answer { Apart, Overlapping, Unsure };

  // Bullet's closest-point test measures from the sphere's centre to the box shrunk by its margin and
  // takes off the radius and the margin; this measures the same distance, and is Unsure within a band
  // of a thousandth of that reach and a tenth of a millimetre about touching. Two boxes: overlapping
  // when either's centre or a corner of either's shrunk box lies inside the other's shrunk box (less
  // the band), apart when a face axis of either separates them by more than their margins, Unsure
  // between. Unsure for any other pair.
  static Answer Of(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB);
};

}  // namespace engine::physics_detail
