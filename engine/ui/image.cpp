// Image fields and the clamped fill amount.
#include "engine/ui/image.h"

#include "engine/core/type_builder.h"

namespace engine {

// Registers the image's own fields on top of those of Graphic; fillAmount goes in as a property,
// so that writes made through the description pass the clamping setter.
void Image::Describe(TypeBuilder<Image>& type) {
  type.Inherit<Graphic>()
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("shape", &Image::shape)
      .Field("sprite", &Image::sprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Property("fillAmount", &Image::FillAmount, &Image::FillAmount);
}

// NaN fails the first comparison and so takes the 0 branch.
void Image::FillAmount(float amount) { _fillAmount = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f; }

}  // namespace engine
