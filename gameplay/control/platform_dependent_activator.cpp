// PlatformDependentActivator: registered so scenes can carry its two references.
#include "gameplay/control/platform_dependent_activator.h"

#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(PlatformDependentActivator);

void PlatformDependentActivator::Describe(engine::TypeBuilder<PlatformDependentActivator>& type) {
  type.Field("standalone", &PlatformDependentActivator::standalone)
      .Field("mobile", &PlatformDependentActivator::mobile);
}
