// Pass timing between glFinish() waits.
#include "engine/render/gl/gl_pass_timer.h"

#include "engine/render/gl/gl_api.h"

namespace engine {

// Waits for the GPU at both ends of a scope, so the elapsed time covers the GL work issued inside
// it.
GlPassTimer::GlPassTimer(bool on, std::int64_t& intoNs) : _on(on), _intoNs(intoNs) {
  if (!_on) return;
  glFinish();
  _begin = std::chrono::steady_clock::now();
}

GlPassTimer::~GlPassTimer() {
  if (!_on) return;
  glFinish();
  // Added, not assigned, so several scopes can share one total.
  _intoNs +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - _begin).count();
}

}  // namespace engine
