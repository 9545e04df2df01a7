// A UI event: operations bound in the scene file plus listeners added in code, called in that order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value.h"

namespace engine {

class Component;
struct OperationInfo;

class BoundEvent {
 public:
  struct Binding {
    Ref<Component> target;
    const OperationInfo* operation = nullptr;
    bool hasArg = false;  // a fixed argument from the scene; otherwise the event's own value is passed
    Value arg;
  };

  void AddBinding(Binding binding) { _bindings.push_back(std::move(binding)); }
  // Binds a registered operation by name; false when the component's type has no such operation.
  bool Bind(Component& target, const std::string& operation);
  bool Bind(Component& target, const std::string& operation, Value fixedArg);
  int AddListener(std::function<void(const Value&)> listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { _listeners.clear(); }

  // Bindings whose target is gone are skipped.
  void Invoke(const Value& value = {}) const;

  const std::vector<Binding>& Bindings() const { return _bindings; }
  std::size_t ListenerCount() const { return _listeners.size(); }

 private:
  std::vector<Binding> _bindings;
  std::vector<std::pair<int, std::function<void(const Value&)>>> _listeners;
  int _nextId = 1;
};

}  // namespace engine
