// The render step of the frame: the main camera's scene image, its image-effect chain, then the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_texture.h"

namespace engine {

class Camera;
class Component;
class ImageEffect;
class Material;

class RenderSystem : public EngineSystem {
 public:
  // Without a back end the null one is used (headless runs, tests).
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The most recently constructed live render system, or null.
  static RenderSystem* Current();

  // FramePhase::Render. For the main camera: the scene into a source texture, then each live image effect
  // in component order, ping-ponging between two kept textures, then a plain blit to the screen.
  void Render(Scene& scene) override;

  // Every blit goes through here (Graphics::Blit included) so the destination is marked written.
  void Blit(RenderTexture& source, RenderTexture& destination, const Material* material);

  // The window's drawable size; the intermediate textures follow it. Headless default 1280 x 720.
  void ScreenSize(int width, int height);
  int ScreenWidth() const { return _screen.Width(); }
  int ScreenHeight() const { return _screen.Height(); }

  // The fraction of the screen's width and height that the camera's image and its effect chain are drawn
  // at; the chain's last step stretches the image over the screen, and what is drawn over the screen
  // afterwards (the UI) stays sharp. Clamped to MIN_RENDER_SCALE..1 (not a number reads as 1); 1 at first.
  static constexpr float MIN_RENDER_SCALE = 0.25f;
  void RenderScale(float scale);
  float RenderScale() const { return _renderScale; }

  RenderBackend& Backend() { return *_backend; }
  const RenderTexture& Screen() const { return _screen; }
  // The two textures the chain alternates between; the scene is drawn into the first. Their pixels are
  // the chain's own: once the screen has the image they are discarded (RenderBackend::Discard).
  const RenderTexture& ChainTexture(int index) const { return index == 0 ? _chainA : _chainB; }

 private:
  void WarnSkippedEffect(const ImageEffect& effect);
  void SizeChain();
  void CollectEffects(const Camera& camera);

  std::unique_ptr<RenderBackend> _backend;
  RenderTexture _screen;
  RenderTexture _chainA;
  RenderTexture _chainB;
  float _renderScale = 1.0f;
  // The camera's effect chain, looked up again only when its object's components change; what they were
  // when it was looked up (address and instance id, which is never reused) says whether they did.
  struct SeenComponent {
    const Component* component = nullptr;
    std::uint32_t id = 0;
  };
  std::vector<ImageEffect*> _effects;
  std::vector<SeenComponent> _effectsSeen;
  std::uint32_t _effectsCamera = 0;           // the instance id of the camera they belong to, 0 for none
  std::vector<std::uint32_t> _warnedEffects;  // instance ids already warned about
  RenderSystem* _previous = nullptr;
};

}  // namespace engine
