// Layer name table.
#include "engine/core/layers.h"

#include <array>

namespace engine {
namespace {
// Keeps one process-wide table of 32 layer names, built on first use, and translates between
// names, indices and bit masks. An empty entry marks an unnamed layer, which lookups by name skip.
// Renaming edits the table in place, so later lookups and masks follow it.
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

// When two layers share a name, the lowest index wins.
int Layers::NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (int i = 0; i < 32; ++i) {
    if (!names[i].empty() && names[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

void Layers::ResetNames() {
  auto& names = Names();
  for (auto& n : names) n.clear();
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
}

// "Water" and "UI" give bits 4 and 5, so 16 + 32 = 48; unknown names add nothing.
std::uint32_t Layers::Mask(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const auto& n : names) {
    int layer = NameToLayer(n);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
