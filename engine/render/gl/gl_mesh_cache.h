// Meshes uploaded to the GPU once and again only when their version changes; dropped when they die.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class Mesh;

// One uploaded mesh: interleaved position, normal, colour, uv (attributes 0..3) and 32-bit indices.
struct GlMesh {
  std::uint32_t vertexArray = 0;
  std::uint32_t vertexBuffer = 0;
  std::uint32_t indexBuffer = 0;
  int indexCount = 0;  // whole triangles only
  std::uint64_t version = 0;
  std::size_t vertexTotal = 0;  // the sizes uploaded, so a resize without a version bump is noticed too
  std::size_t indexTotal = 0;
  ObjectHandle handle;  // to notice that the mesh was destroyed
  Vector3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;  // mesh space, around boundsCentre
};

class GlMeshCache {
 public:
  static constexpr std::size_t RESERVED_MESHES = 512;

  GlMeshCache();
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // The uploaded form of mesh, (re)uploading if it is new or its version moved; null for an empty mesh.
  const GlMesh* Get(const Mesh& mesh);
  // Frees the buffers of meshes that no longer exist (cheap; the back end calls it now and then).
  void Prune();
  void Clear();

  std::size_t Size() const { return _meshes.size(); }
  // Uploads since construction (tests check that an unchanged mesh is not sent again).
  std::uint64_t Uploads() const { return _uploads; }

 private:
  void Upload(const Mesh& mesh, GlMesh& out);
  static void Free(GlMesh& mesh);

  std::unordered_map<std::uint32_t, GlMesh> _meshes;  // by instance id
  std::vector<float> _staging;                        // reused interleaving buffer
  std::uint64_t _uploads = 0;
};

}  // namespace engine
