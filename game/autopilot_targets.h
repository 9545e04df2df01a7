// AutopilotTargets: the level's pickup spheres as the bot sees them, which are left and which are gone.
#pragma once

#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Scene;
}

namespace Zephra {
class PickupSphere;
}

namespace game {

// A sphere says nothing about being spent, so the bot reads what a player sees: a collected
// sphere starts shrinking at once and loses its visible parts a second later. Spheres whose object
// is inactive (waiting for the take-off, say) are counted but not aimed at until they show.
class AutopilotTargets {
 public:
  static constexpr int NONE = -1;

  AutopilotTargets();

  // Every sphere of the scene, in scene order; allocates only when the level holds more than the
  // room reserved up front.
  void Scan(const engine::Scene& scene);
  void Clear();
  // Once per frame: notes the spheres that were collected since the last call.
  void Update();

  int Total() const { return static_cast<int>(_spheres.size()); }
  int Collected() const { return _collected; }
  bool Spent(int index) const;
  // Nearest sphere that is still there and shown, or NONE.
  int Nearest(const engine::Vector3& from) const;
  bool Available(int index) const;
  // World centre of the sphere's trigger.
  engine::Vector3 Centre(int index) const;

 private:
  struct Entry {
    engine::Ref<Zephra::PickupSphere> pickup;
    engine::Ref<engine::SceneObject> body;  // the visible sphere, when the scene set one
    bool hadBody = false;
    float lastScale = 0.0f;
    bool spent = false;
  };
  bool IsGone(Entry& e) const;

  std::vector<Entry> _spheres;
  int _collected = 0;
};

}  // namespace game
