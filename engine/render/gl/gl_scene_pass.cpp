// The scene pass: collect the frame's drawables, then opaque meshes front to back, water, sky,
// transparent meshes back to front, and trails, all with the camera's view and projection as given.
#include "engine/render/gl/gl_scene_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_pass_timer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_surface.h"

namespace engine {
namespace {

// Only starting capacities: the lists are cleared and refilled in each Draw and may grow past
// these sizes. Clearing keeps the storage, so a steady scene soon stops allocating.
constexpr std::size_t RESERVED_ITEMS = 2048;
constexpr std::size_t RESERVED_TRAILS = 16;

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Each Send writes to whichever program is in use, so Use must come first. GL ignores a location
// of -1, so a shader without that uniform is harmless here.
void Send(int location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
void Send(int location, const Vector4& v) { glUniform4f(location, v.x, v.y, v.z, v.w); }
void Send(int location, const Vector2& v) { glUniform2f(location, v.x, v.y); }
void Send(int location, float v) { glUniform1f(location, v); }
void Send(int location, const glm::mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void Send(int location, const glm::mat3& m) { glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

// The names of GlScenePass::Uniform, in its order.
constexpr const char* UNIFORM_NAMES[] = {"uViewProjection",
                                         "uCameraPosition",
                                         "uAmbient",
                                         "uFogColor",
                                         "uFogRange",
                                         "uDirectionalDirection",
                                         "uDirectionalColor",
                                         "uPointCount",
                                         "uPointPositionRange",
                                         "uPointColor",
                                         "uModel",
                                         "uNormalMatrix",
                                         "uColor",
                                         "uEmission",
                                         "uSkyTop",
                                         "uSkyHorizon",
                                         "uGround",
                                         "uSunColor",
                                         "uSunDirection",
                                         "uSunCosine",
                                         "uCameraRotation",
                                         "uTanHalfFov",
                                         "uSize",
                                         "uHeight",
                                         "uDeepColor",
                                         "uShallowColor",
                                         "uWaves",
                                         "uWavePhase",
                                         "uGridAmplitude",
                                         "uWaveFade",
                                         "uResolution",
                                         "uCameraGrid",
                                         "uGridFade",
                                         "uTileOrigin"};

// The normal matrix up to a positive factor (the shaders normalise): the cofactors of the model's 3x3,
// turned round when it mirrors. No division, so a tiny scale cannot overflow it.
glm::mat3 NormalMatrix(const glm::mat4& model, float determinant) {
  // For a scale of (2, 1, 1) the cross products give the diagonal (1, 2, 2), which is the inverse
  // transpose (0.5, 1, 1) times the determinant 2. The sign undoes the flip that a negative
  // determinant would bring.
  const Vector3 x(model[0]), y(model[1]), z(model[2]);
  const float sign = determinant < 0.0f ? -1.0f : 1.0f;
  return glm::mat3(glm::cross(y, z) * sign, glm::cross(z, x) * sign, glm::cross(x, y) * sign);
}

}  // namespace

// The six clip planes of a GL view-projection (x, y, z in -w..w), normalised so distances are metres.
struct GlScenePass::Frustum {
  std::array<Vector4, 6> planes{};
  explicit Frustum(const glm::mat4& m) {
    // glm indexes by column first, so each r gathers one row of the matrix. Row i times a point
    // gives that point's clip coordinate i.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Left, right, bottom, top, near, far. A point is inside the left plane when x + w >= 0 in
    // clip space, which is the dot product of r3 + r0 with the point, and so on for the others.
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vector4& p : planes) {
      // A plane without a direction is left as it is rather than divided by zero.
      const float len = glm::length(Vector3(p));
      if (len > 0.0f) p /= len;
    }
  }
  // Tells whether a sphere lies wholly behind at least one plane. The test errs towards drawing: a
  // sphere near a corner can pass although it misses the view, but one that touches the view is
  // kept.
  bool Outside(const Vector3& centre, float radius) const {
    for (const Vector4& p : planes) {
      if (glm::dot(Vector3(p), centre) + p.w < -radius) return true;
    }
    return false;
  }
};

bool GlScenePass::Program::Load(const std::string& vertexPath, const std::string& fragmentPath,
                                std::string& error, std::string_view defines) {
  // This checks only the number of names. Their order must still be kept in step with the enum by
  // hand, since a swapped pair would compile and send values to the wrong uniforms.
  static_assert(std::size(UNIFORM_NAMES) == UNIFORM_COUNT);
  if (!program.Load(vertexPath, fragmentPath, error, defines)) return false;
  for (std::size_t i = 0; i < UNIFORM_COUNT; ++i) location[i] = program.Location(UNIFORM_NAMES[i]);
  // Nothing has been sent to the new program yet, so the first Keep of each uniform must go
  // through whatever its value.
  known.fill(false);
  return true;
}

// Sends a uniform only when it differs from what this program last got. GL stores uniforms per
// program, so the remembered values hold from frame to frame. The program must be in use, and a
// uniform set through here must not also be set directly, or the remembered value goes stale.
void GlScenePass::Program::Keep(Uniform u, const Vector4& value, int components) {
  // All four components are compared, even when fewer are sent, so callers pad the unused ones
  // with constant zeros.
  if (known[u] && kept[u] == value) return;
  known[u] = true;
  kept[u] = value;
  switch (components) {
    case 1:
      glUniform1f(location[u], value.x);
      break;
    case 2:
      glUniform2f(location[u], value.x, value.y);
      break;
    case 3:
      glUniform3f(location[u], value.x, value.y, value.z);
      break;
    default:
      glUniform4f(location[u], value.x, value.y, value.z, value.w);
      break;
  }
}

GlScenePass::GlScenePass() {
  _live.reserve(RESERVED_ITEMS);
  _renderers.reserve(RESERVED_ITEMS);
  _opaque.reserve(RESERVED_ITEMS);
  _transparent.reserve(RESERVED_ITEMS / 4);
  _directional.reserve(16);
  _points.reserve(64);
  _trails.reserve(RESERVED_TRAILS);
  _waters.reserve(4);
  // Two vertices for each point of a trail, plus two for the object's present position at its
  // head. Initialize also takes the size of the GL buffer from this capacity.
  _trailVertices.reserve(RESERVED_TRAILS * (TrailRenderer::MAX_POINTS + 1) * 2);
  _trailRanges.reserve(RESERVED_TRAILS);
}

// Deleting GL objects needs the context to be current still, so the pass must be destroyed before
// the context is.
GlScenePass::~GlScenePass() {
  for (WaterPatch& patch : _waterPatches) {
    if (patch.vertexArray) glDeleteVertexArrays(1, &patch.vertexArray);
    if (patch.vertexBuffer) glDeleteBuffers(1, &patch.vertexBuffer);
    if (patch.indexBuffer) glDeleteBuffers(1, &patch.indexBuffer);
  }
  if (_trailArray) glDeleteVertexArrays(1, &_trailArray);
  if (_trailBuffer) glDeleteBuffers(1, &_trailBuffer);
  if (_emptyArray) glDeleteVertexArrays(1, &_emptyArray);
}

// Loads the programs first and stops at the first failure, leaving the reason in error; the
// buffers and vertex arrays are made only once every program has loaded. Must succeed before Draw
// is called.
bool GlScenePass::Initialize(const std::string& shaderDir, std::string& error) {
  if (!_lit.Load(shaderDir + "/lit.vert", shaderDir + "/lit.frag", error)) return false;
  // The same two source files built a second time with point lights switched on. DrawItems picks
  // between the two builds for each item, so meshes out of reach of the point lights can use the
  // plain one.
  if (!_litPoints.Load(shaderDir + "/lit.vert", shaderDir + "/lit.frag", error, "#define POINT_LIGHTS 1\n"))
    return false;
  if (!_water.Load(shaderDir + "/water.vert", shaderDir + "/water.frag", error)) return false;
  if (!_waterGrid.Load(shaderDir + "/water.vert", shaderDir + "/water.frag", error, "#define GRID_WAVES 1\n"))
    return false;
  if (!_sky.Load(shaderDir + "/sky.vert", shaderDir + "/sky.frag", error)) return false;
  if (!_trail.Load(shaderDir + "/trail.vert", shaderDir + "/trail.frag", error)) return false;

  BuildWaterPatches();
  // The sky is drawn with this array bound: it has no attributes enabled, so no vertex data is
  // read.
  glGenVertexArrays(1, &_emptyArray);
  glGenVertexArrays(1, &_trailArray);
  glGenBuffers(1, &_trailBuffer);
  glBindVertexArray(_trailArray);
  // The vertex array records the buffer bound when glVertexAttribPointer is called, so this bind
  // must come before the attribute calls below. DrawTrails can later resize the buffer without
  // repeating them, because the buffer's name stays the same.
  glBindBuffer(GL_ARRAY_BUFFER, _trailBuffer);
  _trailCapacity = _trailVertices.capacity();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_trailCapacity * sizeof(TrailVertex)), nullptr,
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The colour's four floats follow the three of the position, so they start 12 bytes into each
  // TrailVertex. A change to that struct's layout must be matched here.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Sorts the scene's live components into one list per kind. The lists hold plain pointers into the
// scene, so they are good only while the scene stays unchanged, and each Draw rebuilds them.
void GlScenePass::Collect(const Scene& scene) {
  _renderers.clear();
  _directional.clear();
  _points.clear();
  _trails.clear();
  _waters.clear();
  _environment = nullptr;
  scene.CollectLive(_live);
  for (Component* c : _live) {
    switch (KindOf(*c)) {
      case Kind::Renderer:
        _renderers.push_back(static_cast<const MeshRenderer*>(c));
        break;
      case Kind::Light: {
        const auto* l = static_cast<const Light*>(c);
        (l->lightType == LightType::Directional ? _directional : _points).push_back(l);
        break;
      }
      case Kind::Trail:
        _trails.push_back(static_cast<const TrailRenderer*>(c));
        break;
      case Kind::Water:
        _waters.push_back(static_cast<const WaterSurface*>(c));
        break;
      case Kind::Environment:
        // The first environment found is the one used; later ones are ignored.
        if (!_environment) _environment = static_cast<const RenderEnvironment*>(c);
        break;
      default:
        break;
    }
  }
}

// A class's type name is one string, so its address tells the class apart (component type names are
// unique, as scene files need); the first of each is sorted by casting, every later one by a look-up.
GlScenePass::Kind GlScenePass::KindOf(const Component& c) {
  const char* name = c.TypeName();
  // The address, less its low three bits, picks the first slot to try. When another type holds
  // that slot the search steps to the next, wrapping round at the end of the table.
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(name) >> 3) % KIND_SLOTS;
  for (std::size_t probe = 0; probe < KIND_SLOTS; ++probe, slot = (slot + 1) % KIND_SLOTS) {
    KindEntry& entry = _kinds[slot];
    // Compares the pointers, not the characters, so a hit costs no string work and no cast.
    if (entry.typeName == name) return entry.kind;
    if (entry.typeName) continue;
    // Entries are never taken out here, so an empty slot proves that the name is not stored
    // further along. The kind is worked out once and kept under this name.
    entry = {name, Classify(c)};
    return entry.kind;
  }
  return Classify(c);  // the table is full (far beyond the engine's few dozen types): cast every time
}

// A class derived from one of these counts as its base, since dynamic_cast accepts it. KindOf
// stores the answer by type name, so two classes sharing a name would share the first one's kind.
GlScenePass::Kind GlScenePass::Classify(const Component& c) {
  if (dynamic_cast<const MeshRenderer*>(&c)) return Kind::Renderer;
  if (dynamic_cast<const Light*>(&c)) return Kind::Light;
  if (dynamic_cast<const TrailRenderer*>(&c)) return Kind::Trail;
  if (dynamic_cast<const WaterSurface*>(&c)) return Kind::Water;
  if (dynamic_cast<const RenderEnvironment*>(&c)) return Kind::Environment;
  return Kind::Other;
}

// Fills _env with the frame's sky, sun, fog and ambient values. It reads _environment and
// _directional, so Collect must have run for this frame.
void GlScenePass::BuildEnvironment(const Camera& camera) {
  Environment& env = _env;
  if (_environment) {
    const RenderEnvironment& e = *_environment;
    env.skyTop = Rgb(e.skyTopColor);
    env.skyHorizon = Rgb(e.skyHorizonColor);
    env.ground = Rgb(e.groundColor);
    env.sunColor = Rgb(e.sunColor);
    // The size is an angle in degrees, held between 0.05 and 30 and stored as a cosine, so a
    // larger sun gives a smaller number: 2 degrees gives about 0.9994.
    env.sunCosine = std::cos(glm::radians(std::clamp(e.sunSize, 0.05f, 30.0f)));
    env.ambient = Rgb(e.ambientColor);
    // The fourth component is the fog switch, 1 for on and 0 for off.
    env.fogColor = Vector4(Rgb(e.fogColor), e.fog ? 1.0f : 0.0f);
    // Keeps the fog's end past its start, so the range has a width: a start of 10 with an end of 5
    // becomes 10 to 10.001.
    env.fogRange = {e.fogStart, std::max(e.fogEnd, e.fogStart + 0.001f)};
  } else {
    // No environment: a sky made from the camera's clear colour, no fog.
    const Vector3 clear = Rgb(camera.clearColor);
    env.skyTop = clear;
    // The horizon is the clear colour moved 45 percent of the way to white: a channel of 0.2
    // becomes 0.2 * 0.55 + 0.45 = 0.56.
    env.skyHorizon = glm::mix(clear, Vector3(1.0f), 0.45f);
    env.ground = clear * 0.6f;
    env.sunColor = Vector3(1.0f, 0.95f, 0.8f);
    env.sunCosine = std::cos(glm::radians(2.0f));
    env.ambient = Vector3(0.3f, 0.34f, 0.4f);
    env.fogColor = Vector4(0.0f);
    env.fogRange = {0.0f, 1.0f};
  }
  // A light's forward axis points the way its light travels, so it is negated to point towards the
  // sun. The first directional light in the scene serves as the sun; without one a fixed direction
  // above the horizon is used.
  env.sunDirection = _directional.empty() ? glm::normalize(Vector3(0.4f, 0.55f, 0.6f))
                                          : -glm::normalize(_directional.front()->GetTransform().Forward());
}

// The program must already be in use, as Keep writes to the current one.
void GlScenePass::SetFog(Program& program) const {
  program.Keep(U_FOG_COLOR, _env.fogColor, 4);
  program.Keep(U_FOG_RANGE, Vector4(_env.fogRange, 0.0f, 0.0f), 2);
}

// Draws one view of the scene into the framebuffer that is bound on entry; only the viewport is
// set here. The steps depend on each other: Collect feeds BuildEnvironment and ChoosePointLights,
// and the chosen lights must be known before the clusters are given their light masks.
void GlScenePass::Draw(const Camera& camera, const Scene& scene, int width, int height) {
  _stats = {};
  Collect(scene);
  BuildEnvironment(camera);

  // A target with no width or height counts as one pixel, so the division stays defined.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  const glm::mat4 view = camera.View();
  const glm::mat4 viewProjection = camera.Projection(aspect) * view;
  const Vector3 cameraPosition = camera.GetTransform().Position();
  const Frustum frustum(viewProjection);

  glViewport(0, 0, width, height);
  // glClear obeys the depth mask, so depth writes must be on before the clear below or the old
  // depth would stay.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  // Depth only: the sky, drawn at the far plane, shades every pixel nothing else covered.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Meshes are counter-clockwise seen from outside; the left-handed projection keeps that on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // Mirrors GL's own setting so DrawItems can skip needless changes. The two must be set together.
  _frontFace = GL_CCW;

  // Has to come before the loop below: PointsReaching tests each cluster against the lights chosen
  // here, and its bits are positions in that list.
  ChoosePointLights(cameraPosition);

  // Sort the renderers' clusters into opaque and transparent items, dropping what lies outside the view.
  _opaque.clear();
  _transparent.clear();
  for (const MeshRenderer* r : _renderers) {
    const Mesh* mesh = r->mesh.Get();
    if (!mesh) continue;
    const GlMesh* gpu = _meshes.Get(*mesh);
    if (!gpu) continue;
    const glm::mat4 model = r->GetTransform().LocalToWorld();
    // The longest axis is used so that the bounding sphere still covers a mesh stretched unevenly:
    // a scale of (1, 3, 2) turns a radius of 0.5 into 1.5.
    const float scale = std::max(
        {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    if (scale < 1e-6f) continue;  // shrunk away: nothing to draw, and no normal matrix to make
    Vector4 color, emission;
    bool valuesRead = false;
    for (const GlMeshCluster& cluster : gpu->clusters) {
      const Vector3 centre = Vector3(model * Vector4(cluster.boundsCentre, 1.0f));
      const float radius = cluster.boundsRadius * scale;
      // Clusters are tested one by one, so a large mesh partly in view draws only the parts whose
      // spheres touch the view.
      if (frustum.Outside(centre, radius)) {
        ++_stats.culled;
        continue;
      }
      // The colours belong to the renderer, not the cluster, so they are read once, at its first
      // visible cluster. A renderer wholly out of view never reads them.
      if (!valuesRead) {
        r->LitValues(color, emission);
        valuesRead = true;
      }
      const Item item{r,
                      gpu,
                      model,
                      color,
                      emission,
                      glm::distance(centre, cameraPosition),
                      cluster.firstIndex,
                      cluster.indexCount,
                      PointsReaching(centre, radius)};
      (color.a < 0.999f ? _transparent : _opaque).push_back(item);
    }
  }
  // Nearest first lets the depth test reject hidden pixels before they are shaded. The order
  // affects the cost, not the picture.
  std::sort(_opaque.begin(), _opaque.end(),
            [](const Item& a, const Item& b) { return a.distance < b.distance; });
  // Blending mixes with what is already there, so the furthest must be drawn first. The distance
  // is to the centre of each cluster's sphere.
  std::sort(_transparent.begin(), _transparent.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });

  // Lights for the lit shader: the first directional lights in scene order; each draw gets those of
  // the frame's point lights that reach it.
  _directionalCount = std::min(static_cast<int>(_directional.size()), MAX_DIRECTIONAL_LIGHTS);
  // SetLitFrame sends the whole arrays, so entries past the count are zeroed; otherwise a light
  // from an earlier frame would go on shining.
  _directionalDirection = {};
  _directionalColor = {};
  for (int i = 0; i < _directionalCount; ++i) {
    const Light& l = *_directional[static_cast<std::size_t>(i)];
    _directionalDirection[static_cast<std::size_t>(i)] = glm::normalize(l.GetTransform().Forward());
    _directionalColor[static_cast<std::size_t>(i)] = Rgb(l.color) * l.intensity;
  }
  // Uniforms belong to a program, so both builds need the frame's values before DrawItems switches
  // between them.
  SetLitFrame(_litPoints, viewProjection, cameraPosition);
  SetLitFrame(_lit, viewProjection, cameraPosition);
  // No mask equals -1, so the first item drawn with point lights sends them again. Without this, a
  // mask equal to the last one of the previous frame would leave that frame's lights in the
  // shader.
  _sentPoints = -1;
  {
    // Each part sits in its own braces so that its timer ends before the next part begins.
    const GlPassTimer timer(_timeParts, _stats.opaqueNs);
    DrawItems(_opaque);
  }
  {
    const GlPassTimer timer(_timeParts, _stats.waterNs);
    DrawWater(viewProjection, cameraPosition, frustum);
  }
  {
    const GlPassTimer timer(_timeParts, _stats.skyNs);
    DrawSky(camera, aspect);
  }

  // Transparent meshes test depth but do not write it: opaque things still hide them, while they
  // cannot hide each other or the trails drawn later. The sky must already be in place for them to
  // blend over.
  if (!_transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(_transparent);
  }
  DrawTrails(cameraPosition, viewProjection);

  // Leave the state image effects expect.
  glDepthMask(GL_TRUE);
  // DrawTrails returns early when there are no trails, so the blending turned on for transparent
  // meshes may still be on at this point.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (_frontFace != GL_CCW) glFrontFace(GL_CCW);
  _frontFace = GL_CCW;
  // An index buffer bound later would be recorded in whichever vertex array is still bound, so
  // none is left bound.
  glBindVertexArray(0);
}

void GlScenePass::UseWithView(const Program& program, const glm::mat4& viewProjection,
                              const Vector3& cameraPosition) {
  program.Use();
  Send(program[U_VIEW_PROJECTION], viewProjection);
  Send(program[U_CAMERA_POSITION], cameraPosition);
}

// Gives one build of the lit shader the values shared by the whole frame and leaves that program
// in use. The light arrays and _env must be filled first.
void GlScenePass::SetLitFrame(Program& program, const glm::mat4& viewProjection,
                              const Vector3& cameraPosition) {
  UseWithView(program, viewProjection, cameraPosition);
  program.Keep(U_AMBIENT, Vector4(_env.ambient, 0.0f), 3);
  SetFog(program);
  glUniform3fv(program[U_DIRECTIONAL_DIRECTION], MAX_DIRECTIONAL_LIGHTS,
               glm::value_ptr(_directionalDirection[0]));
  glUniform3fv(program[U_DIRECTIONAL_COLOR], MAX_DIRECTIONAL_LIGHTS, glm::value_ptr(_directionalColor[0]));
}

// Moves the lights nearest the camera to the front of _points and copies them out, ready to send.
// Lights past MAX_POINT_LIGHTS are left out for this frame. A light's position in the copied
// arrays is also its bit in the masks made by PointsReaching.
void GlScenePass::ChoosePointLights(const Vector3& cameraPosition) {
  const auto nearer = [&cameraPosition](const Light* a, const Light* b) {
    return glm::distance(a->GetTransform().Position(), cameraPosition) <
           glm::distance(b->GetTransform().Position(), cameraPosition);
  };
  _pointCount = std::min(static_cast<int>(_points.size()), MAX_POINT_LIGHTS);
  std::partial_sort(_points.begin(), _points.begin() + _pointCount, _points.end(), nearer);
  for (int i = 0; i < _pointCount; ++i) {
    const Light& l = *_points[static_cast<std::size_t>(i)];
    // The range is raised to at least 0.001, so a light set to zero or less still carries a
    // positive one.
    _pointPositionRange[static_cast<std::size_t>(i)] =
        Vector4(l.GetTransform().Position(), std::max(l.range, 0.001f));
    _pointColor[static_cast<std::size_t>(i)] = Rgb(l.color) * l.intensity;
  }
}

// A light adds exactly nothing beyond its range (its falloff is clamped to 0 there), so leaving it out
// of a draw it cannot reach changes no pixel; the margin covers the shader's rounding of the distance.
std::uint8_t GlScenePass::PointsReaching(const Vector3& centre, float radius) const {
  std::uint8_t mask = 0;
  for (int i = 0; i < _pointCount; ++i) {
    const Vector4& light = _pointPositionRange[static_cast<std::size_t>(i)];
    // A sphere of radius 2 and a light of range 10 give a reach of 2 + 10.1 + 0.01 = 12.11 between
    // their centres.
    const float reach = radius + light.w * 1.01f + 0.01f;
    if (glm::distance(Vector3(light), centre) < reach) mask = static_cast<std::uint8_t>(mask | (1u << i));
  }
  return mask;
}

// Sends the lights named by the mask to the point-light build, which must be in use. Neighbouring
// items with the same mask share one upload.
void GlScenePass::SendPointLights(std::uint8_t mask) {
  if (_sentPoints == mask) return;
  _sentPoints = mask;
  // The chosen lights are packed to the front: a mask with bits 0 and 2 set puts lights 0 and 2
  // into slots 0 and 1 and sends a count of 2.
  std::array<Vector4, MAX_POINT_LIGHTS> positionRange{};
  std::array<Vector3, MAX_POINT_LIGHTS> color{};
  int count = 0;
  for (int i = 0; i < _pointCount; ++i) {
    if (!(mask & (1u << i))) continue;
    positionRange[static_cast<std::size_t>(count)] = _pointPositionRange[static_cast<std::size_t>(i)];
    color[static_cast<std::size_t>(count)] = _pointColor[static_cast<std::size_t>(i)];
    ++count;
  }
  glUniform1i(_litPoints[U_POINT_COUNT], count);
  if (count == 0) return;  // WebGL refuses arrays of no elements
  glUniform4fv(_litPoints[U_POINT_POSITION_RANGE], count, glm::value_ptr(positionRange[0]));
  glUniform3fv(_litPoints[U_POINT_COLOR], count, glm::value_ptr(color[0]));
}

void GlScenePass::DrawItems(const std::vector<Item>& items) {
  const Program* current = nullptr;
  for (const Item& item : items) {
    // While the plain build is deferred, items that no light reaches also go through the
    // point-light build, with a mask of 0 and so a count of 0. That way _lit is not needed for
    // drawing yet.
    const bool points = item.points || _plainLitDeferred;
    const Program& program = points ? _litPoints : _lit;
    if (&program != current) {
      program.Use();
      current = &program;
    }
    if (points) SendPointLights(item.points);
    // The determinant's sign tells whether the model mirrors: a scale of (-1, 1, 1) gives -1. The
    // same number is passed on to NormalMatrix.
    const float determinant = glm::determinant(glm::mat3(item.model));
    // A mirroring scale turns the winding over.
    const int frontFace = determinant < 0.0f ? GL_CW : GL_CCW;
    if (frontFace != _frontFace) {
      glFrontFace(static_cast<GLenum>(frontFace));
      _frontFace = frontFace;
    }
    glUniformMatrix4fv(program[U_MODEL], 1, GL_FALSE, glm::value_ptr(item.model));
    Send(program[U_NORMAL_MATRIX], NormalMatrix(item.model, determinant));
    glUniform4fv(program[U_COLOR], 1, glm::value_ptr(item.color));
    glUniform4fv(program[U_EMISSION], 1, glm::value_ptr(item.emission));
    glBindVertexArray(item.mesh->vertexArray);
    // GL takes the start as an offset in bytes, so a cluster whose first index is 300 starts at
    // byte 1200.
    glDrawElements(
        GL_TRIANGLES, item.indexCount, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(item.firstIndex) * sizeof(std::uint32_t)));
    ++_stats.drawCalls;
    _stats.triangles += item.indexCount / 3;
  }
}

// Builds one square patch for each detail level, each with half as many squares per side as the
// one before. The patches are shared by every tile of every water surface; DrawWaterSurface places
// them by the tile's origin.
void GlScenePass::BuildWaterPatches() {
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  for (int level = 0; level < WATER_DETAIL_LEVELS; ++level) {
    // Must stay at least 1 at the coarsest level, as the vertex positions below are divided by it.
    const int quads = WATER_TILE_CELLS >> level;
    const int n = quads + 1;
    vertices.clear();
    indices.clear();
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // Positions run from 0 to 1 across the tile whatever the level, so patches of different
        // detail cover the same area.
        vertices.push_back(static_cast<float>(i) / static_cast<float>(quads));
        vertices.push_back(static_cast<float>(j) / static_cast<float>(quads));
      }
    }
    for (int j = 0; j < quads; ++j) {
      for (int i = 0; i < quads; ++i) {
        // The index of the square's low corner in a row of n vertices. With two squares a side n
        // is 3, and the first square becomes the triangles 0, 1, 4 and 0, 4, 3.
        const auto a = static_cast<std::uint32_t>(j * n + i);
        const auto row = static_cast<std::uint32_t>(n);
        // Counter-clockwise seen from above (+x right, +z up the screen).
        indices.insert(indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
      }
    }
    WaterPatch& patch = _waterPatches[static_cast<std::size_t>(level)];
    glGenVertexArrays(1, &patch.vertexArray);
    glGenBuffers(1, &patch.vertexBuffer);
    glGenBuffers(1, &patch.indexBuffer);
    glBindVertexArray(patch.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, patch.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so it must be bound while that
    // array is, and the array must be released before another index buffer is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, patch.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    patch.indexCount = static_cast<int>(indices.size());
  }
}

void GlScenePass::DrawWater(const glm::mat4& viewProjection, const Vector3& cameraPosition,
                            const Frustum& frustum) {
  if (_waters.empty()) return;
  glDisable(GL_CULL_FACE);  // seen from below when the camera dips under the waves
  for (const WaterSurface* w : _waters) DrawWaterSurface(*w, viewProjection, frustum, cameraPosition);
  glEnable(GL_CULL_FACE);
}

// Each build of the water shader remembers its own values, so a second surface drawn with the same
// build skips the sky, sun and fog uploads.
void GlScenePass::SetWaterFrame(Program& program, const glm::mat4& viewProjection,
                                const Vector3& cameraPosition) {
  UseWithView(program, viewProjection, cameraPosition);
  program.Keep(U_SKY_TOP, Vector4(_env.skyTop, 0.0f), 3);
  program.Keep(U_SKY_HORIZON, Vector4(_env.skyHorizon, 0.0f), 3);
  program.Keep(U_SUN_COLOR, Vector4(_env.sunColor, 0.0f), 3);
  program.Keep(U_SUN_DIRECTION, Vector4(_env.sunDirection, 0.0f), 3);
  program.Keep(U_AMBIENT, Vector4(_env.ambient, 0.0f), 3);
  SetFog(program);
}

// The plane is cut into tiles of WATER_TILE_CELLS grid squares; tiles outside the view are left out.
// Where the grid carries no wave (every wave too short for its squares, as on the levels' wide seas)
// the surface is flat and all its shading is per pixel, so a tile is one quad, drawn by the build
// without the grid's waves. Otherwise the tiles within two of the camera's keep full detail and
// further ones get coarser; the grid's waves fade out before the coarse tiles begin, so neighbouring
// tiles of different detail meet without gaps.
void GlScenePass::DrawWaterSurface(const WaterSurface& w, const glm::mat4& viewProjection,
                                   const Frustum& frustum, const Vector3& cameraPosition) {
  const int resolution = std::clamp(w.resolution, 2, 256);
  const glm::mat4 model = w.GetTransform().LocalToWorld();
  // Four waves around the flow: turn (degrees), length and amplitude relative to the main wave.
  // Longer waves run faster (deep water: speed grows with the square root of the length).
  constexpr float TURN[4] = {0.0f, 27.0f, -38.0f, 71.0f};
  constexpr float LENGTH[4] = {1.0f, 0.57f, 1.9f, 0.23f};
  constexpr float AMPLITUDE[4] = {1.0f, 0.45f, 0.6f, 0.12f};
  const Vector2 flow = w.FlowDirection();
  // A floor on the length keeps the division for k below defined when the wave length is zero or
  // negative.
  const float mainLength = std::max(w.waveLength, 0.1f);
  // Uses the longer side, where the squares are stretched most: 100 by 40 at a resolution of 50
  // gives a cell of 2.
  const float cell = std::max(w.size.x, w.size.y) / static_cast<float>(resolution);
  const double clock = w.WaveClock();
  std::array<Vector4, 4> waves{};
  Vector4 phase(0.0f), gridAmplitude(0.0f), fade(0.0f);
  float reach = 0.0f;  // the highest the grid rises or sinks
  for (int i = 0; i < 4; ++i) {
    // Turns the flow direction by this wave's angle, so the four waves cross instead of running in
    // parallel.
    const float a = glm::radians(TURN[i]);
    const Vector2 dir(flow.x * std::cos(a) - flow.y * std::sin(a),
                      flow.x * std::sin(a) + flow.y * std::cos(a));
    const float length = mainLength * LENGTH[i];
    const float k = glm::two_pi<float>() / length;
    const float amplitude = w.waveHeight * AMPLITUDE[i];
    const double speed = static_cast<double>(w.waveSpeed) * std::sqrt(LENGTH[i]);
    // The angle is worked out and wrapped in double, and only then narrowed: 100 radians becomes
    // about 5.75. A float holding the unwrapped angle would lose its fine steps as the clock
    // grows, and the waves would start to jerk.
    phase[i] = static_cast<float>(std::fmod(static_cast<double>(k) * speed * clock, glm::two_pi<double>()));
    // Packed as direction in x and y, wave number in z and full amplitude in w.
    waves[static_cast<std::size_t>(i)] = Vector4(dir, k, amplitude);
    // The grid carries only waves at least about four cells long.
    gridAmplitude[i] = amplitude * glm::smoothstep(2.0f * cell, 4.0f * cell, length);
    // With cells of 1, a wave of length 3 is halfway between the limits of 2 and 4 and keeps half
    // its amplitude, while one of length 2 adds nothing. The sum is the worst case, with all four
    // crests meeting.
    reach += std::abs(gridAmplitude[i]);
    fade[i] = 1.0f / (10.0f * length);
  }
  // Also true for water without wave height, since every amplitude is then zero.
  const bool flat = reach <= 0.0f;
  Program& water = flat ? _water : _waterGrid;
  SetWaterFrame(water, viewProjection, cameraPosition);
  Send(water[U_MODEL], model);
  Send(water[U_NORMAL_MATRIX], glm::inverseTranspose(glm::mat3(model)));
  Send(water[U_SIZE], w.size);
  Send(water[U_HEIGHT], w.waveHeight);
  Send(water[U_DEEP_COLOR], Rgb(w.deepColor));
  Send(water[U_SHALLOW_COLOR], Rgb(w.shallowColor));
  glUniform4fv(water[U_WAVES], 4, glm::value_ptr(waves[0]));
  Send(water[U_WAVE_PHASE], phase);
  Send(water[U_GRID_AMPLITUDE], gridAmplitude);
  Send(water[U_WAVE_FADE], fade);

  // The camera in grid squares from the plane's corner, for the detail and the waves' fading.
  const float res = static_cast<float>(resolution);
  const Vector3 local = Vector3(glm::inverse(model) * Vector4(cameraPosition, 1.0f));
  // As the shader maps squares to the plane (a mirrored plane included); a plane of no size is a point.
  const auto extent = [](float v) { return std::abs(v) < 1e-6f ? 1e-6f : v; };
  // Divisors only: their sign is kept, and sizes near zero are replaced so that the next line does
  // not divide by zero.
  const Vector2 size(extent(w.size.x), extent(w.size.y));
  // The plane is centred on its origin, so half is added to count from a corner: with a size of
  // 100 and a resolution of 50, a local x of 25 lands on square 37.5.
  const Vector2 cameraGrid((local.x / size.x + 0.5f) * res, (local.z / size.y + 0.5f) * res);
  constexpr int FULL_DETAIL_TILES = 2;  // Chebyshev distance in tiles from the camera's tile
  constexpr float TILE = static_cast<float>(WATER_TILE_CELLS);
  const float fadeEnd = TILE * static_cast<float>(FULL_DETAIL_TILES);
  Send(water[U_RESOLUTION], res);
  Send(water[U_CAMERA_GRID], cameraGrid);
  // The grid's waves fade between one and a half and two tiles from the camera.
  Send(water[U_GRID_FADE], Vector2(fadeEnd - 0.5f * TILE, fadeEnd));
  // Rounds up, so squares left over after the last full tile get a tile of their own.
  const int tiles = (resolution + WATER_TILE_CELLS - 1) / WATER_TILE_CELLS;
  // Clamped before the cast because converting a float beyond int's range is undefined. Floor, not
  // truncation, puts a camera just off the low edge in tile -1 instead of tile 0.
  const int cameraTileX = static_cast<int>(std::floor(std::clamp(cameraGrid.x / TILE, -1.0e6f, 1.0e6f)));
  const int cameraTileZ = static_cast<int>(std::floor(std::clamp(cameraGrid.y / TILE, -1.0e6f, 1.0e6f)));
  const float scale = std::max(
      {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
  const int originLocation = water[U_TILE_ORIGIN];
  for (int tz = 0; tz < tiles; ++tz) {
    for (int tx = 0; tx < tiles; ++tx) {
      const float x0 = static_cast<float>(tx * WATER_TILE_CELLS);
      const float z0 = static_cast<float>(tz * WATER_TILE_CELLS);
      // The last tile in a row may reach past the plane; for the culling box it is cut off at the
      // edge.
      const float x1 = std::min(x0 + TILE, res), z1 = std::min(z0 + TILE, res);
      const Vector2 lo = (Vector2(x0, z0) / res - 0.5f) * w.size,
                    hi = (Vector2(x1, z1) / res - 0.5f) * w.size;
      const Vector3 centre = Vector3(model * Vector4(0.5f * (lo.x + hi.x), 0.0f, 0.5f * (lo.y + hi.y), 1.0f));
      // Half the tile's diagonal with the waves' greatest rise as its height, so a crest cannot
      // stand outside the sphere and be culled. Half sides of 3 and 4 on flat water give 5.
      const float radius = glm::length(Vector3(0.5f * (hi.x - lo.x), reach, 0.5f * (hi.y - lo.y))) * scale;
      if (frustum.Outside(centre, radius)) {
        ++_stats.culled;
        continue;
      }
      int level = WATER_DETAIL_LEVELS - 1;
      if (!flat) {
        // Tiles up to two steps away get level 0, the third step level 1, the fourth level 2,
        // until the coarsest. A tile three steps off starts at least two tile widths from the
        // camera wherever it stands in its own tile, which is where the fade has ended.
        const int ring = std::max(std::abs(tx - cameraTileX), std::abs(tz - cameraTileZ));
        level = std::clamp(ring - FULL_DETAIL_TILES, 0, WATER_DETAIL_LEVELS - 1);
      }
      const WaterPatch& patch = _waterPatches[static_cast<std::size_t>(level)];
      glUniform2f(originLocation, x0, z0);
      glBindVertexArray(patch.vertexArray);
      glDrawElements(GL_TRIANGLES, patch.indexCount, GL_UNSIGNED_INT, nullptr);
      ++_stats.drawCalls;
      _stats.triangles += patch.indexCount / 3;
    }
  }
}

void GlScenePass::DrawSky(const Camera& camera, float aspect) {
  // Last among the opaque things, at the far plane: only pixels nothing covered are shaded.
  glDepthFunc(GL_LEQUAL);
  // Depth was cleared to 1, the far plane's own value, so the sky needs the less-or-equal test to
  // pass there. It writes no depth, and the state is put back below for the transparent meshes.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  _sky.Use();
  // Half the height of the view at a distance of 1; the width follows from the aspect. A field of
  // view of 60 degrees at 16:9 gives about 0.577 and 1.026.
  const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  // Only the rotation is sent: the sky is endlessly far away, so moving the camera must not shift
  // it.
  Send(_sky[U_CAMERA_ROTATION], glm::mat3_cast(camera.GetTransform().Rotation()));
  Send(_sky[U_TAN_HALF_FOV], Vector2(tanY * aspect, tanY));
  _sky.Keep(U_SKY_TOP, Vector4(_env.skyTop, 0.0f), 3);
  _sky.Keep(U_SKY_HORIZON, Vector4(_env.skyHorizon, 0.0f), 3);
  _sky.Keep(U_GROUND, Vector4(_env.ground, 0.0f), 3);
  _sky.Keep(U_SUN_COLOR, Vector4(_env.sunColor, 0.0f), 3);
  _sky.Keep(U_SUN_DIRECTION, Vector4(_env.sunDirection, 0.0f), 3);
  _sky.Keep(U_SUN_COSINE, Vector4(_env.sunCosine, 0.0f, 0.0f, 0.0f), 1);
  SetFog(_sky);
  glBindVertexArray(_emptyArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

// Builds a ribbon facing the camera for each trail, puts them all into one buffer and draws each
// as its own strip. Relies on the depth test that Draw turned on.
void GlScenePass::DrawTrails(const Vector3& cameraPosition, const glm::mat4& viewProjection) {
  if (_trails.empty()) return;
  _trailVertices.clear();
  _trailRanges.clear();
  const float now = Time::GameTime();
  for (const TrailRenderer* trail : _trails) {
    const std::size_t count = trail->PointCount();
    if (count == 0) continue;
    const Vector3 head = trail->GetTransform().Position();
    // The last stored point may lag behind the moving object, so its present position is added to
    // close the gap. When the two coincide it is left out, as it would only repeat the point.
    const bool withHead = glm::distance(head, trail->Point(count - 1).position) > 1e-4f;
    const std::size_t total = count + (withHead ? 1 : 0);
    // A ribbon needs two points to have a length.
    if (total < 2) continue;
    // Index count, one past the stored points, stands for the object itself; the next helper gives
    // it an age of 0.
    const auto at = [&](std::size_t i) { return i < count ? trail->Point(i).position : head; };
    const auto age = [&](std::size_t i) { return i < count ? now - trail->Point(i).birthTime : 0.0f; };
    const int first = static_cast<int>(_trailVertices.size());
    Vector3 lastSide(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < total; ++i) {
      const Vector3 p = at(i);
      // Runs from the point before to the point after. At the ends, where one is missing, the
      // point itself takes its place, so the first tangent is point 1 minus point 0.
      const Vector3 tangent = at(std::min(i + 1, total - 1)) - at(i == 0 ? 0 : i - 1);
      // At right angles to both the trail and the line to the camera, so the ribbon turns its flat
      // side to the viewer.
      Vector3 side = glm::cross(tangent, cameraPosition - p);
      const float len = glm::length(side);
      // The cross product vanishes when points coincide or the trail runs straight at the camera.
      // The previous side is then reused, which avoids a division by zero and a sudden twist.
      side = len > 1e-6f ? side / len : lastSide;
      lastSide = side;
      const float a = age(i);
      const Vector3 offset = side * (trail->WidthAt(a) * 0.5f);
      const Color c = trail->ColorAt(a);
      const Vector3 l = p - offset, r = p + offset;
      // Left then right for every point, the zigzag order a triangle strip needs.
      _trailVertices.push_back({l.x, l.y, l.z, c.r, c.g, c.b, c.a});
      _trailVertices.push_back({r.x, r.y, r.z, c.r, c.g, c.b, c.a});
    }
    // A separate range for each trail, so that no triangles join the end of one to the start of
    // the next.
    _trailRanges.emplace_back(first, static_cast<int>(_trailVertices.size()) - first);
  }
  if (_trailRanges.empty()) return;

  glBindVertexArray(_trailArray);
  glBindBuffer(GL_ARRAY_BUFFER, _trailBuffer);
  // Grows the buffer to the vector's capacity, not just its present size, so that trails
  // lengthening a little each frame do not reallocate it each time.
  if (_trailVertices.size() > _trailCapacity) {
    _trailCapacity = _trailVertices.capacity();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_trailCapacity * sizeof(TrailVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_trailVertices.size() * sizeof(TrailVertex)),
                  _trailVertices.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth writes are off so that crossing ribbons do not cut each other out, and culling is off
  // because a ribbon's winding depends on which way it runs across the view.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  UseWithView(_trail, viewProjection, cameraPosition);
  SetFog(_trail);
  for (const auto& [first, count] : _trailRanges) {
    glDrawArrays(GL_TRIANGLE_STRIP, first, count);
    ++_stats.drawCalls;
    // A strip of n vertices makes n - 2 triangles: a trail of 4 points has 8 vertices and 6
    // triangles.
    _stats.triangles += count - 2;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
