// ViewObstructionFader: on the camera, fades scenery standing between it and the objects kept visible.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/mesh_renderer.h"

// The scene's one shared instance is the most recently created live fader. Obstructions are found
// by casting rays against the colliders from this object to each listed object; the renderers on an
// obstructing collider's object fade to `fadedAlpha` of their own alpha and back once clear.
class ViewObstructionFader : public engine::Component {
  ENGINE_COMPONENT(ViewObstructionFader)

 public:
  static constexpr int MAX_HITS_PER_RAY = 8;  // obstructions looked for between the camera and one object
  static constexpr float SKIN = 0.01f;        // how far past a hit the next cast starts

  float fadedAlpha = 0.3f;     // share of its own alpha an obstructing renderer keeps
  float fadeSpeed = 4.0f;      // change of that share per second of real time, so fades run while paused
  int obstructionLayers = -1;  // layer mask of the colliders that can obstruct the view
  std::vector<engine::Ref<engine::SceneObject>> targets;  // the objects that must stay visible

  // Null when there is none.
  static ViewObstructionFader* Instance();

  // Adding an object twice keeps one entry.
  void AddTarget(engine::SceneObject& object);
  void RemoveTarget(engine::SceneObject& object);
  bool IsTarget(const engine::SceneObject& object) const;

  // Whether the fader is fading this renderer out at the moment (faded or on its way).
  bool IsObstructing(const engine::MeshRenderer& renderer) const;

 protected:
  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;

 private:
  struct Faded {
    engine::Ref<engine::MeshRenderer> renderer;
    float ownAlpha = 1.0f;  // the renderer's alpha before the fade, restored when it is clear
    float share = 1.0f;
    bool obstructing = false;
  };

  bool BelongsToTarget(const engine::SceneObject& object) const;
  void MarkObstruction(engine::SceneObject& object);
  void CastTowardsTargets();

  static constexpr std::size_t BATCH = 32;  // targets whose rays are cast together

  // The way from the camera to one target, obstruction by obstruction.
  struct Chain {
    engine::Vector3 goal{0.0f};
    engine::Vector3 from{0.0f};  // where its next ray starts
    engine::Vector3 direction{0.0f};
    bool open = false;  // whether its first ray was cast at all
    int length = 0;
    std::array<engine::SceneObject*, MAX_HITS_PER_RAY> obstructions{};
  };

  std::vector<Faded> _faded;
  std::array<Chain, BATCH> _chains{};
  std::array<engine::Physics::Ray, BATCH> _rays{};
  std::array<engine::RaycastHit, BATCH> _hits{};
  std::array<std::size_t, BATCH> _ray{};        // the chain each ray of a round is cast for
  engine::Ref<ViewObstructionFader> _previous;  // the shared instance before this one
};
