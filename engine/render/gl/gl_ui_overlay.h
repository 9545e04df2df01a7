// Draws the frame's UI draw list (the canvases, the ads' overlays) and the tool panels over the finished
// image, with shapes by signed distance and baked-font text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.h"
#include "engine/render/gl/gl_overlay.h"

namespace engine {

class OverlayPanel;
class UIDrawList;

// What is drawn, in order, is the list the frame source hands over (the game's: the canvases, then the
// ads), then the tool panels. Needs the GL context from Initialize to destruction.
class GlUiOverlay : public GlOverlay {
 public:
  // Refills the list with the frame's UI for a screen of screen.x by screen.y pixels. Asked at draw time,
  // because only then is the framebuffer's size known.
  using FrameSource = std::function<void(UIDrawList& list, Vector2 screen)>;
  static constexpr const char* REGULAR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // shaderDir holds ui.vert and ui.frag.
  explicit GlUiOverlay(std::string shaderDir);
  ~GlUiOverlay() override;
  GlUiOverlay(const GlUiOverlay&) = delete;
  GlUiOverlay& operator=(const GlUiOverlay&) = delete;

  // Compiles the shaders and reads the fonts. False when a shader fails (error names it); a missing
  // font only logs a warning, and text is then left out.
  bool Initialize(std::string& error);

  // Without a source only the tool panels are drawn.
  void SetFrameSource(FrameSource source);

  void DrawOverlay(int width, int height) override;

  // Glyph atlases baked so far (one per font and pixel size).
  int AtlasCount() const;

  // Tool panels painted over everything, in the order added; they must outlive their place here.
  void AddPanel(OverlayPanel* panel);
  void RemovePanel(OverlayPanel* panel);

  // GL draw calls the last DrawOverlay made (one per run of shapes and text between changes of glyph
  // atlas), and the time it took on this thread in nanoseconds (the GPU's part may come later).
  int LastDrawCalls() const;
  std::uint64_t LastDrawNs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
