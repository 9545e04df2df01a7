// ViewObstructionFader: rays from the camera to each target, renderers faded through their colour alpha.
#include "extras/view_obstruction_fader.h"

#include <algorithm>
#include <span>

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

// Keeps a list of renderers being faded, each with the alpha it had on entry. Every late frame
// clears the obstruction marks, casts rays to the active targets to set them again, then moves
// each renderer's share of its alpha towards its goal. An entry leaves the list once its renderer
// is gone or is clear and back at full share.
ENGINE_REGISTER_COMPONENT(ViewObstructionFader);

namespace {
engine::Ref<ViewObstructionFader>& SharedInstance() {
  static engine::Ref<ViewObstructionFader> instance;
  return instance;
}
}  // namespace

void ViewObstructionFader::Describe(engine::TypeBuilder<ViewObstructionFader>& type) {
  type.Field("fadedAlpha", &ViewObstructionFader::fadedAlpha)
      .Field("fadeSpeed", &ViewObstructionFader::fadeSpeed)
      .Field("obstructionLayers", &ViewObstructionFader::obstructionLayers)
      .Field("targets", &ViewObstructionFader::targets);
}

ViewObstructionFader* ViewObstructionFader::Instance() { return SharedInstance().Get(); }

void ViewObstructionFader::OnCreate() {
  // Remembered so that OnDestroy can hand the shared role back.
  _previous = SharedInstance();
  SharedInstance() = this;
  _faded.reserve(16);
}

void ViewObstructionFader::OnDestroy() {
  // Whatever is still faded gets its own alpha back; the scene may outlive the fader.
  for (Faded& f : _faded) {
    if (engine::MeshRenderer* r = f.renderer.Get()) r->color.a = f.ownAlpha;
  }
  _faded.clear();
  if (SharedInstance().Get() == this) SharedInstance() = _previous;
}

void ViewObstructionFader::AddTarget(engine::SceneObject& object) {
  if (!IsTarget(object)) targets.emplace_back(&object);
}

void ViewObstructionFader::RemoveTarget(engine::SceneObject& object) {
  // Takes out every entry for the object, including duplicates that came in through the field
  // rather than AddTarget.
  std::erase_if(targets, [&object](const engine::Ref<engine::SceneObject>& t) { return t.Get() == &object; });
}

bool ViewObstructionFader::IsTarget(const engine::SceneObject& object) const {
  return std::any_of(targets.begin(), targets.end(),
                     [&object](const engine::Ref<engine::SceneObject>& t) { return t.Get() == &object; });
}

bool ViewObstructionFader::IsObstructing(const engine::MeshRenderer& renderer) const {
  // An entry that is fading back is still listed but no longer marked, so it gives false.
  return std::any_of(_faded.begin(), _faded.end(),
                     [&renderer](const Faded& f) { return f.obstructing && f.renderer.Get() == &renderer; });
}

bool ViewObstructionFader::BelongsToTarget(const engine::SceneObject& object) const {
  for (const auto& t : targets) {
    const engine::SceneObject* target = t.Get();
    if (target && (target == &object || object.GetTransform().IsChildOf(target->GetTransform()))) return true;
  }
  return false;
}

void ViewObstructionFader::MarkObstruction(engine::SceneObject& object) {
  auto* renderer = object.GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  // A listed renderer is only marked again: its colour may already be faded, and recording that as
  // its own alpha would make the fade compound.
  for (Faded& f : _faded) {
    if (f.renderer.Get() == renderer) {
      f.obstructing = true;
      return;
    }
  }
  Faded entry;
  entry.renderer = renderer;
  entry.ownAlpha = renderer->color.a;
  entry.obstructing = true;
  _faded.push_back(entry);
}

// The first ray to every target is cast in one batch, which the world catches up for once, and so is
// each round of casts on past an obstruction, the nearest first; the obstructions are marked afterwards
// in the order the targets are listed, each target's from the camera outwards (nothing cast depends on
// what was marked).
void ViewObstructionFader::CastTowardsTargets() {
  const engine::Vector3 origin = GetTransform().Position();
  const auto mask = static_cast<std::uint32_t>(obstructionLayers);
  std::size_t next = 0;
  while (next < targets.size()) {
    std::size_t count = 0;
    for (; next < targets.size() && count < BATCH; ++next) {
      const engine::SceneObject* target = targets[next].Get();
      if (!target || !target->ActiveInHierarchy()) continue;
      Chain& chain = _chains[count];
      chain.goal = target->GetTransform().Position();
      chain.length = 0;
      chain.from = origin;
      const engine::Vector3 toGoal = chain.goal - origin;
      const float distance = engine::Mathf::Magnitude(toGoal);
      // As the cast itself would: a target this near has nothing in between, so it gets no ray.
      chain.open = distance > SKIN;
      chain.direction = chain.open ? toGoal / distance : engine::Vector3{0.0f};
      _rays[count] = {origin, chain.direction, distance};
      _ray[count] = count;
      ++count;
    }
    std::size_t casting = count;
    for (int round = 0; round < MAX_HITS_PER_RAY && casting > 0; ++round) {
      engine::Physics::RaycastBatch(std::span(_rays.data(), casting), mask, std::span(_hits.data(), casting));
      std::size_t following = 0;
      for (std::size_t r = 0; r < casting; ++r) {
        Chain& chain = _chains[_ray[r]];
        const engine::RaycastHit& hit = _hits[r];
        if (!chain.open || !hit.collider) continue;
        engine::SceneObject& object = hit.collider->Owner();
        if (BelongsToTarget(object)) continue;
        chain.obstructions[static_cast<std::size_t>(chain.length++)] = &object;
        if (round + 1 == MAX_HITS_PER_RAY) continue;
        // On from just past it, towards the target again.
        chain.from = hit.point + chain.direction * SKIN;
        const engine::Vector3 toGoal = chain.goal - chain.from;
        const float distance = engine::Mathf::Magnitude(toGoal);
        if (distance <= SKIN) continue;
        chain.direction = toGoal / distance;
        _rays[following] = {chain.from, chain.direction, distance};
        _ray[following++] = _ray[r];
      }
      casting = following;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const Chain& chain = _chains[k];
      for (int i = 0; i < chain.length; ++i)
        MarkObstruction(*chain.obstructions[static_cast<std::size_t>(i)]);
    }
  }
}

void ViewObstructionFader::OnLateFrame() {
  for (Faded& f : _faded) f.obstructing = false;
  CastTowardsTargets();
  const float step = fadeSpeed * engine::Time::UnscaledDeltaTime();
  for (std::size_t i = 0; i < _faded.size();) {
    Faded& f = _faded[i];
    engine::MeshRenderer* renderer = f.renderer.Get();
    if (renderer) {
      f.share = engine::Mathf::MoveTowards(f.share, f.obstructing ? fadedAlpha : 1.0f, step);
      renderer->color.a = f.ownAlpha * f.share;
    }
    if (!renderer || (!f.obstructing && f.share >= 1.0f)) {
      if (renderer) renderer->color.a = f.ownAlpha;
      f = _faded.back();
      _faded.pop_back();
    } else {
      ++i;
    }
  }
}
