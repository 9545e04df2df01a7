// ExitButton: asks the application to quit; the main loop ends after the frame.
#include "gameplay/ui/exit_button.h"

#include "engine/core/time.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(ExitButton);

void ExitButton::Describe(engine::TypeBuilder<ExitButton>& type) {
  type.Operation("Activate", &ExitButton::Activate);
}

void ExitButton::Activate() { engine::Application::Quit(); }
