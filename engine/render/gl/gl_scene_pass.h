// Draws what a camera sees into the bound framebuffer: meshes, water, sky and sun, transparent meshes,
// trails.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_program.h"

namespace engine {

class Camera;
class Component;
class Light;
class MeshRenderer;
class RenderEnvironment;
class Scene;
class TrailRenderer;
class WaterSurface;

class GlScenePass {
 public:
  static constexpr int MAX_DIRECTIONAL_LIGHTS = 4;
  static constexpr int MAX_POINT_LIGHTS = 8;  // the nearest to the camera win

  struct Stats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int culled = 0;
    // With part timing on (benchmarks): wall time of each part, each one waited for.
    std::int64_t opaqueNs = 0;  // the opaque meshes
    std::int64_t waterNs = 0;
    std::int64_t skyNs = 0;
  };

  GlScenePass();
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  // Loads lit, water, sky and trail shaders; false with the file and the info log on failure.
  bool Initialize(const std::string& shaderDir, std::string& error);

  // Into the framebuffer bound now, of that size: clears it and draws the scene.
  void Draw(const Camera& camera, const Scene& scene, int width, int height);

  GlMeshCache& Meshes() { return _meshes; }
  const Stats& LastStats() const { return _stats; }
  // Waits for GL around the opaque meshes, the water and the sky and records their times (off by default).
  void TimeParts(bool on) { _timeParts = on; }

 private:
  struct Environment {
    Vector3 skyTop{0.0f}, skyHorizon{0.0f}, ground{0.0f}, sunColor{0.0f}, sunDirection{0.0f}, ambient{0.0f};
    float sunCosine = 0.9994f;
    Vector4 fogColor{0.0f};  // a = on
    Vector2 fogRange{0.0f, 1.0f};
  };
  struct Item {
    const MeshRenderer* renderer;
    const GlMesh* mesh;
    glm::mat4 model;
    Vector4 color;
    Vector4 emission;  // rgb added, a = factor on the base colour
    float distance;
  };
  struct TrailVertex {
    float x, y, z, r, g, b, a;
  };
  struct WaterGrid {
    std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
  };

  void Collect(const Scene& scene);
  void BuildEnvironment(const Camera& camera);
  void DrawItems(const std::vector<Item>& items);
  void DrawWater(const glm::mat4& viewProjection, const Vector3& cameraPosition);
  void DrawSky(const Camera& camera, float aspect);
  void DrawTrails(const Vector3& cameraPosition, const glm::mat4& viewProjection);
  const WaterGrid& Grid(int resolution);
  void SetFog(const GlProgram& program) const;

  GlProgram _lit, _water, _sky, _trail;
  GlMeshCache _meshes;
  Stats _stats;
  bool _timeParts = false;
  Environment _env;

  // Per-frame lists, reused so that a running level draws without allocating.
  std::vector<Component*> _live;
  std::vector<const MeshRenderer*> _renderers;
  std::vector<const Light*> _directional;
  std::vector<const Light*> _points;
  std::vector<const TrailRenderer*> _trails;
  std::vector<const WaterSurface*> _waters;
  const RenderEnvironment* _environment = nullptr;
  std::vector<Item> _opaque;
  std::vector<Item> _transparent;
  std::vector<TrailVertex> _trailVertices;
  std::vector<std::pair<int, int>> _trailRanges;  // first vertex, count
  std::uint32_t _trailArray = 0, _trailBuffer = 0;
  std::size_t _trailCapacity = 0;  // vertices the GL buffer holds
  std::uint32_t _emptyArray = 0;
  std::map<int, WaterGrid> _grids;  // by resolution
};

}  // namespace engine
