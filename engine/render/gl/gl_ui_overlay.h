// Draws the UI canvases and the ads overlays over the finished image, with shapes by signed distance and baked-font text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/gl/gl_overlay.h"

namespace engine {

// Root canvases go by sortOrder (among equals in the order they were enabled), each drawn depth
// first (a parent under its children, earlier siblings under later ones); then the ads system's
// banners, interstitial and rewarded ad. Needs the GL context from Initialize to destruction.
class GlUiOverlay : public GlOverlay {
 public:
  static constexpr const char* REGULAR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // shaderDir holds ui_shape.vert/.frag and ui_text.vert/.frag.
  explicit GlUiOverlay(std::string shaderDir);
  ~GlUiOverlay() override;
  GlUiOverlay(const GlUiOverlay&) = delete;
  GlUiOverlay& operator=(const GlUiOverlay&) = delete;

  // Compiles the shaders and reads the fonts. False when a shader fails (error names it); a missing
  // font only logs a warning, and text is then left out.
  bool Initialize(std::string& error);

  void DrawOverlay(int width, int height) override;

  // Glyph atlases baked so far (one per font and pixel size).
  int AtlasCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
