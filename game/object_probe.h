// What a probe reports about a scene object: its path, whether it is active, its whole transform and
// every registered field and readable property of its components.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class SceneObject;
}

namespace game {

class ObjectProbe {
 public:
  // {"path", "active" (active in the scene), "position" (world), "localPosition", "rotation" and
  // "localRotation" (Euler degrees, z then x then y), "scale" (world, lossy), "localScale", "rect"
  // (objects with a RectTransform only: [x, y, width, height] in screen pixels, origin bottom-left),
  // "fields": {"<Type>": {"enabled", <field or property>...}}} with fields in registration order. A second
  // component of the same type on the object is keyed "<Type>[2]", a third "<Type>[3]".
  static nlohmann::ordered_json Describe(const engine::SceneObject& object);
};

}  // namespace game
