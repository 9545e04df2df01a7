// Mesh upload: interleave into a reused buffer, fill the VAO's buffers, note the bounds for culling,
// and group a large mesh's triangles into clusters that the scene pass treats one by one.
#include "engine/render/gl/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/mesh.h"
#include "engine/render/gl/gl_api.h"

namespace engine {
namespace {
// Keeps one GPU copy of each mesh, keyed by instance id. Get compares the stored version and sizes
// with the mesh and calls Upload when they differ. Upload interleaves the vertices, finds the
// bounds, and has BuildClusters fill _indices before sending both buffers. The staging vectors are
// shared by all uploads and hold only the latest mesh's data. Freeing and uploading call GL, so
// both need the context current.
constexpr int FLOATS_PER_VERTEX = 12;  // position 3, normal 3, colour 4, uv 2
}

GlMeshCache::GlMeshCache() { _meshes.reserve(RESERVED_MESHES); }

GlMeshCache::~GlMeshCache() { Clear(); }

void GlMeshCache::Free(GlMesh& mesh) {
  if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
  if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
  // With the names back at zero, a second Free does nothing and an Upload would generate new
  // objects.
  mesh.vertexArray = mesh.vertexBuffer = mesh.indexBuffer = 0;
}

void GlMeshCache::Clear() {
  for (auto& [id, mesh] : _meshes) Free(mesh);
  _meshes.clear();
}

void GlMeshCache::Prune() {
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    // The handle was stored by the last Upload; when it no longer resolves, the entry's GL objects
    // must go before the erase drops their names.
    if (it->second.handle.Resolve() == nullptr) {
      Free(it->second);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
}

const GlMesh* GlMeshCache::Get(const Mesh& mesh) {
  // Upload and BuildClusters rely on this check: with at least one vertex, an index clamped to 0
  // still names a real one.
  if (mesh.vertices.empty() || mesh.indices.size() < 3) return nullptr;
  // Map entries do not move on a rehash, so the pointer returned stays good until Prune or Clear
  // erases the entry.
  auto [it, added] = _meshes.try_emplace(mesh.InstanceId());
  GlMesh& gpu = it->second;
  // A new entry starts at version 0, which the mesh may have too, so added forces the first upload
  // by itself.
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
    // Attribute arrays may be shorter than the positions: vertices past their end get an up
    // normal, white, and a zero uv.
    const Vector3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0.0f, 1.0f, 0.0f);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    const Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = normal.x, v[4] = normal.y, v[5] = normal.z;
    v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    v[10] = uv.x, v[11] = uv.y;
    // The first vertex seeds both corners; starting from the origin would stretch the bounds of a
    // mesh lying away from it.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  out.boundsCentre = (lo + hi) * 0.5f;
  // Half the box's diagonal, so the sphere reaches its corners: a box of 2 x 4 x 4 has a diagonal
  // of 6 and a radius of 3.
  out.boundsRadius = glm::length(hi - lo) * 0.5f;
  // Has to come after the bounds, which a single cluster copies, and before the index upload,
  // which sends the _indices filled here.
  BuildClusters(mesh, lo, hi, out);

  // A later upload keeps the same three objects, and glBufferData replaces their contents.
  if (!out.vertexArray) {
    glGenVertexArrays(1, &out.vertexArray);
    glGenBuffers(1, &out.vertexBuffer);
    glGenBuffers(1, &out.indexBuffer);
  }
  glBindVertexArray(out.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_staging.size() * sizeof(float)), _staging.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be made while that array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)),
               _indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
  // Turns a float count into the byte offset GL expects: the colour at float 6 starts at byte 24
  // of a 48-byte vertex.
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

  // Drops a trailing partial triangle, as _indices does: 8 indices draw 6. indexTotal keeps the
  // raw 8, since Get compares it with the mesh's own size.
  out.indexCount = static_cast<int>(mesh.indices.size() / 3 * 3);
  out.version = mesh.version;
  out.vertexTotal = n;
  out.indexTotal = mesh.indices.size();
  out.handle = mesh.Handle();
}

