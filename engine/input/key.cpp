// Key names: lookups in both directions over the one name table.
#include "engine/input/key.h"

#include <cctype>

namespace engine {
namespace {

// The table is in enumeration order; a wrong entry would make names lie, so check it at build time.
constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < KEY_COUNT; ++i) {
    if (static_cast<std::size_t>(EnumNames<Key>::values[i].first) != i) return false;
  }
  return true;
}
static_assert(TableInOrder(), "EnumNames<Key> must list every key in enumeration order");

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* KeyName(Key key) {
  const auto index = static_cast<std::size_t>(key);
  if (index >= KEY_COUNT) return "None";
  return EnumNames<Key>::values[index].second;
}

Key KeyFromName(std::string_view name) {
  for (const auto& [key, keyName] : EnumNames<Key>::values) {
    if (SameIgnoringCase(name, keyName)) return key;
  }
  return Key::None;
}

}  // namespace engine
