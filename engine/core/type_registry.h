// Per component type: its factory, fields, readable properties and bindable operations, in declaration order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/value.h"

namespace engine {

class Component;
class LoadContext;
template <class T>
class TypeBuilder;

using Json = nlohmann::json;

struct FieldInfo {
  std::string name;
  bool isProperty = false;  // a readable property (getter, maybe setter) rather than a plain field
  // Reads a JSON value into the component; false with a reason on a wrong value. Null when read-only.
  std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> read;
  std::function<void(const Component&, Json& out)> write;
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;  // the value is already of kind `arg`
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;  // true for this type and its subclasses
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view field) const;
  // The first operation of that name.
  const OperationInfo* FindOperation(std::string_view operation) const;
  // Among overloads of one name (none, bool, int, float, string): the one whose argument kind is the
  // value's own (no value: the one without an argument), else the first that can take the value.
  const OperationInfo* FindOperation(std::string_view operation, const Value& arg) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Registers T under its TYPE_NAME through T::Describe; registering again is a no-op.
  template <class T>
  void Register();

  const TypeInfo* Find(std::string_view name) const;
  // The registered type of a live component (by its TypeName()).
  const TypeInfo* Of(const Component& component) const;
  const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return _types; }

  // Calls a registered operation with an argument converted to its kind; false with a reason otherwise.
  static bool Call(Component& component, std::string_view operation, const Value& arg, std::string& error);

 private:
  TypeInfo* Add(std::string name);
  std::vector<std::unique_ptr<TypeInfo>> _types;
};

}  // namespace engine
