// AdIdentifiers: "ca-app-pub-" + 16 digits + separator + 10 digits, nothing more.
#include "engine/ads/ad_identifiers.h"

namespace engine {

namespace {
// Checks an identifier piece by piece: exact length, prefix, digits, separator, digits. Both
// public checks share HasShape and differ only in the separator they pass.
constexpr std::string_view PREFIX = "ca-app-pub-";
constexpr std::size_t PUBLISHER_DIGITS = 16;
constexpr std::size_t NUMBER_DIGITS = 10;

bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool HasShape(std::string_view id, char separator) {
  // The length must be exactly 11 + 16 + 1 + 10 = 38, which keeps the indexing and substr calls
  // below in range.
  if (id.size() != PREFIX.size() + PUBLISHER_DIGITS + 1 + NUMBER_DIGITS) return false;
  if (id.substr(0, PREFIX.size()) != PREFIX) return false;
  id.remove_prefix(PREFIX.size());
  return AllDigits(id.substr(0, PUBLISHER_DIGITS)) && id[PUBLISHER_DIGITS] == separator &&
         AllDigits(id.substr(PUBLISHER_DIGITS + 1));
}
}  // namespace

bool AdIdentifiers::IsApplicationId(std::string_view id) { return HasShape(id, '~'); }

bool AdIdentifiers::IsAdUnitId(std::string_view id) { return HasShape(id, '/'); }

}  // namespace engine
