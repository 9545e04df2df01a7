// What a load asks the ad network for: keywords and test devices, put together with a builder.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddKeyword(std::string keyword);
    Builder& AddTestDevice(std::string deviceId);
    AdRequest Build() const;

   private:
    std::vector<std::string> _keywords;
    std::vector<std::string> _testDevices;
  };

  const std::vector<std::string>& Keywords() const { return _keywords; }
  const std::vector<std::string>& TestDevices() const { return _testDevices; }

 private:
  std::vector<std::string> _keywords;
  std::vector<std::string> _testDevices;
};

}  // namespace engine
