// Shape checks for the ad network's identifiers, so a mistyped setting is caught before any load.
#pragma once

#include <string_view>

namespace engine {

class AdIdentifiers {
 public:
  // Publisher number and application number joined by a tilde.
  static constexpr const char* APPLICATION_ID_FORM = "ca-app-pub-<16 digits>~<10 digits>";
  // Publisher number and unit number joined by a slash.
  static constexpr const char* AD_UNIT_ID_FORM = "ca-app-pub-<16 digits>/<10 digits>";

  static bool IsApplicationId(std::string_view id);
  static bool IsAdUnitId(std::string_view id);
};

}  // namespace engine
