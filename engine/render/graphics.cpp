// Graphics calls forwarded to the render system.
#include "engine/render/graphics.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace engine {

// Looks up the current render system on each call and forwards to its Blit, which also marks the
// destination written; the effect chain detects an effect's output by that mark.
void Graphics::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
  if (RenderSystem* system = RenderSystem::Current()) {
    system->Blit(source, destination, material);
    return;
  }
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Error("Graphics::Blit: no render system is running; nothing is drawn");
  }
}

}  // namespace engine
