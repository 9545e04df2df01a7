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

constexpr std::size_t RESERVED_ITEMS = 2048;
constexpr std::size_t RESERVED_TRAILS = 16;

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

void Uniform(const GlProgram& p, const char* name, const Vector3& v) {
  glUniform3f(p.Location(name), v.x, v.y, v.z);
}
void Uniform(const GlProgram& p, const char* name, const Vector4& v) {
  glUniform4f(p.Location(name), v.x, v.y, v.z, v.w);
}
void Uniform(const GlProgram& p, const char* name, const Vector2& v) {
  glUniform2f(p.Location(name), v.x, v.y);
}
void Uniform(const GlProgram& p, const char* name, float v) { glUniform1f(p.Location(name), v); }
void Uniform(const GlProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.Location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void Uniform(const GlProgram& p, const char* name, const glm::mat3& m) {
  glUniformMatrix3fv(p.Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

// The six clip planes of a GL view-projection (x, y, z in -w..w), normalised so distances are metres.
struct Frustum {
  std::array<Vector4, 6> planes{};
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vector4& p : planes) {
      const float len = glm::length(Vector3(p));
      if (len > 0.0f) p /= len;
    }
  }
  bool Outside(const Vector3& centre, float radius) const {
    for (const Vector4& p : planes) {
      if (glm::dot(Vector3(p), centre) + p.w < -radius) return true;
    }
    return false;
  }
};

}  // namespace

GlScenePass::GlScenePass() {
  _live.reserve(RESERVED_ITEMS);
  _renderers.reserve(RESERVED_ITEMS);
  _opaque.reserve(RESERVED_ITEMS);
  _transparent.reserve(RESERVED_ITEMS / 4);
  _directional.reserve(16);
  _points.reserve(64);
  _trails.reserve(RESERVED_TRAILS);
  _waters.reserve(4);
  _trailVertices.reserve(RESERVED_TRAILS * (TrailRenderer::MAX_POINTS + 1) * 2);
  _trailRanges.reserve(RESERVED_TRAILS);
}

GlScenePass::~GlScenePass() {
  for (auto& [resolution, grid] : _grids) {
    glDeleteVertexArrays(1, &grid.vertexArray);
    glDeleteBuffers(1, &grid.vertexBuffer);
    glDeleteBuffers(1, &grid.indexBuffer);
  }
  if (_trailArray) glDeleteVertexArrays(1, &_trailArray);
  if (_trailBuffer) glDeleteBuffers(1, &_trailBuffer);
  if (_emptyArray) glDeleteVertexArrays(1, &_emptyArray);
}

bool GlScenePass::Initialize(const std::string& shaderDir, std::string& error) {
  if (!_lit.Load(shaderDir + "/lit.vert", shaderDir + "/lit.frag", error)) return false;
  if (!_water.Load(shaderDir + "/water.vert", shaderDir + "/water.frag", error)) return false;
  if (!_sky.Load(shaderDir + "/sky.vert", shaderDir + "/sky.frag", error)) return false;
  if (!_trail.Load(shaderDir + "/trail.vert", shaderDir + "/trail.frag", error)) return false;

  glGenVertexArrays(1, &_emptyArray);
  glGenVertexArrays(1, &_trailArray);
  glGenBuffers(1, &_trailBuffer);
  glBindVertexArray(_trailArray);
  glBindBuffer(GL_ARRAY_BUFFER, _trailBuffer);
  _trailCapacity = _trailVertices.capacity();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_trailCapacity * sizeof(TrailVertex)), nullptr,
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void GlScenePass::Collect(const Scene& scene) {
  _renderers.clear();
  _directional.clear();
  _points.clear();
  _trails.clear();
  _waters.clear();
  _environment = nullptr;
  scene.CollectLive(_live);
  for (Component* c : _live) {
    if (auto* r = dynamic_cast<const MeshRenderer*>(c)) {
      _renderers.push_back(r);
    } else if (auto* l = dynamic_cast<const Light*>(c)) {
      (l->lightType == LightType::Directional ? _directional : _points).push_back(l);
    } else if (auto* t = dynamic_cast<const TrailRenderer*>(c)) {
      _trails.push_back(t);
    } else if (auto* w = dynamic_cast<const WaterSurface*>(c)) {
      _waters.push_back(w);
    } else if (auto* e = dynamic_cast<const RenderEnvironment*>(c)) {
      if (!_environment) _environment = e;
    }
  }
}

