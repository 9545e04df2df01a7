// Draws what a camera sees into the bound framebuffer: meshes, water, sky and sun, transparent meshes,
// trails.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
  // While deferred, what no point light reaches is drawn by the point-light build given no lights (the
  // same light), so the plain build's first draw, which on software GL compiles it, can wait a frame.
  void DeferPlainLit(bool defer) { _plainLitDeferred = defer; }

 private:
  struct Frustum;  // the view's six planes

  // Every uniform the scene's shaders take; each program resolves the ones it has once, at load.
  enum Uniform : std::uint8_t {
    U_VIEW_PROJECTION,
    U_CAMERA_POSITION,
    U_AMBIENT,
    U_FOG_COLOR,
    U_FOG_RANGE,
    U_DIRECTIONAL_DIRECTION,
    U_DIRECTIONAL_COLOR,
    U_POINT_COUNT,
    U_POINT_POSITION_RANGE,
    U_POINT_COLOR,
    U_MODEL,
    U_NORMAL_MATRIX,
    U_COLOR,
    U_EMISSION,
    U_SKY_TOP,
    U_SKY_HORIZON,
    U_GROUND,
    U_SUN_COLOR,
    U_SUN_DIRECTION,
    U_SUN_COSINE,
    U_CAMERA_ROTATION,
    U_TAN_HALF_FOV,
    U_SIZE,
    U_HEIGHT,
    U_DEEP_COLOR,
    U_SHALLOW_COLOR,
    U_WAVES,
    U_WAVE_PHASE,
    U_GRID_AMPLITUDE,
    U_WAVE_FADE,
    U_RESOLUTION,
    U_CAMERA_GRID,
    U_GRID_FADE,
    U_TILE_ORIGIN,
    UNIFORM_COUNT
  };
  // A program with its locations, and the last value given to those that rarely change (the
  // environment's), so an unchanged one is not sent again.
  struct Program {
    GlProgram program;
    std::array<int, UNIFORM_COUNT> location{};
    std::array<Vector4, UNIFORM_COUNT> kept{};
    std::array<bool, UNIFORM_COUNT> known{};

    bool Load(const std::string& vertexPath, const std::string& fragmentPath, std::string& error,
              std::string_view defines = {});
    void Use() const { program.Use(); }
    int operator[](Uniform u) const { return location[u]; }
    // Sends value (its first `components`) unless it is what this program was last given.
    void Keep(Uniform u, const Vector4& value, int components);
  };
  struct Environment {
    Vector3 skyTop{0.0f}, skyHorizon{0.0f}, ground{0.0f}, sunColor{0.0f}, sunDirection{0.0f}, ambient{0.0f};
    float sunCosine = 0.9994f;
    Vector4 fogColor{0.0f};  // a = on
    Vector2 fogRange{0.0f, 1.0f};
  };
  // One cluster of a renderer's mesh.
  struct Item {
    const MeshRenderer* renderer;
    const GlMesh* mesh;
    glm::mat4 model;
    Vector4 color;
    Vector4 emission;  // rgb added, a = factor on the base colour
    float distance;
    int firstIndex;
    int indexCount;
    std::uint8_t points;  // bit i: the frame's point light i reaches the cluster
  };
  static_assert(MAX_POINT_LIGHTS <= 8, "Item::points holds one bit a light");
  struct TrailVertex {
    float x, y, z, r, g, b, a;
  };
  // A square of n x n quads over one water tile (0..1 each way); one per level of detail.
  struct WaterPatch {
    std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
  };
  static constexpr int WATER_TILE_CELLS = 16;    // grid squares along a tile's side at full detail
  static constexpr int WATER_DETAIL_LEVELS = 5;  // 16, 8, 4, 2 and 1 quads along a side

  void Collect(const Scene& scene);
  void BuildEnvironment(const Camera& camera);
  void DrawItems(const std::vector<Item>& items);
  // Picks the frame's point lights (the nearest to the camera) into _point*.
  void ChoosePointLights(const Vector3& cameraPosition);
  // Which of the frame's point lights can light a sphere (world space).
  std::uint8_t PointsReaching(const Vector3& centre, float radius) const;
  // Gives _litPoints the point lights of mask, in the frame's order.
  void SendPointLights(std::uint8_t mask);
  void DrawWater(const glm::mat4& viewProjection, const Vector3& cameraPosition, const Frustum& frustum);
  void DrawSky(const Camera& camera, float aspect);
  void DrawTrails(const Vector3& cameraPosition, const glm::mat4& viewProjection);
  void BuildWaterPatches();
  void DrawWaterSurface(const WaterSurface& water, const glm::mat4& viewProjection, const Frustum& frustum,
                        const Vector3& cameraPosition);
  // Sends what every water draw of the frame shares to program.
  void SetWaterFrame(Program& program, const glm::mat4& viewProjection, const Vector3& cameraPosition);
  void SetFog(Program& program) const;

  // Makes program current with the frame's view-projection and camera position.
  static void UseWithView(const Program& program, const glm::mat4& viewProjection,
                          const Vector3& cameraPosition);
  // Sends what every lit draw of the frame shares to program.
  void SetLitFrame(Program& program, const glm::mat4& viewProjection, const Vector3& cameraPosition);

  // _lit draws what no point light reaches, _litPoints the rest (the same shader with its point lights);
  // _water draws a sea whose grid carries no wave, _waterGrid one whose grid is raised by its waves.
  Program _lit, _litPoints, _water, _waterGrid, _sky, _trail;
  GlMeshCache _meshes;
  Stats _stats;
  bool _timeParts = false;
  Environment _env;

  // Per-frame lists, reused so that a running level draws without allocating.
  std::vector<Component*> _live;
  // What each component type is to this pass, by the address of its type name (one per class).
  enum class Kind : std::uint8_t { Unknown, Other, Renderer, Light, Trail, Water, Environment };
  struct KindEntry {
    const char* typeName = nullptr;
    Kind kind = Kind::Unknown;
  };
  static constexpr std::size_t KIND_SLOTS = 256;  // far more than there are component types
  std::array<KindEntry, KIND_SLOTS> _kinds{};
  Kind KindOf(const Component& component);
  static Kind Classify(const Component& component);
  int _frontFace = 0;  // the winding last set, 0 when unknown
  std::vector<const MeshRenderer*> _renderers;
  std::vector<const Light*> _directional;
  std::vector<const Light*> _points;
  std::vector<const TrailRenderer*> _trails;
  std::vector<const WaterSurface*> _waters;
  const RenderEnvironment* _environment = nullptr;
  // The frame's point lights and the set _litPoints was last given (-1: none yet).
  int _pointCount = 0;
  std::array<Vector4, MAX_POINT_LIGHTS> _pointPositionRange{};
  std::array<Vector3, MAX_POINT_LIGHTS> _pointColor{};
  int _sentPoints = -1;
  bool _plainLitDeferred = false;
  std::array<Vector3, MAX_DIRECTIONAL_LIGHTS> _directionalDirection{}, _directionalColor{};
  int _directionalCount = 0;
  std::vector<Item> _opaque;
  std::vector<Item> _transparent;
  std::vector<TrailVertex> _trailVertices;
  std::vector<std::pair<int, int>> _trailRanges;  // first vertex, count
  std::uint32_t _trailArray = 0, _trailBuffer = 0;
  std::size_t _trailCapacity = 0;  // vertices the GL buffer holds
  std::uint32_t _emptyArray = 0;
  std::array<WaterPatch, WATER_DETAIL_LEVELS> _waterPatches{};
};

}  // namespace engine
