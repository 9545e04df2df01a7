// Layer names 0..31 (from the scene list) and layer masks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void SetName(int layer, std::string name);
  static void ResetNames();  // the built-in names only
  static std::uint32_t Mask(const std::vector<std::string>& names);
};

}  // namespace engine
