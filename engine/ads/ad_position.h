// Where on the screen a banner sits: centred on an edge, in a corner, or in the middle.
#pragma once

namespace engine {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

}  // namespace engine
