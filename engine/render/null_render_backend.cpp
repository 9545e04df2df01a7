// The recording null back end.
#include "engine/render/null_render_backend.h"

namespace engine {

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
    r.materialName = material->Name();
    r.shaderName = material->shaderName;
    r.properties = material->Properties();
  } else {
    r.materialName.clear();
    r.shaderName.clear();
    r.properties.clear();
  }
  ++_totalBlits;
}

void NullRenderBackend::EndFrame() { ++_framesEnded; }

}  // namespace engine
