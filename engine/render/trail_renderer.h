// A trail behind a moving object: points dropped as it moves, each living `time` seconds of scaled time.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

struct TrailPoint {
  Vector3 position{0.0f};
  float birthTime = 0.0f;  // scaled game time when it was dropped
};

class TrailRenderer : public Component {
  ENGINE_COMPONENT(TrailRenderer)

 public:
  // The ring buffer's size; when it is full the oldest point gives way.
  static constexpr std::size_t MAX_POINTS = 512;

  TrailRenderer();

  float time = 5.0f;        // seconds (scaled) a point lives
  float startWidth = 1.0f;  // at the object
  float endWidth = 0.0f;    // at the tail, where points are about to expire
  Color startColor = Color::White();
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float minVertexDistance = 0.1f;  // how far the object moves before a new point is dropped
  bool emitting = true;            // false: no new points, the old ones still age out

  // Wipes the drawn trail at once; the next update starts a fresh trail where the object is.
  void Clear();
  std::size_t PointCount() const { return _count; }
  // 0 is the oldest point, PointCount() - 1 the newest.
  const TrailPoint& Point(std::size_t index) const { return _points[(_first + index) % MAX_POINTS]; }
  // Width and colour for a point of the given age: startWidth at age 0, endWidth at age `time`.
  float WidthAt(float age) const;
  Color ColorAt(float age) const;

 protected:
  void OnEnable() override;
  void OnLateFrame() override;  // after the frame's movement, so the newest point is where the object is

 private:
  void Expire(float now);
  void Push(const Vector3& position, float now);
  float AgeFraction(float age) const;

  std::vector<TrailPoint> _points;  // fixed size MAX_POINTS
  std::size_t _first = 0;
  std::size_t _count = 0;
  // Where the last point was dropped; survives expiry, so an object at rest stops emitting.
  Vector3 _anchor{0.0f};
  bool _hasAnchor = false;
};

}  // namespace engine
