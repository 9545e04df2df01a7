// Registration of the companion components (flight model, camera rig, object resetter).
#pragma once

namespace engine {

void RegisterCompanionComponents();

}  // namespace engine
