// What the ads SDK reports to an initialisation callback.
#pragma once

#include <string>

namespace engine {

struct InitializationStatus {
  bool success = false;       // false when the application identifier was malformed
  std::string applicationId;  // the identifier it was initialised with
};

}  // namespace engine
