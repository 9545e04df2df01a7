// Everything a running game needs besides its content: the engine and its systems in frame order.
#pragma once

#include <memory>

#include "engine/ads/ads_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/runtime/pointer_bridge.h"
#include "engine/ui/ui_system.h"

namespace engine {

struct RuntimeOptions {
  std::unique_ptr<RenderBackend> renderBackend;  // null: the recording null back end
  std::unique_ptr<AudioDevice> audioDevice;      // null: the silent recording device
  AdsSettings adsSettings;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Engine& GetEngine() { return _engine; }
  InputSystem& Input() { return _input; }
  UISystem& UI() { return _ui; }
  PhysicsWorld& Physics() { return _physics; }
  AudioSystem& Audio() { return _audio; }
  RenderSystem& Render() { return _render; }
  AdsSystem& Ads() { return _ads; }

  // The screen size for input, UI and rendering at once.
  void ScreenSize(int width, int height);

 private:
  // Systems are declared before the engine: the engine's teardown unloads the scene, whose
  // components still talk to their systems on the way out.
  InputSystem _input;
  PointerBridge _pointers;
  UISystem _ui;
  PhysicsWorld _physics;
  AudioSystem _audio;
  RenderSystem _render;
  AdsSystem _ads;
  Engine _engine;
};

// Registers every engine component type for scene files, scripts and the trace.
void RegisterEngineComponents();

}  // namespace engine
