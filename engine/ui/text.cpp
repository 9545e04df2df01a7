// Text fields.
#include "engine/ui/text.h"

#include "engine/core/type_builder.h"

namespace engine {

// Adds the text's own fields to those inherited from Graphic, so that a description of Text covers
// both.
void Text::Describe(TypeBuilder<Text>& type) {
  type.Inherit<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("font", &Text::font);
}

}  // namespace engine
