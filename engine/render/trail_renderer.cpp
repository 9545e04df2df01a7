// Trail points: dropped on movement, aged out in scaled time, held in a ring buffer that never grows.
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"

namespace engine {

// Exposes the trail's settings and maintains its points in a ring buffer, where _first is the
// oldest slot and _count the number alive. Each late frame expires old points and then, while
// emitting, may drop a new one at the object's position. Points enter in time order, so expiry
// works from the front alone. Width and colour are blended by a point's age as a share of its
// lifetime.
void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& type) {
  type.Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Getter("PointCount", [](const TrailRenderer& t) { return static_cast<int>(t.PointCount()); })
      .Operation("Clear", &TrailRenderer::Clear);
}

// Allocates every slot up front, so Push can assign by index.
TrailRenderer::TrailRenderer() : _points(MAX_POINTS) {}

void TrailRenderer::Clear() {
  _first = 0;
  _count = 0;
  // Without an anchor the next emitting update drops a point whatever the distance moved.
  _hasAnchor = false;
}

void TrailRenderer::OnEnable() {
  // Points left from before a deactivation have kept ageing; drop the dead ones before drawing again.
  Expire(Time::GameTime());
}

void TrailRenderer::OnLateFrame() {
  const float now = Time::GameTime();
  Expire(now);
  if (!emitting) return;
  const Vector3 position = GetTransform().Position();
  // Measured from the last dropped point, not the last frame, so slow movement adds up: at 0.04 a
  // frame and a minimum of 0.1, the third frame drops a point.
  if (_hasAnchor && glm::distance(position, _anchor) < minVertexDistance) return;
  Push(position, now);
  _anchor = position;
  _hasAnchor = true;
}

void TrailRenderer::Expire(float now) {
  while (_count > 0 && now - _points[_first].birthTime >= time) {
    _first = (_first + 1) % MAX_POINTS;
    --_count;
  }
}

void TrailRenderer::Push(const Vector3& position, float now) {
  if (_count == MAX_POINTS) {
    _first = (_first + 1) % MAX_POINTS;
    --_count;
  }
  // The slot after the newest, wrapped: _first 510 and _count 5 give 515 % 512 = 3.
  _points[(_first + _count) % MAX_POINTS] = {position, now};
  ++_count;
}

float TrailRenderer::AgeFraction(float age) const {
  // Guards the division; with no lifetime every age counts as the tail. Age 1.25 of 5 gives 0.25,
  // so the default width is 0.75.
  return time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
}

float TrailRenderer::WidthAt(float age) const { return Mathf::Lerp(startWidth, endWidth, AgeFraction(age)); }

Color TrailRenderer::ColorAt(float age) const { return Color::Lerp(startColor, endColor, AgeFraction(age)); }

}  // namespace engine
