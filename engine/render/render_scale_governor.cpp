#include "engine/render/render_scale_governor.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScaleGovernor::RenderScaleGovernor(Settings settings) : _settings(settings) {
  _settings.minScale = std::clamp(_settings.minScale, 0.01f, 1.0f);
  _settings.step = std::max(_settings.step, 0.01f);
  _settings.window = std::max(_settings.window, 1);
  _settings.holdWindows = std::max(_settings.holdWindows, 0);
  _hold = _settings.holdWindows;
}

bool RenderScaleGovernor::AddFrame(double seconds) {
  if (!(seconds > 0.0) || seconds > _settings.ignoreAbove) return false;  // NaN included
  _sum += seconds;
  if (++_count < _settings.window) return false;
  const double mean = _sum / _count;
  _sum = 0.0;
  _count = 0;

  if (_holdLeft > 0) --_holdLeft;
  float next = _scale;
  if (mean > _settings.frameBudget) {
    next = std::max(_settings.minScale, _scale - _settings.step);
  } else if (_scale < 1.0f) {
    const float up = std::min(1.0f, _scale + _settings.step);
    // Drawing cost grows with the pixels; counting the whole frame as drawing errs on the safe side.
    const double grown = mean * (static_cast<double>(up) * up) / (static_cast<double>(_scale) * _scale);
    const bool held = _holdLeft > 0 && up > _ceiling - 0.001f;
    if (grown < _settings.frameBudget * _settings.raiseBelow && !held) next = up;
  }
  // Steps are rounded to hundredths so repeated steps land on the same scales.
  next = std::round(next * 100.0f) / 100.0f;
  if (next == _scale) {
    _lastWasRaise = false;
    return false;
  }
  if (next < _scale) {
    if (_lastWasRaise) _hold = std::min(_hold * 2, _settings.holdWindows * 32);
    _ceiling = _scale;
    _holdLeft = _hold;
  }
  _lastWasRaise = next > _scale;
  _scale = next;
  _lastMean = mean;
  return true;
}

}  // namespace engine
