// Component type registry.
#include "engine/core/type_registry.h"

#include "engine/core/component.h"

namespace engine {

// Looks up component types, fields and operations by name, and calls operations on live
// components. Register adds a type and TypeBuilder fills it; the searches walk the lists in
// declaration order and give null when nothing matches. Call chains the steps: component to type,
// type to overload, argument to that overload's kind, then the bound function.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
  for (const auto& o : operations) {
    if (o.name == operation) return &o;
  }
  return nullptr;
}

namespace {
ArgKind KindOfValue(const Value& v) {
  if (std::holds_alternative<bool>(v)) return ArgKind::Bool;
  if (std::holds_alternative<int>(v)) return ArgKind::Int;
  if (std::holds_alternative<float>(v)) return ArgKind::Float;
  if (std::holds_alternative<std::string>(v)) return ArgKind::String;
  return ArgKind::None;
}
}  // namespace

const OperationInfo* TypeInfo::FindOperation(std::string_view operation, const Value& arg) const {
  const ArgKind wanted = KindOfValue(arg);
  const OperationInfo* convertible = nullptr;
  for (const auto& o : operations) {
    if (o.name != operation) continue;
    if (o.arg == wanted) return &o;
    Value unused;
    // Remembers the first overload that can take the value while the loop still looks for an exact
    // kind. Int 3 against a float and an int overload picks the int one; with only the float one,
    // that gets 3.0.
    if (!convertible && ConvertValue(arg, o.arg, unused)) convertible = &o;
  }
  return convertible;
}

TypeRegistry& TypeRegistry::Instance() {
  // Built on first use, so registrations run by static initialisers in other source files work in
  // whatever order they run.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (const auto& t : _types) {
    if (t->name == name) return t.get();
  }
  return nullptr;
}

const TypeInfo* TypeRegistry::Of(const Component& component) const { return Find(component.TypeName()); }

TypeInfo* TypeRegistry::Add(std::string name) {
  // Each TypeInfo is allocated on its own, so pointers handed out stay valid when the vector
  // grows.
  _types.push_back(std::make_unique<TypeInfo>());
  _types.back()->name = std::move(name);
  return _types.back().get();
}

bool TypeRegistry::Call(Component& component, std::string_view operation, const Value& arg,
                        std::string& error) {
  const TypeInfo* type = Instance().Of(component);
  if (!type || !type->FindOperation(operation)) {
    error = std::string(component.TypeName()) + " has no operation \"" + std::string(operation) + "\"";
    return false;
  }
  const OperationInfo* op = type->FindOperation(operation, arg);
  // No overload can take the value; the first of that name only serves to word the error below.
  if (!op) op = type->FindOperation(operation);
  Value converted;
  // The bound call reads its argument with std::get, which throws unless the value holds exactly
  // that kind.
  if (!ConvertValue(arg, op->arg, converted)) {
    error = std::string(component.TypeName()) + "." + op->name + " takes " + ArgKindName(op->arg);
    return false;
  }
  op->call(component, converted);
  return true;
}

}  // namespace engine
