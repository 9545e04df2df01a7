// The process-wide raise listener of the event channels.
#include "engine/core/event_channel.h"

#include <utility>

namespace engine {

namespace {

// Function-local so that a channel raised during static initialisation still finds a constructed listener.
ChannelMonitor::RaiseListener& Listener() {
  static ChannelMonitor::RaiseListener listener;
  return listener;
}

}  // namespace

void ChannelMonitor::SetRaiseListener(RaiseListener listener) { Listener() = std::move(listener); }

void ChannelMonitor::NotifyRaise(const char* channelName) {
  const RaiseListener& listener = Listener();
  if (listener) listener(channelName);
}

}  // namespace engine