void GlMeshCache::BuildClusters(const Mesh& mesh, const Vector3& lo, const Vector3& hi, GlMesh& out) {
  const std::size_t n = mesh.vertices.size();
  const std::size_t triangles = mesh.indices.size() / 3;
  // Out-of-range indices would read past the buffer on some drivers: clamp them to vertex 0.
  const auto index = [&](std::size_t k) {
    const std::uint32_t i = mesh.indices[k];
    return i < n ? i : 0u;
  };
  _indices.resize(triangles * 3);
  out.clusters.clear();
  int side = 1;
  if (triangles > CLUSTER_TRIANGLES) {
    // 4608 triangles are 9 times the target, giving a 3 x 3 grid. Rounding keeps a mesh just over
    // the limit whole: 600 triangles give about 1.08, so side stays 1.
    const double perSide = std::sqrt(static_cast<double>(triangles) / static_cast<double>(CLUSTER_TRIANGLES));
    side = std::clamp(static_cast<int>(std::lround(perSide)), 1, MAX_CLUSTER_SIDE);
  }
  if (side == 1) {
    for (std::size_t k = 0; k < _indices.size(); ++k) _indices[k] = index(k);
    out.clusters.push_back({0, static_cast<int>(_indices.size()), out.boundsCentre, out.boundsRadius});
    return;
  }

  // The grid lies over the two widest axes of the bounds; each triangle goes by its centroid, and
  // keeps its order among the others of its cell.
  const Vector3 size = hi - lo;
  // The axis of least extent is left out. A size of (100, 5, 80) gives thin = 1, so the grid runs
  // along x (a) and z (b).
  const int thin = size.x <= size.y && size.x <= size.z ? 0 : (size.y <= size.z ? 1 : 2);
  const int a = thin == 0 ? 1 : 0;
  const int b = thin == 2 ? 1 : 2;
  // Gives a cell from 0 to side - 1. With side 3, the middle of the length gives 1.5 and so cell
  // 1; the far edge gives 3 and is held to cell 2. A flat axis puts everything in cell 0.
  const auto cellAlong = [side](float v, float from, float length) {
    if (!(length > 0.0f)) return 0;
    const float at = (v - from) / length * static_cast<float>(side);
    if (!(at > 0.0f)) return 0;  // also a vertex that is not a number
    return at < static_cast<float>(side) ? static_cast<int>(at) : side - 1;
  };
  const auto cells = static_cast<std::size_t>(side * side);
  std::vector<int> start(cells + 1, 0);
  _cellOf.resize(triangles);
  for (std::size_t t = 0; t < triangles; ++t) {
    const Vector3 c =
        (mesh.vertices[index(3 * t)] + mesh.vertices[index(3 * t + 1)] + mesh.vertices[index(3 * t + 2)]) /
        3.0f;
    const int cell = cellAlong(c[b], lo[b], size[b]) * side + cellAlong(c[a], lo[a], size[a]);
    _cellOf[t] = static_cast<std::uint32_t>(cell);
    // Counted one place late, so the running sum below turns counts into first positions: counts
    // 2, 0, 3 become starts 0, 2, 2, 5.
    ++start[static_cast<std::size_t>(cell) + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  // A separate write position per cell, because start is still needed for the cluster ranges.
  std::vector<int> next(start.begin(), start.end() - 1);
  for (std::size_t t = 0; t < triangles; ++t) {
    const auto slot = static_cast<std::size_t>(next[_cellOf[t]]++) * 3;
    for (std::size_t v = 0; v < 3; ++v) _indices[slot + v] = index(3 * t + v);
  }
  for (std::size_t c = 0; c < cells; ++c) {
    const int first = start[c], count = start[c + 1] - start[c];
    if (count == 0) continue;
    // Bounds come from the vertices rather than the cell, since a triangle placed by its centroid
    // can reach into neighbouring cells.
    Vector3 cLo = mesh.vertices[_indices[static_cast<std::size_t>(first) * 3]], cHi = cLo;
    for (std::size_t k = static_cast<std::size_t>(first) * 3; k < static_cast<std::size_t>(first + count) * 3;
         ++k) {
      cLo = glm::min(cLo, mesh.vertices[_indices[k]]);
      cHi = glm::max(cHi, mesh.vertices[_indices[k]]);
    }
    // start counts triangles while a cluster counts indices, hence the factor of 3.
    out.clusters.push_back({first * 3, count * 3, (cLo + cHi) * 0.5f, glm::length(cHi - cLo) * 0.5f});
  }
}

}  // namespace engine
