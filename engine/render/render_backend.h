// The drawing interface the render system drives once per frame; null for headless runs, GL in the front end.
#pragma once

namespace engine {

class Camera;
class Material;
class RenderTexture;
class Scene;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual void BeginFrame(RenderTexture& screen) = 0;
  // Draws the scene as the camera sees it into target (clear colour, meshes, lights, trails).
  virtual void DrawScene(const Camera& camera, const Scene& scene, RenderTexture& target) = 0;
  // Draws source into destination through the material's passes, or copies it when material is null.
  virtual void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) = 0;
  virtual void EndFrame() = 0;
  // The caller will not read texture's pixels again before writing it anew, so a back end that holds
  // drawing back may leave them undrawn (it still draws what the caller reads, or the screen, from them).
  virtual void Discard(RenderTexture& texture) { (void)texture; }
};

}  // namespace engine
