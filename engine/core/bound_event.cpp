// UI event bindings and their JSON form.
#include "engine/core/bound_event.h"

#include "engine/core/bound_event_codec.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {

// Connects an event to component operations and plain listeners, and reads and writes the
// operation bindings as JSON. Binding looks the operation up by name in the type registry and
// stores it with the target, so an unknown name fails at once. Invoke then converts either the
// binding's fixed argument or the event's value to the kind the operation takes, and calls it. The
// codec builds the same bindings from an array of target, call and optional arg, and writes them
// back in that shape; listeners are not part of the JSON.
bool BoundEvent::Bind(Component& target, const std::string& operation) {
  const TypeInfo* type = TypeRegistry::Instance().Of(target);
  const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
  if (!op) return false;
  _bindings.push_back({&target, op, false, {}});
  return true;
}

// Fills in the binding that the other overload has just appended; if that fails, nothing was
// added. The argument is not checked here: one that does not convert is logged by Invoke.
bool BoundEvent::Bind(Component& target, const std::string& operation, Value fixedArg) {
  if (!Bind(target, operation)) return false;
  _bindings.back().hasArg = true;
  _bindings.back().arg = std::move(fixedArg);
  return true;
}

int BoundEvent::AddListener(std::function<void(const Value&)> listener) {
  // Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
  // listener.
  int id = _nextId++;
  _listeners.emplace_back(id, std::move(listener));
  return id;
}

void BoundEvent::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void BoundEvent::Invoke(const Value& value) const {
  for (const Binding& b : _bindings) {
    Component* target = b.target.Get();
    // A target that no longer exists is skipped, and its binding stays in the list.
    if (!target || !b.operation) continue;
    const Value& arg = b.hasArg ? b.arg : value;
    const OperationInfo* op = b.operation;
    // Without a fixed argument the event's own value picks among overloads of the bound name.
    if (!b.hasArg) {
      const TypeInfo* type = TypeRegistry::Instance().Of(*target);
      // When no overload fits the value, the bound operation stays and the conversion below
      // decides.
      if (const OperationInfo* better = type ? type->FindOperation(op->name, arg) : nullptr) op = better;
    }
    Value converted;
    // A failed conversion costs only this binding; later bindings and the listeners still run.
    if (!ConvertValue(arg, op->arg, converted)) {
      Log::Error(std::string(target->TypeName()) + "." + op->name + " takes " + ArgKindName(op->arg));
      continue;
    }
    op->call(*target, converted);
  }
  // Copy: a listener may remove itself.
  auto listeners = _listeners;
  // Listeners run after all bindings and get the event's value unconverted. One removed during
  // this loop is still called in it, since the copy holds it.
  for (const auto& [id, listener] : listeners) listener(value);
}

namespace {
// Leaves `out` untouched when it returns false, as for null, arrays and objects. Whole numbers
// become int and others float, so 3 and 3.0 can select different overloads.
bool ReadValue(const Json& j, Value& out) {
  if (j.is_boolean()) {
    out = j.get<bool>();
  } else if (j.is_number_integer() || j.is_number_unsigned()) {
    out = j.get<int>();
  } else if (j.is_number_float()) {
    out = j.get<float>();
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else {
    return false;
  }
  return true;
}
}  // namespace

Json ValueToJson(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<int>(&v)) return *i;
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;
}

bool JsonToValue(const Json& j, Value& out) {
  // Null stands for the empty value here, whereas ReadValue refuses it; a binding with "arg": null
  // is therefore an error.
  if (j.is_null()) {
    out = std::monostate{};
    return true;
  }
  return ReadValue(j, out);
}

bool FieldCodec<BoundEvent>::Read(const Json& j, BoundEvent& out, LoadContext& ctx, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array of {\"target\", \"call\"} bindings, got " + detail::JsonTypeName(j);
    return false;
  }
  // Built aside and moved into `out` only at the end, so a failure in any entry leaves the
  // caller's event as it was.
  BoundEvent event;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& b = j[i];
    // Prefix for error messages: a bad call in the third entry is reported as "[2]/call: ...".
    std::string at = "[";
    at += std::to_string(i);
    at += "]";
    if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("call") ||
        !b["call"].is_string()) {
      error = at + ": a binding is {\"target\": \"/path#Type\", \"call\": \"Operation\", \"arg\": optional}";
      return false;
    }
    // Unknown keys are errors, so a misspelt "arg" cannot pass as a binding without a fixed
    // argument.
    for (const auto& [key, unused] : b.items()) {
      if (key != "target" && key != "call" && key != "arg") {
        error = at + ": unknown key \"" + key + "\" in a binding";
        return false;
      }
    }
    Component* target = ctx.ResolveComponent(
        b["target"].get<std::string>(), [](const Component&) { return true; }, "component", error);
    if (!target) {
      error = at + "/target: " + error;
      return false;
    }
    const TypeInfo* type = TypeRegistry::Instance().Of(*target);
    const std::string call = b["call"].get<std::string>();
    const OperationInfo* op = type ? type->FindOperation(call) : nullptr;
    if (!op) {
      error = at + "/call: " + std::string(target->TypeName()) + " has no operation \"" + call + "\"";
      return false;
    }
    BoundEvent::Binding binding{target, op, false, {}};
    if (b.contains("arg")) {
      Value converted;
      // The overload for a fixed argument is chosen once, here; Invoke does not search again when
      // hasArg is set.
      if (ReadValue(b["arg"], binding.arg)) {
        if (const OperationInfo* fitting = type->FindOperation(call, binding.arg))
          binding.operation = fitting;
      }
      // The conversion is only a test and its result is dropped. The binding keeps the value as
      // written in the file, which Invoke converts on each call and Write puts out again.
      if (!ReadValue(b["arg"], binding.arg) ||
          !ConvertValue(binding.arg, binding.operation->arg, converted)) {
        error =
            at + "/arg: " + std::string(target->TypeName()) + "." + call + " takes " + ArgKindName(op->arg);
        return false;
      }
      binding.hasArg = true;
    }
    event.AddBinding(std::move(binding));
  }
  out = std::move(event);
  return true;
}

void FieldCodec<BoundEvent>::Write(const BoundEvent& e, Json& out) {
  out = Json::array();
  for (const auto& b : e.Bindings()) {
    Component* target = b.target.Get();
    Json entry = {
        {"target", target ? Json(target->Owner().Path() + "#" + target->TypeName()) : Json(nullptr)},
        {"call", b.operation ? b.operation->name : ""}};
    // Left out when there is no fixed argument, so that reading it back gives a binding that
    // passes on the event's value.
    if (b.hasArg) entry["arg"] = ValueToJson(b.arg);
    out.push_back(std::move(entry));
  }
}

}  // namespace engine
