// PickupSphere: ring spin, growth, collection with its announcement, sound and bloom flash, then the shrink.
#include "gameplay/fuel/pickup_sphere.h"

#include <cstdint>
#include <cstring>

#include "engine/audio/audio_source.h"
#include "engine/core/mathf.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/render/bloom.h"
#include "gameplay/events/tags.h"
#include "gameplay/scenery/boid_master.h"

namespace Zephra {

namespace {
constexpr float COLLECT_BLOOM_INTENSITY = 0.5f;
constexpr float DESTROY_DELAY = 1.0f;  // scaled seconds
constexpr float TWEEN_OUT_RATE = 5.0f;
constexpr float COLLECTED_NEIGHBOR_DISTANCE = 250.0f;

// A turn about the ring's own axis, as Rotate(axis, degrees) in its own space applies it.
void Spin(engine::Transform& ring, const engine::Quaternion& turn) {
  ring.LocalRotation(ring.LocalRotation() * turn);
}
}  // namespace

ENGINE_REGISTER_COMPONENT(PickupSphere);

void PickupSphere::Describe(engine::TypeBuilder<PickupSphere>& type) {
  type.Getter("growingEnabled", [](const PickupSphere&) { return PickupSphere::growingEnabled; })
      .Field("growthSpeed", &PickupSphere::growthSpeed)
      .Field("maxScale", &PickupSphere::maxScale)
      .Field("ringRotationSpeed", &PickupSphere::ringRotationSpeed)
      .Field("ring1", &PickupSphere::ring1)
      .Field("ring2", &PickupSphere::ring2)
      .Field("sphere", &PickupSphere::sphere)
      .Operation("TweenBloom", &PickupSphere::TweenBloom);
}

// Registers the name that OnTriggerEnter passes to Invoke; the two strings must match.
PickupSphere::PickupSphere() { Invokable("DestroyNow", &PickupSphere::DestroyNow); }

void PickupSphere::TweenBloom(float value) {
  if (engine::Bloom* bloom = _bloom.Get()) bloom->intensity = value;
}

void PickupSphere::OnStart() {
  if (engine::Scene* scene = Owner().GetScene()) _bloom = scene->FindObjectOfType<engine::Bloom>();
  // Kept as the level that the collection flash eases back to and that DestroyNow restores.
  if (engine::Bloom* bloom = _bloom.Get()) _bloomInitValue = bloom->intensity;
  GetTransform().LocalRotation(engine::Random::RotationUniform());
}

void PickupSphere::OnFrame() {
  if (_isDestroyed) return;
  const float dt = engine::Time::DeltaTime();

  // The turn Rotate(axis, spin) would build, kept while the spin is the same to the bit: at a steady
  // frame rate every frame's.
  const float spin = ringRotationSpeed * dt;
  std::uint32_t spinBits = 0;
  std::memcpy(&spinBits, &spin, sizeof spinBits);
  if (!_spinKnown || spinBits != _spinBits) {
    _spinKnown = true;
    _spinBits = spinBits;
    _spinAboutRight = engine::Rotation::AngleAxis(spin, engine::VectorRight);
    _spinAboutUp = engine::Rotation::AngleAxis(spin, engine::VectorUp);
  }
  if (engine::SceneObject* ring = ring1.Get()) Spin(ring->GetTransform(), _spinAboutRight);
  if (engine::SceneObject* ring = ring2.Get()) Spin(ring->GetTransform(), _spinAboutUp);

  engine::Transform& transform = GetTransform();
  // Only x is tested, so a step may overshoot maxScale once.
  if (growingEnabled && transform.LocalScale().x < maxScale) {
    transform.LocalScale(transform.LocalScale() + engine::Vector3{growthSpeed * dt});
  }

  if (_isTweeningOut) {
    const float t = engine::Mathf::Clamp01(dt * TWEEN_OUT_RATE);
    const engine::Vector3 scale = transform.LocalScale();
    transform.LocalScale(scale + (engine::VectorZero - scale) * t);
    if (engine::Bloom* bloom = _bloom.Get()) {
      bloom->intensity += (_bloomInitValue - bloom->intensity) * engine::Mathf::Clamp01(dt * TWEEN_OUT_RATE);
    }
  }
}

void PickupSphere::OnTriggerEnter(engine::Collider& other) {
  if (_activated) return;
  if (!other.Owner().CompareTag(Tags::Player)) return;
  // Set before the raise, so an entry triggered while the listeners run cannot collect the sphere
  // again.
  _activated = true;

  // Spent even when nobody listens: the collection then goes uncounted.
  if (OnCollectEvent.HasSubscribers()) OnCollectEvent.Raise();

  if (engine::AudioSource* sound = GetComponentInParent<engine::AudioSource>()) sound->Play();
  _isTweeningOut = true;
  // The flash jumps to its peak here; OnFrame then eases it back alongside the shrink.
  if (engine::Bloom* bloom = _bloom.Get()) bloom->intensity = COLLECT_BLOOM_INTENSITY;
  if (BoidMaster* flock = GetComponentInParent<BoidMaster>())
    flock->neighborDistance = COLLECTED_NEIGHBOR_DISTANCE;
  // The delay leaves time for the ease: after fifty 0.02 s frames about half a percent of the
  // scale is left.
  Invoke("DestroyNow", DESTROY_DELAY);
}

void PickupSphere::DestroyNow() {
  // The ease only approaches the starting level, so the last difference is removed here.
  if (engine::Bloom* bloom = _bloom.Get()) bloom->intensity = _bloomInitValue;
  // The sphere's own object stays, keeping the scale it shrank to.
  if (engine::SceneObject* body = sphere.Get()) engine::Destroy(body);
  if (engine::SceneObject* ring = ring1.Get()) engine::Destroy(ring);
  if (engine::SceneObject* ring = ring2.Get()) engine::Destroy(ring);
  _isDestroyed = true;
}

}  // namespace Zephra
