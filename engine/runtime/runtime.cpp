// Runtime: builds the systems and hands them to the engine in frame order.
#include "engine/runtime/runtime.h"

#include "engine/audio/audio_registration.h"
#include "engine/flight/flight_registration.h"
#include "engine/input/input_registration.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/render_registration.h"
#include "engine/ui/ui_registration.h"

namespace engine {

Runtime::Runtime(RuntimeOptions options)
    : _audio(std::move(options.audioDevice)),
      _render(std::move(options.renderBackend)),
      _ads(std::move(options.adsSettings)) {
  // Input first (raw state, then pointers into the UI), physics, then the rest.
  _engine.AddSystem(&_input);
  _engine.AddSystem(&_pointers);
  _engine.AddSystem(&_ui);
  _engine.AddSystem(&_physics);
  _engine.AddSystem(&_audio);
  _engine.AddSystem(&_ads);
  _engine.AddSystem(&_render);
}

Runtime::~Runtime() = default;

void Runtime::ScreenSize(int width, int height) {
  _input.PushScreenSize(width, height);
  UISystem::ScreenSize(Vector2(static_cast<float>(width), static_cast<float>(height)));
  _render.ScreenSize(width, height);
}

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterInputComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterRenderComponents();
  RegisterFlightComponents();
}

}  // namespace engine
