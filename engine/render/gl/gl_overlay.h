// Something drawn over the finished image each frame (the UI, ads overlays), after the image effects.
#pragma once

namespace engine {

// Called from GlRenderBackend::EndFrame in the order added, with the window's framebuffer bound, the
// viewport covering it (width x height pixels, origin bottom-left) and depth test, culling, blending
// and scissor off. An overlay may change any GL state; the back end sets what it needs every frame.
class GlOverlay {
 public:
  virtual ~GlOverlay() = default;
  virtual void DrawOverlay(int width, int height) = 0;
};

}  // namespace engine
