// Registration of every UI component type, with its fields, properties and operations.
#include "engine/ui/ui_registration.h"

#include "engine/core/scene_loader.h"
#include "engine/core/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_group.h"

namespace engine {

// Adds nine component types to the shared TypeRegistry and gives the scene loader RectTransform's
// rectangle reader. The loader receives that reader as a plain function pointer, so it can read
// rectangles without naming the UI type. A new UI component needs its own Register line here.
void RegisterUiComponents() {
  TypeRegistry& registry = TypeRegistry::Instance();
  registry.Register<Canvas>();
  registry.Register<RectTransform>();
  registry.Register<UIGroup>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Toggle>();
  registry.Register<ToggleGroup>();
  registry.Register<Slider>();
  SceneLoader::SetRectReader(&RectTransform::ReadRect);
}

}  // namespace engine
