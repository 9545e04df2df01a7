// Film noise: hands grain, scratches and a clock to its shader and draws the image through it.
#include "engine/render/film_noise.h"

#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"

namespace engine {

void FilmNoise::Describe(TypeBuilder<FilmNoise>& type) {
  type.Field("grain", &FilmNoise::grain).Field("scratches", &FilmNoise::scratches);
}

// The properties exist from the start and are found once, so the per-frame writes only overwrite them.
FilmNoise::FilmNoise() : _material("FilmNoise", "engine/film_noise") {
  _material.SetFloat("_Grain", grain);
  _material.SetFloat("_Scratches", scratches);
  _material.SetFloat("_Time", 0.0f);
  _grainAt = _material.IndexOf("_Grain");
  _scratchesAt = _material.IndexOf("_Scratches");
  _timeAt = _material.IndexOf("_Time");
  WriteMaterial();
}

void FilmNoise::WriteMaterial() {
  _material.SetFloatAt(_grainAt, grain);
  _material.SetFloatAt(_scratchesAt, scratches);
  // Real time: the noise keeps moving on a paused (time scale 0) screen, as film would.
  _material.SetFloatAt(_timeAt, Time::RealtimeSinceStartup());
}

void FilmNoise::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
