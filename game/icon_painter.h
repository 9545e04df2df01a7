// The game's app icons: the aeroplane model, drawn in software over a sky gradient.
#pragma once

#include <cstdint>
#include <vector>

namespace game {

class IconPainter {
 public:
  // A size x size RGBA image, top row first. The aeroplane fills `fill` of the width (a maskable icon keeps
  // it inside the platforms' round safe zone with about 0.6).
  static std::vector<std::uint8_t> Paint(int size, float fill);
};

}  // namespace game