void GlScenePass::BuildEnvironment(const Camera& camera) {
  Environment& env = _env;
  if (_environment) {
    const RenderEnvironment& e = *_environment;
    env.skyTop = Rgb(e.skyTopColor);
    env.skyHorizon = Rgb(e.skyHorizonColor);
    env.ground = Rgb(e.groundColor);
    env.sunColor = Rgb(e.sunColor);
    env.sunCosine = std::cos(glm::radians(std::clamp(e.sunSize, 0.05f, 30.0f)));
    env.ambient = Rgb(e.ambientColor);
    env.fogColor = Vector4(Rgb(e.fogColor), e.fog ? 1.0f : 0.0f);
    env.fogRange = {e.fogStart, std::max(e.fogEnd, e.fogStart + 0.001f)};
  } else {
    // No environment: a sky made from the camera's clear colour, no fog.
    const Vector3 clear = Rgb(camera.clearColor);
    env.skyTop = clear;
    env.skyHorizon = glm::mix(clear, Vector3(1.0f), 0.45f);
    env.ground = clear * 0.6f;
    env.sunColor = Vector3(1.0f, 0.95f, 0.8f);
    env.sunCosine = std::cos(glm::radians(2.0f));
    env.ambient = Vector3(0.3f, 0.34f, 0.4f);
    env.fogColor = Vector4(0.0f);
    env.fogRange = {0.0f, 1.0f};
  }
  env.sunDirection = _directional.empty() ? glm::normalize(Vector3(0.4f, 0.55f, 0.6f))
                                          : -glm::normalize(_directional.front()->GetTransform().Forward());
}

void GlScenePass::SetFog(const GlProgram& program) const {
  Uniform(program, "uFogColor", _env.fogColor);
  Uniform(program, "uFogRange", _env.fogRange);
}

