// The performance overlay: frames per second, the frame's time by phase, draw calls and heap
// allocations per frame and the render scale, averaged over short windows so the numbers can be read.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/render/gl/overlay_panel.h"

namespace game {

class PerfOverlay : public engine::OverlayPanel {
 public:
  static constexpr double WINDOW_SECONDS = 0.5;  // the numbers change twice a second
  static constexpr int LINE_COUNT = 14;
  static constexpr int LINE_CHARS = 64;

  // What one frame cost. Phase times come from Engine::PhaseTimes (reset after each frame);
  // frameSeconds is the wall-clock time since the previous frame; a negative count is unknown.
  struct FrameSample {
    double frameSeconds = 0.0;
    engine::Engine::FramePhaseTimes phases;
    std::uint64_t uiNs = 0;  // the UI's share of the phases (its system, and its drawing within render)
    int drawCalls = -1;
    std::int64_t allocations = -1;
    float renderScale = -1.0f;  // the share of the window the 3D image is drawn at
  };

  bool Visible() const { return _visible; }
  void Visible(bool on) { _visible = on; }
  void Toggle() { _visible = !_visible; }

  // Adds a frame; once the window is full its averages become the shown lines. Does not allocate.
  void AddFrame(const FrameSample& sample);

  // The shown lines, a name and a tab before the value ("60.0 fps", "input\t0.12 ms", ...,
  // "draw calls\t42", "allocations\t0.0 / frame", "render scale\t70 %"); empty before the first window
  // closes. The render scale is the one at the window's end.
  const char* Line(int index) const;
  int LineCountShown() const { return _shown ? LINE_COUNT : 0; }

  void Paint(engine::OverlayPainter& painter, int width, int height) override;

 private:
  void Publish();

  bool _visible = false;
  bool _shown = false;
  // Sums over the current window.
  int _frames = 0;
  double _seconds = 0.0;
  std::array<double, 9> _phaseNs{};
  double _drawCalls = 0.0;
  int _drawFrames = 0;
  double _allocations = 0.0;
  int _allocationFrames = 0;
  float _renderScale = -1.0f;
  std::array<std::array<char, LINE_CHARS>, LINE_COUNT> _lines{};
};

}  // namespace game
