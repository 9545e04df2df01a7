// The colours of the procedural models and the island: one warm, sunlit palette shared by all of them.
#pragma once

#include "engine/core/math_types.h"

namespace game {

// Picked together so that no model shouts over the others: warm creams and reds on the aeroplane,
// sun-bleached whites and terracotta in the village, soft greens and grey-browns on the land. The
// glow colours are the only saturated ones, so the pickups and lanterns read at a distance.
class Palette {
 public:
  using Color = engine::Color;

  // Aeroplane.
  static constexpr Color CREAM{0.95f, 0.89f, 0.76f, 1.0f};
  static constexpr Color PLANE_RED{0.78f, 0.17f, 0.14f, 1.0f};
  static constexpr Color GLASS{0.16f, 0.27f, 0.36f, 1.0f};
  static constexpr Color RUBBER{0.18f, 0.17f, 0.18f, 1.0f};
  static constexpr Color STEEL{0.55f, 0.56f, 0.58f, 1.0f};
  static constexpr Color PROPELLER_WOOD{0.40f, 0.26f, 0.16f, 1.0f};
  static constexpr Color TIP_YELLOW{0.96f, 0.76f, 0.22f, 1.0f};

  // Village and festival.
  static constexpr Color WALL_WHITE{0.93f, 0.91f, 0.86f, 1.0f};
  static constexpr Color TERRACOTTA{0.74f, 0.33f, 0.20f, 1.0f};
  static constexpr Color DOOR_WOOD{0.45f, 0.29f, 0.18f, 1.0f};
  static constexpr Color WINDOW_BLUE{0.22f, 0.36f, 0.48f, 1.0f};
  static constexpr Color WOOD_LIGHT{0.70f, 0.52f, 0.33f, 1.0f};
  static constexpr Color WOOD_DARK{0.38f, 0.25f, 0.16f, 1.0f};
  static constexpr Color SAIL_CLOTH{0.94f, 0.90f, 0.80f, 1.0f};
  static constexpr Color LANTERN_PAPER{0.95f, 0.40f, 0.12f, 1.0f};
  static constexpr Color LANTERN_CAP{0.22f, 0.15f, 0.12f, 1.0f};
  static constexpr Color STONE{0.60f, 0.57f, 0.52f, 1.0f};
  static constexpr Color STONE_DARK{0.42f, 0.40f, 0.38f, 1.0f};
  static constexpr Color MARKING_WHITE{0.96f, 0.95f, 0.92f, 1.0f};

  // Nature.
  static constexpr Color ROCK{0.50f, 0.45f, 0.40f, 1.0f};
  static constexpr Color ROCK_LIGHT{0.64f, 0.60f, 0.55f, 1.0f};
  static constexpr Color TRUNK{0.42f, 0.28f, 0.18f, 1.0f};
  static constexpr Color PINE_GREEN{0.17f, 0.40f, 0.28f, 1.0f};
  static constexpr Color PINE_GREEN_LIGHT{0.24f, 0.50f, 0.32f, 1.0f};
  static constexpr Color LEAF_GREEN{0.40f, 0.62f, 0.27f, 1.0f};
  static constexpr Color BIRD_WHITE{0.95f, 0.95f, 0.93f, 1.0f};
  static constexpr Color BIRD_GREY{0.50f, 0.53f, 0.58f, 1.0f};
  static constexpr Color BEAK_ORANGE{0.96f, 0.62f, 0.16f, 1.0f};

  // Island terrain, from the sea floor up.
  static constexpr Color SEA_FLOOR{0.55f, 0.58f, 0.48f, 1.0f};
  static constexpr Color SAND{0.91f, 0.83f, 0.62f, 1.0f};
  static constexpr Color GRASS_LOW{0.49f, 0.65f, 0.32f, 1.0f};
  static constexpr Color GRASS_HIGH{0.30f, 0.49f, 0.27f, 1.0f};
  static constexpr Color GRASS_DRY{0.64f, 0.67f, 0.38f, 1.0f};   // sunny patches
  static constexpr Color GRASS_DEEP{0.27f, 0.45f, 0.25f, 1.0f};  // shaded hollows
  static constexpr Color CLEARING{0.58f, 0.70f, 0.37f, 1.0f};

  // Pickups: a cyan core with gold rings.
  static constexpr Color PICKUP_CYAN{0.12f, 0.78f, 0.92f, 1.0f};
  static constexpr Color PICKUP_GOLD{1.00f, 0.78f, 0.28f, 1.0f};

  // A colour scaled in brightness, alpha kept.
  static constexpr Color Shade(const Color& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
  }
};

}  // namespace game
