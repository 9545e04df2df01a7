// Mesh upload: interleave into a reused buffer, fill the VAO's buffers, note the bounds for culling.
#include "engine/render/gl/gl_mesh_cache.h"

#include <algorithm>

#include "engine/geometry/mesh.h"
#include "engine/render/gl/gl_api.h"

namespace engine {
namespace {
constexpr int FLOATS_PER_VERTEX = 12;  // position 3, normal 3, colour 4, uv 2
}

GlMeshCache::GlMeshCache() { _meshes.reserve(RESERVED_MESHES); }

GlMeshCache::~GlMeshCache() { Clear(); }

void GlMeshCache::Free(GlMesh& mesh) {
  if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
  mesh.vertexArray = mesh.vertexBuffer = mesh.indexBuffer = 0;
}

void GlMeshCache::Clear() {
  for (auto& [id, mesh] : _meshes) Free(mesh);
  _meshes.clear();
}

void GlMeshCache::Prune() {
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (it->second.handle.Resolve() == nullptr) {
      Free(it->second);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
}

const GlMesh* GlMeshCache::Get(const Mesh& mesh) {
  if (mesh.vertices.empty() || mesh.indices.size() < 3) return nullptr;
  auto [it, added] = _meshes.try_emplace(mesh.InstanceId());
  GlMesh& gpu = it->second;
  if (added || gpu.version != mesh.version || gpu.vertexTotal != mesh.vertices.size() ||
      gpu.indexTotal != mesh.indices.size()) {
    Upload(mesh, gpu);
  }
  return &gpu;
}

void GlMeshCache::Upload(const Mesh& mesh, GlMesh& out) {
  ++_uploads;
  const std::size_t n = mesh.vertices.size();
  _staging.resize(n * FLOATS_PER_VERTEX);
  Vector3 lo(0.0f), hi(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &_staging[i * FLOATS_PER_VERTEX];
    const Vector3& p = mesh.vertices[i];
    const Vector3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0.0f, 1.0f, 0.0f);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = normal.x, v[4] = normal.y, v[5] = normal.z;
    v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    v[10] = uv.x, v[11] = uv.y;
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  // Out-of-range indices would read past the buffer on some drivers: clamp them to vertex 0.
  bool badIndex = false;
  for (std::uint32_t index : mesh.indices) badIndex |= index >= n;

  if (!out.vertexArray) {
    glGenVertexArrays(1, &out.vertexArray);
    glGenBuffers(1, &out.vertexBuffer);
    glGenBuffers(1, &out.indexBuffer);
  }
  glBindVertexArray(out.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_staging.size() * sizeof(float)), _staging.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
  if (badIndex) {
    std::vector<std::uint32_t> fixed(mesh.indices);
    for (std::uint32_t& index : fixed) index = index < n ? index : 0;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(fixed.size() * sizeof(std::uint32_t)),
                 fixed.data(), GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
  }
  const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
  const auto offset = [](int floats) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(floats) * sizeof(float));
  };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offset(6));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, offset(10));
  glBindVertexArray(0);

  out.indexCount = static_cast<int>(mesh.indices.size() / 3 * 3);
  out.version = mesh.version;
  out.vertexTotal = n;
  out.indexTotal = mesh.indices.size();
  out.handle = mesh.Handle();
  out.boundsCentre = (lo + hi) * 0.5f;
  out.boundsRadius = glm::length(hi - lo) * 0.5f;
}

}  // namespace engine
