// Registration of the flight components: the aeroplane's flight model, the camera rig that follows it, and
// the object resetter that puts an object back on the poses it started with.
#pragma once

namespace engine {

void RegisterFlightComponents();

}  // namespace engine
