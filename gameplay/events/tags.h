// Tags: the scene-object tags that gameplay code compares against (whole string, case-sensitive).
#pragma once

#include <string>

namespace Zephra {

class Tags {
 public:
  Tags() = delete;

  // Inline so that they are initialised before any static defined after this header in the same source.
  static inline const std::string TakeOffPlatform{"TakeOffPlatform"};
  static inline const std::string Player{"Player"};
};

}  // namespace Zephra
