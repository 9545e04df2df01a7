// FrameRate: asks once, on creation; the front end paces its frames by the target.
#include "extras/frame_rate.h"

#include "engine/core/time.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(FrameRate);

void FrameRate::Describe(engine::TypeBuilder<FrameRate>& /*type*/) {}

void FrameRate::OnCreate() { engine::Application::TargetFrameRate(TARGET_FRAME_RATE); }
