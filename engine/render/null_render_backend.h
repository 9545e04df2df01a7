// A back end that draws nothing and records the frame's blits, so tests and headless runs can check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/render/material.h"
#include "engine/render/render_backend.h"

namespace engine {

// One blit as it happened: the textures, and the material as it was at that moment.
struct BlitRecord {
  const RenderTexture* source = nullptr;
  const RenderTexture* destination = nullptr;
  bool hasMaterial = false;
  ObjectHandle material;  // which material was copied, to copy only its values when it comes again
  std::string materialName;
  std::string shaderName;
  std::vector<MaterialProperty> properties;  // a snapshot, not a view of the live material

  bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  const MaterialProperty* FindProperty(std::string_view name) const;
};

class NullRenderBackend : public RenderBackend {
 public:
  void BeginFrame(RenderTexture& screen) override;
  void DrawScene(const Camera& camera, const Scene& scene, RenderTexture& target) override;
  void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) override;
  void EndFrame() override;

  // The blits since the last BeginFrame (or since construction). Only one frame is kept, so a long
  // headless run does not grow; the records' storage is reused from frame to frame.
  std::span<const BlitRecord> FrameBlits() const { return {_blits.data(), _blitCount}; }
  std::uint64_t TotalBlits() const { return _totalBlits; }
  std::uint64_t FramesRendered() const { return _framesEnded; }
  std::uint64_t ScenesDrawn() const { return _scenesDrawn; }
  const Camera* LastCamera() const { return _lastCamera; }

 private:
  std::vector<BlitRecord> _blits;
  std::size_t _blitCount = 0;
  std::uint64_t _totalBlits = 0;
  std::uint64_t _framesEnded = 0;
  std::uint64_t _scenesDrawn = 0;
  const Camera* _lastCamera = nullptr;  // for assertions only; never dereferenced here
};

}  // namespace engine
