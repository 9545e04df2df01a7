// A tool panel drawn over everything else (the inspector, the performance numbers).
#pragma once

namespace engine {

class OverlayPainter;

// Painted by the GL UI overlay after the canvases and the ads, in the order added, every frame.
class OverlayPanel {
 public:
  virtual ~OverlayPanel() = default;
  virtual void Paint(OverlayPainter& painter, int width, int height) = 0;
};

}  // namespace engine
