// The fuel gauges' shared set-up and fades.
#include "gameplay/fuel/fuel_gauge_links.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "gameplay/ui/fader.h"

namespace Zephra {

namespace {
constexpr float FADE_SPEED = 1.0f;
}  // namespace

bool FuelGaugeLinks::Connect(engine::Component& gauge, engine::Ref<FuelController>& tank,
                             engine::Ref<engine::UIGroup>& group) {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  // With no active scene the handle is set to null as well, so a missing scene and a missing tank
  // take the same exit below.
  tank = scene ? scene->FindObjectOfType<FuelController>() : nullptr;
  if (!tank.Get()) {
    engine::Log::Error("FuelController not found.");
    gauge.Enabled(false);
    return false;
  }
  group = gauge.GetComponent<engine::UIGroup>();
  // A gauge without a group still connects: it follows the tank, but is neither hidden here nor
  // faded later.
  if (engine::UIGroup* g = group.Get()) g->Alpha(0.0f);
  return true;
}

void FuelGaugeLinks::Fade(engine::Component& gauge, const engine::Ref<engine::UIGroup>& group, bool fadeIn) {
  // A fade that arrives while the handle is empty is dropped without a message.
  if (engine::UIGroup* g = group.Get()) Fader::FadeAlpha(gauge, *g, fadeIn, FADE_SPEED, {});
}

}  // namespace Zephra
