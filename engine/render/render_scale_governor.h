// Picks the render scale from measured frame times: a machine that cannot draw the full-size image in
// time draws a smaller one rather than a slower game, and goes back up when it has time to spare.
#pragma once

namespace engine {

class RenderScaleGovernor {
 public:
  struct Settings {
    double frameBudget = 1.0 / 30.0;  // seconds: frames slower than this on average lower the scale
    float minScale = 0.4f;            // the softest image it will settle for
    float step = 0.1f;                // of the scale per change
    int window = 30;                  // frames averaged before each decision
    // A step up is taken only when the frame, grown with the pixels, would still fit this share of the
    // budget; the margin keeps the scale from see-sawing between two steps.
    double raiseBelow = 0.8;
    double ignoreAbove = 0.25;  // seconds: longer frames (a load, a stall) say nothing about drawing
    // After a step down, the scale it left is not tried again for this many windows; each step up that
    // has to be taken back doubles the wait (up to 32 times), so a machine on the edge does not flicker.
    int holdWindows = 20;
  };

  RenderScaleGovernor() : RenderScaleGovernor(Settings()) {}
  explicit RenderScaleGovernor(Settings settings);

  // One frame's real duration. True when the scale changed with it.
  bool AddFrame(double seconds);
  float Scale() const { return _scale; }
  // The mean frame time of the window that led to the last change, in seconds (0 before any).
  double LastMean() const { return _lastMean; }

 private:
  Settings _settings;
  float _scale = 1.0f;
  double _sum = 0.0;
  int _count = 0;
  double _lastMean = 0.0;
  bool _lastWasRaise = false;
  float _ceiling = 1.0f;  // while a hold runs, scales from here up are not tried
  int _holdLeft = 0;      // windows
  int _hold = 0;          // the next hold, in windows
};

}  // namespace engine