void GlScenePass::Draw(const Camera& camera, const Scene& scene, int width, int height) {
  _stats = {};
  Collect(scene);
  BuildEnvironment(camera);

  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  const glm::mat4 view = camera.View();
  const glm::mat4 viewProjection = camera.Projection(aspect) * view;
  const Vector3 cameraPosition = camera.GetTransform().Position();
  const Frustum frustum(viewProjection);

  glViewport(0, 0, width, height);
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

  // Sort the renderers into opaque and transparent items, dropping what lies outside the view.
  _opaque.clear();
  _transparent.clear();
  for (const MeshRenderer* r : _renderers) {
    const Mesh* mesh = r->mesh.Get();
    if (!mesh) continue;
    const GlMesh* gpu = _meshes.Get(*mesh);
    if (!gpu) continue;
    const glm::mat4 model = r->GetTransform().LocalToWorld();
    const Vector3 centre = Vector3(model * Vector4(gpu->boundsCentre, 1.0f));
    const float scale = std::max(
        {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    if (scale < 1e-6f) continue;  // shrunk away: nothing to draw, and no normal matrix to make
    if (frustum.Outside(centre, gpu->boundsRadius * scale)) {
      ++_stats.culled;
      continue;
    }
    Color color = r->color;
    Vector4 emission(0.0f);
    if (const Material* m = r->material.Get()) {
      if (m->HasProperty("_Color")) color = color * m->GetColor("_Color");
      if (m->HasProperty("_EmissionColor")) {
        const Color e = m->GetColor("_EmissionColor");
        emission = Vector4(e.r, e.g, e.b, 0.0f);
      }
      emission.w = m->GetFloat("_Emission");
    }
    Item item{r, gpu, model, color.ToVector4(), emission, glm::distance(centre, cameraPosition)};
    (color.a < 0.999f ? _transparent : _opaque).push_back(item);
  }
  std::sort(_opaque.begin(), _opaque.end(),
            [](const Item& a, const Item& b) { return a.distance < b.distance; });
  std::sort(_transparent.begin(), _transparent.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });

  // Lights for the lit shader: the first directional lights in scene order, the nearest point lights.
  _lit.Use();
  Uniform(_lit, "uViewProjection", viewProjection);
  Uniform(_lit, "uCameraPosition", cameraPosition);
  Uniform(_lit, "uAmbient", _env.ambient);
  SetFog(_lit);
  {
    std::array<Vector3, MAX_DIRECTIONAL_LIGHTS> direction{}, color{};
    const int count = std::min(static_cast<int>(_directional.size()), MAX_DIRECTIONAL_LIGHTS);
    for (int i = 0; i < count; ++i) {
      const Light& l = *_directional[static_cast<std::size_t>(i)];
      direction[static_cast<std::size_t>(i)] = glm::normalize(l.GetTransform().Forward());
      color[static_cast<std::size_t>(i)] = Rgb(l.color) * l.intensity;
    }
    glUniform1i(_lit.Location("uDirectionalCount"), count);
    glUniform3fv(_lit.Location("uDirectionalDirection"), MAX_DIRECTIONAL_LIGHTS,
                 glm::value_ptr(direction[0]));
    glUniform3fv(_lit.Location("uDirectionalColor"), MAX_DIRECTIONAL_LIGHTS, glm::value_ptr(color[0]));
  }
  {
    const auto nearer = [&cameraPosition](const Light* a, const Light* b) {
      return glm::distance(a->GetTransform().Position(), cameraPosition) <
             glm::distance(b->GetTransform().Position(), cameraPosition);
    };
    const int count = std::min(static_cast<int>(_points.size()), MAX_POINT_LIGHTS);
    std::partial_sort(_points.begin(), _points.begin() + count, _points.end(), nearer);
    std::array<Vector4, MAX_POINT_LIGHTS> positionRange{};
    std::array<Vector3, MAX_POINT_LIGHTS> color{};
    for (int i = 0; i < count; ++i) {
      const Light& l = *_points[static_cast<std::size_t>(i)];
      positionRange[static_cast<std::size_t>(i)] =
          Vector4(l.GetTransform().Position(), std::max(l.range, 0.001f));
      color[static_cast<std::size_t>(i)] = Rgb(l.color) * l.intensity;
    }
    glUniform1i(_lit.Location("uPointCount"), count);
    glUniform4fv(_lit.Location("uPointPositionRange"), MAX_POINT_LIGHTS, glm::value_ptr(positionRange[0]));
    glUniform3fv(_lit.Location("uPointColor"), MAX_POINT_LIGHTS, glm::value_ptr(color[0]));
  }
  {
    const GlPassTimer timer(_timeParts, _stats.opaqueNs);
    DrawItems(_opaque);
  }
  {
    const GlPassTimer timer(_timeParts, _stats.waterNs);
    DrawWater(viewProjection, cameraPosition);
  }
  {
    const GlPassTimer timer(_timeParts, _stats.skyNs);
    DrawSky(camera, aspect);
  }

  if (!_transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    _lit.Use();
    DrawItems(_transparent);
  }
  DrawTrails(cameraPosition, viewProjection);

  // Leave the state image effects expect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void GlScenePass::DrawItems(const std::vector<Item>& items) {
  const int model = _lit.Location("uModel");
  const int normal = _lit.Location("uNormalMatrix");
  const int color = _lit.Location("uColor");
  const int emission = _lit.Location("uEmission");
  for (const Item& item : items) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    // A mirroring scale turns the winding over.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CW : GL_CCW);
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(color, 1, glm::value_ptr(item.color));
    glUniform4fv(emission, 1, glm::value_ptr(item.emission));
    glBindVertexArray(item.mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    _stats.triangles += item.mesh->indexCount / 3;
  }
  glFrontFace(GL_CCW);
}

const GlScenePass::WaterGrid& GlScenePass::Grid(int resolution) {
  resolution = std::clamp(resolution, 2, 256);
  auto [it, added] = _grids.try_emplace(resolution);
  WaterGrid& grid = it->second;
  if (!added) return grid;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  const int n = resolution + 1;
  vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 2);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      vertices.push_back(static_cast<float>(i) / static_cast<float>(resolution));
      vertices.push_back(static_cast<float>(j) / static_cast<float>(resolution));
    }
  }
  for (int j = 0; j < resolution; ++j) {
    for (int i = 0; i < resolution; ++i) {
      const auto a = static_cast<std::uint32_t>(j * n + i);
      const auto row = static_cast<std::uint32_t>(n);
      // Counter-clockwise seen from above (+x right, +z up the screen).
      indices.insert(indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
    }
  }
  glGenVertexArrays(1, &grid.vertexArray);
  glGenBuffers(1, &grid.vertexBuffer);
  glGenBuffers(1, &grid.indexBuffer);
  glBindVertexArray(grid.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, grid.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, grid.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  grid.indexCount = static_cast<int>(indices.size());
  return grid;
}

void GlScenePass::DrawWater(const glm::mat4& viewProjection, const Vector3& cameraPosition) {
  if (_waters.empty()) return;
  glDisable(GL_CULL_FACE);  // seen from below when the camera dips under the waves
  _water.Use();
  Uniform(_water, "uViewProjection", viewProjection);
  Uniform(_water, "uCameraPosition", cameraPosition);
  Uniform(_water, "uSkyTop", _env.skyTop);
  Uniform(_water, "uSkyHorizon", _env.skyHorizon);
  Uniform(_water, "uSunColor", _env.sunColor);
  Uniform(_water, "uSunDirection", _env.sunDirection);
  Uniform(_water, "uAmbient", _env.ambient);
  SetFog(_water);
  for (const WaterSurface* w : _waters) {
    const WaterGrid& grid = Grid(w->resolution);
    const glm::mat4 model = w->GetTransform().LocalToWorld();
    Uniform(_water, "uModel", model);
    Uniform(_water, "uNormalMatrix", glm::inverseTranspose(glm::mat3(model)));
    Uniform(_water, "uSize", w->size);
    Uniform(_water, "uHeight", w->waveHeight);
    Uniform(_water, "uDeepColor", Rgb(w->deepColor));
    Uniform(_water, "uShallowColor", Rgb(w->shallowColor));
    // Four waves around the flow: turn (degrees), length and amplitude relative to the main wave.
    // Longer waves run faster (deep water: speed grows with the square root of the length).
    constexpr float TURN[4] = {0.0f, 27.0f, -38.0f, 71.0f};
    constexpr float LENGTH[4] = {1.0f, 0.57f, 1.9f, 0.23f};
    constexpr float AMPLITUDE[4] = {1.0f, 0.45f, 0.6f, 0.12f};
    const Vector2 flow = w->FlowDirection();
    const float mainLength = std::max(w->waveLength, 0.1f);
    const float cell = std::max(w->size.x, w->size.y) / static_cast<float>(std::clamp(w->resolution, 2, 256));
    const double clock = w->WaveClock();
    std::array<Vector4, 4> waves{};
    Vector4 phase(0.0f), gridAmplitude(0.0f), fade(0.0f);
    for (int i = 0; i < 4; ++i) {
      const float a = glm::radians(TURN[i]);
      const Vector2 dir(flow.x * std::cos(a) - flow.y * std::sin(a),
                        flow.x * std::sin(a) + flow.y * std::cos(a));
      const float length = mainLength * LENGTH[i];
      const float k = glm::two_pi<float>() / length;
      const float amplitude = w->waveHeight * AMPLITUDE[i];
      const double speed = static_cast<double>(w->waveSpeed) * std::sqrt(LENGTH[i]);
      phase[i] = static_cast<float>(std::fmod(static_cast<double>(k) * speed * clock, glm::two_pi<double>()));
      waves[static_cast<std::size_t>(i)] = Vector4(dir, k, amplitude);
      // The grid carries only waves at least about four cells long.
      gridAmplitude[i] = amplitude * glm::smoothstep(2.0f * cell, 4.0f * cell, length);
      fade[i] = 1.0f / (10.0f * length);
    }
    glUniform4fv(_water.Location("uWaves"), 4, glm::value_ptr(waves[0]));
    Uniform(_water, "uWavePhase", phase);
    Uniform(_water, "uGridAmplitude", gridAmplitude);
    Uniform(_water, "uWaveFade", fade);
    glBindVertexArray(grid.vertexArray);
    glDrawElements(GL_TRIANGLES, grid.indexCount, GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    _stats.triangles += grid.indexCount / 3;
  }
  glEnable(GL_CULL_FACE);
}

void GlScenePass::DrawSky(const Camera& camera, float aspect) {
  // Last among the opaque things, at the far plane: only pixels nothing covered are shaded.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  _sky.Use();
  const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  Uniform(_sky, "uCameraRotation", glm::mat3_cast(camera.GetTransform().Rotation()));
  Uniform(_sky, "uTanHalfFov", Vector2(tanY * aspect, tanY));
  Uniform(_sky, "uSkyTop", _env.skyTop);
  Uniform(_sky, "uSkyHorizon", _env.skyHorizon);
  Uniform(_sky, "uGround", _env.ground);
  Uniform(_sky, "uSunColor", _env.sunColor);
  Uniform(_sky, "uSunDirection", _env.sunDirection);
  Uniform(_sky, "uSunCosine", _env.sunCosine);
  glBindVertexArray(_emptyArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

void GlScenePass::DrawTrails(const Vector3& cameraPosition, const glm::mat4& viewProjection) {
  if (_trails.empty()) return;
  _trailVertices.clear();
  _trailRanges.clear();
  const float now = Time::GameTime();
  for (const TrailRenderer* trail : _trails) {
    const std::size_t count = trail->PointCount();
    if (count == 0) continue;
    const Vector3 head = trail->GetTransform().Position();
    const bool withHead = glm::distance(head, trail->Point(count - 1).position) > 1e-4f;
    const std::size_t total = count + (withHead ? 1 : 0);
    if (total < 2) continue;
    const auto at = [&](std::size_t i) { return i < count ? trail->Point(i).position : head; };
    const auto age = [&](std::size_t i) { return i < count ? now - trail->Point(i).birthTime : 0.0f; };
    const int first = static_cast<int>(_trailVertices.size());
    Vector3 lastSide(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < total; ++i) {
      const Vector3 p = at(i);
      const Vector3 tangent = at(std::min(i + 1, total - 1)) - at(i == 0 ? 0 : i - 1);
      Vector3 side = glm::cross(tangent, cameraPosition - p);
      const float len = glm::length(side);
      side = len > 1e-6f ? side / len : lastSide;
      lastSide = side;
      const float a = age(i);
      const Vector3 offset = side * (trail->WidthAt(a) * 0.5f);
      const Color c = trail->ColorAt(a);
      const Vector3 l = p - offset, r = p + offset;
      _trailVertices.push_back({l.x, l.y, l.z, c.r, c.g, c.b, c.a});
      _trailVertices.push_back({r.x, r.y, r.z, c.r, c.g, c.b, c.a});
    }
    _trailRanges.emplace_back(first, static_cast<int>(_trailVertices.size()) - first);
  }
  if (_trailRanges.empty()) return;

  glBindVertexArray(_trailArray);
  glBindBuffer(GL_ARRAY_BUFFER, _trailBuffer);
  if (_trailVertices.size() > _trailCapacity) {
    _trailCapacity = _trailVertices.capacity();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_trailCapacity * sizeof(TrailVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_trailVertices.size() * sizeof(TrailVertex)),
                  _trailVertices.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  _trail.Use();
  Uniform(_trail, "uViewProjection", viewProjection);
  Uniform(_trail, "uCameraPosition", cameraPosition);
  SetFog(_trail);
  for (const auto& [first, count] : _trailRanges) {
    glDrawArrays(GL_TRIANGLE_STRIP, first, count);
    ++_stats.drawCalls;
    _stats.triangles += count - 2;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
