// Probe snapshots through the component registry.
#include "game/object_probe.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "game/trace_writer.h"

namespace game {

namespace {

// Turns a scene object into an ordered JSON snapshot: Describe writes path, active state and
// transform first, then a screen rectangle where there is one, then the components' fields. Floats
// of vectors and rectangles pass through TraceWriter::FloatValue, while field values come from the
// type registry's own writers. Nothing is kept between calls.
nlohmann::ordered_json Vec(const glm::vec3& v) {
  return nlohmann::ordered_json::array(
      {TraceWriter::FloatValue(v.x), TraceWriter::FloatValue(v.y), TraceWriter::FloatValue(v.z)});
}

}  // namespace

nlohmann::ordered_json ObjectProbe::Describe(const engine::SceneObject& object) {
  nlohmann::ordered_json out;
  out["path"] = object.Path();
  out["active"] = object.ActiveInHierarchy();
  const engine::Transform& transform = object.GetTransform();
  out["position"] = Vec(transform.Position());
  out["localPosition"] = Vec(transform.LocalPosition());
  out["rotation"] = Vec(transform.EulerAngles());
  out["localRotation"] = Vec(transform.LocalEulerAngles());
  out["scale"] = Vec(transform.LossyScale());
  out["localScale"] = Vec(transform.LocalScale());
  if (object.GetComponent<engine::RectTransform>()) {
    const engine::UIRect r = engine::RectTransform::ScreenRectOf(object);
    out["rect"] =
        nlohmann::ordered_json::array({TraceWriter::FloatValue(r.x), TraceWriter::FloatValue(r.y),
                                       TraceWriter::FloatValue(r.width), TraceWriter::FloatValue(r.height)});
  }

  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const auto& component : object.Components()) {
    // Skipped before a key is chosen, so a destroyed component does not use up a "[2]" either.
    if (component->IsDestroyed()) continue;
    std::string key = component->TypeName();
    // Tries numbers until one is free. For a third component of type T, "T" is taken, "T[2]" is
    // taken, and n = 3 gives "T[3]".
    for (int n = 2; fields.contains(key); ++n)
      key = std::string(component->TypeName()) + "[" + std::to_string(n) + "]";
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["enabled"] = component->Enabled();
    // A component whose type is not registered still gets an entry, holding just "enabled".
    if (const engine::TypeInfo* type = engine::TypeRegistry::Instance().Of(*component)) {
      for (const engine::FieldInfo& field : type->fields) {
        // A field without a writer has no way to give its value, so it is left out rather than
        // reported as null.
        if (!field.write) continue;
        nlohmann::json value;
        field.write(*component, value);
        entry[field.name] = nlohmann::ordered_json(value);
      }
    }
    fields[key] = std::move(entry);
  }
  out["fields"] = std::move(fields);
  return out;
}

}  // namespace game
