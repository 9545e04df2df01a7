// The render step and the image-effect chain.
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/null_render_backend.h"

namespace engine {
namespace {
RenderSystem* g_current = nullptr;
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()),
      _screen("Screen", DEFAULT_WIDTH, DEFAULT_HEIGHT),
      _chainA("ImageChainA", DEFAULT_WIDTH, DEFAULT_HEIGHT),
      _chainB("ImageChainB", DEFAULT_WIDTH, DEFAULT_HEIGHT),
      _previous(g_current) {
  _effects.reserve(16);
  g_current = this;
}

RenderSystem::~RenderSystem() {
  if (g_current == this) g_current = _previous;
}

RenderSystem* RenderSystem::Current() { return g_current; }

void RenderSystem::ScreenSize(int width, int height) {
  _screen.Resize(std::max(width, 1), std::max(height, 1));
  SizeChain();
}

void RenderSystem::RenderScale(float scale) {
  _renderScale = std::isnan(scale) ? 1.0f : std::clamp(scale, MIN_RENDER_SCALE, 1.0f);
  SizeChain();
}

void RenderSystem::SizeChain() {
  const auto scaled = [this](int size) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * _renderScale)));
  };
  const int width = scaled(_screen.Width());
  const int height = scaled(_screen.Height());
  _chainA.Resize(width, height);
  _chainB.Resize(width, height);
}

void RenderSystem::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
  _backend->Blit(source, destination, material);
  destination.MarkWritten();
}

void RenderSystem::Render(Scene& scene) {
  _backend->BeginFrame(_screen);
  Camera* camera = Camera::Main();
  // A camera left over from another scene is not this scene's to draw.
  if (camera && camera->Owner().GetScene() == &scene) {
    RenderTexture* source = &_chainA;
    RenderTexture* destination = &_chainB;
    _backend->DrawScene(*camera, scene, *source);
    source->MarkWritten();

    CollectEffects(*camera);
    for (ImageEffect* effect : _effects) {
      // An earlier effect may have disabled or destroyed this one during the chain.
      if (!effect->Live() || effect->IsDestroyed()) continue;
      const std::uint64_t before = destination->Version();
      Lifecycle::SendRenderImage(*effect, *source, *destination);
      if (destination->Version() != before) {
        // What the effect read is spent: the next effect writes into it.
        _backend->Discard(*source);
        std::swap(source, destination);
      } else {
        WarnSkippedEffect(*effect);  // its source goes on unchanged
      }
    }
    Blit(*source, _screen, nullptr);
    _backend->Discard(*source);  // no one reads the chain's textures after the screen has the image
  }
  _backend->EndFrame();
}

// Reads the camera object's components, without the type test per component that finding the effects
// takes; an effect destroyed since it was looked up is passed over by the chain (not live).
void RenderSystem::CollectEffects(const Camera& camera) {
  const auto& components = camera.Owner().Components();
  bool same = camera.InstanceId() == _effectsCamera && components.size() == _effectsSeen.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) {
    const Component* c = components[i].get();
    same = _effectsSeen[i].component == c && _effectsSeen[i].id == c->InstanceId();
  }
  if (same) return;
  _effectsCamera = camera.InstanceId();
  _effectsSeen.clear();
  for (const auto& c : components) _effectsSeen.push_back({c.get(), c->InstanceId()});
  camera.ImageEffects(_effects);
}

void RenderSystem::WarnSkippedEffect(const ImageEffect& effect) {
  if (std::find(_warnedEffects.begin(), _warnedEffects.end(), effect.InstanceId()) != _warnedEffects.end())
    return;
  _warnedEffects.push_back(effect.InstanceId());
  Log::Warning(std::string("RenderSystem: image effect ") + effect.TypeName() + " on " +
               effect.Owner().Path() + " wrote nothing into its destination; its source is passed on");
}

}  // namespace engine
