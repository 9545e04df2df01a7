// AdRequest::Builder: collects the request's parts; Build copies them, so one builder makes many requests.
#include "engine/ads/ad_request.h"

#include <utility>

namespace engine {

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  _keywords.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
  _testDevices.push_back(std::move(deviceId));
  return *this;
}

AdRequest AdRequest::Builder::Build() const {
  AdRequest request;
  request._keywords = _keywords;
  request._testDevices = _testDevices;
  return request;
}

}  // namespace engine
