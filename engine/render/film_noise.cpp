// Film noise: hands grain, scratches and a clock to its shader and draws the image through it.
#include "engine/render/film_noise.h"

#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"

namespace engine {

void FilmNoise::Describe(TypeBuilder<FilmNoise>& type) {
  type.Field("grain", &FilmNoise::grain).Field("scratches", &FilmNoise::scratches);
}

// The properties exist from the start, so the per-frame writes only overwrite them.
FilmNoise::FilmNoise() : _material("FilmNoise", "engine/film_noise") { WriteMaterial(); }

void FilmNoise::WriteMaterial() {
  _material.SetFloat("_Grain", grain);
  _material.SetFloat("_Scratches", scratches);
  // Real time: the noise keeps moving on a paused (time scale 0) screen, as film would.
  _material.SetFloat("_Time", Time::RealtimeSinceStartup());
}

void FilmNoise::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
