// Window averages of the frame's cost, formatted into fixed buffers and painted as a small panel.
#include "game/perf_overlay.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/render/gl/overlay_painter.h"

namespace game {
namespace {

// The phases shown, in frame order, some FramePhases joined; UI is the UI system's part of them.
enum Phase { INPUT, PHYSICS, FRAME_HOOKS, ROUTINES, LATE_HOOKS, RENDER, UI, OTHER, TOTAL };
// Indexed by Phase, so the order and count must match the enumeration, the ns array in AddFrame
// and the nine slots of _phaseNs. The indent on the UI name shows that its time is already inside
// other rows.
constexpr const char* PHASE_NAMES[] = {"input",  "physics",       "frame hooks", "routines",    "late hooks",
                                       "render", "  of which UI", "other",       "engine total"};

}  // namespace

void PerfOverlay::AddFrame(const FrameSample& s) {
  using engine::FramePhase;
  const auto& p = s.phases;
  // Nanoseconds in Phase order: slot i is summed into _phaseNs[i] and later printed under
  // PHASE_NAMES[i]. The UI slot overlaps others, so adding up the rows would count it twice.
  const double ns[] = {
      static_cast<double>(p[FramePhase::Time] + p[FramePhase::Input]),
      static_cast<double>(p[FramePhase::Physics]),
      static_cast<double>(p[FramePhase::Start] + p[FramePhase::Frame]),
      static_cast<double>(p[FramePhase::Routines] + p[FramePhase::EndOfFrame]),
      static_cast<double>(p[FramePhase::LateFrame]),
      static_cast<double>(p[FramePhase::Render]),
      static_cast<double>(s.uiNs),
      static_cast<double>(p[FramePhase::Cleanup]),
      static_cast<double>(p.total),
  };
  for (std::size_t i = 0; i < _phaseNs.size(); ++i) _phaseNs[i] += ns[i];
  ++_frames;
  _seconds += s.frameSeconds;
  // A negative count is left out of both the sum and the divisor: 20 counted frames out of 30 that
  // total 840 calls average 42, not 28.
  if (s.drawCalls >= 0) {
    _drawCalls += s.drawCalls;
    ++_drawFrames;
  }
  if (s.allocations >= 0) {
    _allocations += static_cast<double>(s.allocations);
    ++_allocationFrames;
  }
  _renderScale = s.renderScale;
  // The window closes on the frame that reaches the limit, so it can run longer: a single 0.8 s
  // frame is published alone.
  if (_seconds >= WINDOW_SECONDS) Publish();
}

void PerfOverlay::Publish() {
  const double frames = std::max(1, _frames);
  auto line = [this](int i) { return _lines[static_cast<std::size_t>(i)].data(); };
  std::snprintf(line(0), LINE_CHARS, "%.1f fps", _seconds > 0.0 ? _frames / _seconds : 0.0);
  std::snprintf(line(1), LINE_CHARS, "frame\t%.2f ms", _seconds * 1000.0 / frames);
  for (int i = 0; i < static_cast<int>(_phaseNs.size()); ++i) {
    std::snprintf(line(2 + i), LINE_CHARS, "%s\t%.2f ms", PHASE_NAMES[i],
                  _phaseNs[static_cast<std::size_t>(i)] / frames / 1e6);
  }
  if (_drawFrames > 0) {
    std::snprintf(line(11), LINE_CHARS, "draw calls\t%.0f", _drawCalls / _drawFrames);
  } else {
    std::snprintf(line(11), LINE_CHARS, "draw calls\tn/a");
  }
  if (_allocationFrames > 0) {
    std::snprintf(line(12), LINE_CHARS, "allocations\t%.1f / frame", _allocations / _allocationFrames);
  } else {
    std::snprintf(line(12), LINE_CHARS, "allocations\tn/a");
  }
  if (_renderScale >= 0.0f) {
    std::snprintf(line(13), LINE_CHARS, "render scale\t%.0f %%", _renderScale * 100.0);
  } else {
    std::snprintf(line(13), LINE_CHARS, "render scale\tn/a");
  }
  _shown = true;
  _frames = 0;
  _seconds = 0.0;
  _phaseNs.fill(0.0);
  _drawCalls = 0.0;
  _drawFrames = 0;
  _allocations = 0.0;
  _allocationFrames = 0;
}

// The pointer leads into _lines, whose text the next Publish overwrites, so a caller that keeps a
// line must copy it.
const char* PerfOverlay::Line(int index) const {
  if (!_shown || index < 0 || index >= LINE_COUNT) return "";
  return _lines[static_cast<std::size_t>(index)].data();
}

void PerfOverlay::Paint(engine::OverlayPainter& painter, int width, int height) {
  if (!_visible) return;
  const float h = static_cast<float>(height);
  // A height of 720 gives a text size of 15; 1080 would give 22.5 and is held to 20.
  const float text = std::clamp(h / 48.0f, 12.0f, 20.0f);
  const float row = text * 1.3f;
  const float panelWidth = text * 15.0f;
  // Before the first window closes there are no lines, yet the panel still needs one row for its
  // placeholder.
  const int lines = std::max(1, LineCountShown());
  const float panelHeight = static_cast<float>(lines) * row + text;
  // Bottom right: the HUD keeps its counters along the top.
  const float x = static_cast<float>(width) - panelWidth - 10.0f;
  const float top = 10.0f + panelHeight;
  painter.FillRect({x, top - panelHeight, panelWidth, panelHeight}, {0.05f, 0.06f, 0.08f, 0.8f});
  if (!_shown) {
    painter.DrawText("measuring...", x + 8.0f, top - text * 0.5f, text, {0.9f, 0.9f, 0.9f, 1.0f},
                     panelWidth - 16.0f);
    return;
  }
  const float valueX = x + text * 8.0f;
  for (int i = 0; i < LINE_COUNT; ++i) {
    const engine::Color c =
        i == 0 ? engine::Color{1.0f, 0.8f, 0.35f, 1.0f} : engine::Color{0.9f, 0.92f, 0.95f, 1.0f};
    const float y = top - text * 0.5f - static_cast<float>(i) * row;
    const std::string_view line = Line(i);
    // The fps line has no tab: find gives npos, substr then takes the whole line and no value is
    // drawn.
    const std::size_t tab = line.find('\t');
    painter.DrawText(line.substr(0, tab), x + 8.0f, y, text, c, valueX - x - 8.0f);
    if (tab != std::string_view::npos)
      painter.DrawText(line.substr(tab + 1), valueX, y, text, c, x + panelWidth - valueX - 8.0f);
  }
}

}  // namespace game
