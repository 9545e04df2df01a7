// The recording null back end.
#include "engine/render/null_render_backend.h"

namespace engine {

// Records each blit into a slot of a growing list: BeginFrame rewinds the count, Blit fills the
// next slot, and EndFrame only counts frames. Totals run on across frames, while the lookups on a
// record read the property snapshot taken at the blit.
const MaterialProperty* BlitRecord::FindProperty(std::string_view name) const {
  for (const MaterialProperty& p : properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

float BlitRecord::GetFloat(std::string_view name) const {
  const MaterialProperty* p = FindProperty(name);
  return p ? p->value.x : 0.0f;
}

Vector4 BlitRecord::GetVector(std::string_view name) const {
  const MaterialProperty* p = FindProperty(name);
  return p ? p->value : Vector4(0.0f);
}

void NullRenderBackend::BeginFrame(RenderTexture& /*screen*/) { _blitCount = 0; }

void NullRenderBackend::DrawScene(const Camera& camera, const Scene& /*scene*/, RenderTexture& /*target*/) {
  ++_scenesDrawn;
  _lastCamera = &camera;
}

void NullRenderBackend::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
  if (_blitCount == _blits.size()) _blits.emplace_back();
  // Assigning into a kept record reuses its strings' and vector's storage.
  BlitRecord& r = _blits[_blitCount++];
  r.source = &source;
  r.destination = &destination;
  r.hasMaterial = material != nullptr;
  if (material) {
    const std::vector<MaterialProperty>& properties = material->Properties();
    r.shaderName = material->shaderName;
    if (r.material == material->Handle() && r.properties.size() == properties.size()) {
      // The same material as this record's last time: its name and its properties' names are as they
      // were (neither ever changes), only the values and types need copying.
      for (std::size_t i = 0; i < properties.size(); ++i) {
        r.properties[i].type = properties[i].type;
        r.properties[i].value = properties[i].value;
      }
    } else {
      r.material = material->Handle();
      r.materialName = material->Name();
      r.properties = properties;
    }
  } else {
    r.material = {};
    r.materialName.clear();
    r.shaderName.clear();
    r.properties.clear();
  }
  ++_totalBlits;
}

void NullRenderBackend::EndFrame() { ++_framesEnded; }

}  // namespace engine
