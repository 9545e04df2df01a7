// Probe snapshots through the component registry.
#include "game/object_probe.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/trace_writer.h"

namespace game {

nlohmann::ordered_json ObjectProbe::Describe(const engine::SceneObject& object) {
  nlohmann::ordered_json out;
  out["path"] = object.Path();
  out["active"] = object.ActiveInHierarchy();
  const glm::vec3 p = object.GetTransform().Position();
  out["position"] = nlohmann::ordered_json::array(
      {TraceWriter::FloatValue(p.x), TraceWriter::FloatValue(p.y), TraceWriter::FloatValue(p.z)});

  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const auto& component : object.Components()) {
    if (component->IsDestroyed()) continue;
    std::string key = component->TypeName();
    for (int n = 2; fields.contains(key); ++n)
      key = std::string(component->TypeName()) + "[" + std::to_string(n) + "]";
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["enabled"] = component->Enabled();
    if (const engine::TypeInfo* type = engine::TypeRegistry::Instance().Of(*component)) {
      for (const engine::FieldInfo& field : type->fields) {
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
