// Meshes uploaded to the GPU once and again only when their version changes; dropped when they die.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class Mesh;

// A run of a mesh's index buffer whose triangles lie together, with its bounds (mesh space): large
// meshes are cut into such pieces so each is culled, sorted and given the point lights near it alone.
struct GlMeshCluster {
  int firstIndex = 0;
  int indexCount = 0;
  Vector3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;
};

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
  // The index buffer in order, one cluster for a small mesh; together they cover every triangle.
  std::vector<GlMeshCluster> clusters;
};

class GlMeshCache {
 public:
  static constexpr std::size_t RESERVED_MESHES = 512;
  // Meshes of more triangles than this are cut into clusters of about this many on a grid over
  // their two widest axes (at most MAX_CLUSTER_SIDE a side).
  static constexpr std::size_t CLUSTER_TRIANGLES = 512;
  static constexpr int MAX_CLUSTER_SIDE = 8;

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
  // Fills out.clusters and _indices (the mesh's whole triangles, indices clamped, grouped by cluster);
  // lo and hi bound the mesh's vertices.
  void BuildClusters(const Mesh& mesh, const Vector3& lo, const Vector3& hi, GlMesh& out);

  std::unordered_map<std::uint32_t, GlMesh> _meshes;  // by instance id
  std::vector<float> _staging;                        // reused interleaving buffer
  std::vector<std::uint32_t> _indices;                // reused index staging
  std::vector<std::uint32_t> _cellOf;                 // each triangle's cluster, while grouping
  std::uint64_t _uploads = 0;
};

}  // namespace engine
