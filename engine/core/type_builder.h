// Registers a component type's fields, readable properties and operations; include it in sources only.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

#include "engine/core/field_codec.h"
#include "engine/core/type_registry.h"

namespace engine {

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    return ArgKind::Bool;
  } else if constexpr (std::is_same_v<D, int>) {
    return ArgKind::Int;
  } else if constexpr (std::is_same_v<D, float>) {
    return ArgKind::Float;
  } else {
    static_assert(std::is_same_v<D, std::string>, "bound operations take bool, int, float or string");
    return ArgKind::String;
  }
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  // A public field; members of base classes work too.
  template <class B, class F>
  requires std::derived_from<T, B> TypeBuilder& Field(const char* name, F B::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx, std::string& error) {
      return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx, error);
    };
    f.write = [member](const Component& c, Json& out) {
      FieldCodec<F>::Write(static_cast<const T&>(c).*member, out);
    };
    Put(std::move(f));
    return *this;
  }

  // A public field whose value read from a file must also pass check, which returns why it does not
  // (empty when it does): the load then fails at the field's path with that reason.
  template <class B, class F, class Check>
  requires std::derived_from<T, B> && std::is_invocable_r_v<std::string, Check, const F&> TypeBuilder& Field(
      const char* name, F B::*member, Check check) {
    Field(name, member);
    Find(name)->read = [member, check](Component& c, const Json& j, LoadContext& ctx, std::string& error) {
      F value{};
      if (!FieldCodec<F>::Read(j, value, ctx, error)) return false;
      if (std::string reason = check(value); !reason.empty()) {
        error = std::move(reason);
        return false;
      }
      static_cast<T&>(c).*member = std::move(value);
      return true;
    };
    return *this;
  }

  // A readable property: a getter, with a setter of the same name when writable.
  template <class B, class G>
  requires std::derived_from<T, B> TypeBuilder& Property(const char* name, G (B::*getter)() const) {
    FieldInfo f;
    f.name = name;
    f.isProperty = true;
    f.write = [getter](const Component& c, Json& out) {
      FieldCodec<std::remove_cvref_t<G>>::Write((static_cast<const T&>(c).*getter)(), out);
    };
    Put(std::move(f));
    return *this;
  }

  template <class B, class G, class S>
  requires std::derived_from<T, B> TypeBuilder& Property(const char* name, G (B::*getter)() const,
                                                         void (B::*setter)(S)) {
    Property(name, getter);
    FieldInfo& f = *Find(name);
    f.read = [setter](Component& c, const Json& j, LoadContext& ctx, std::string& error) {
      std::remove_cvref_t<S> value{};
      if (!FieldCodec<std::remove_cvref_t<S>>::Read(j, value, ctx, error)) return false;
      (static_cast<T&>(c).*setter)(value);
      return true;
    };
    return *this;
  }

  // A readable property computed by a function of the component (statics, derived values).
  template <class Fn>
  TypeBuilder& Getter(const char* name, Fn getter) {
    FieldInfo f;
    f.name = name;
    f.isProperty = true;
    f.write = [getter](const Component& c, Json& out) {
      using V = std::remove_cvref_t<decltype(getter(static_cast<const T&>(c)))>;
      FieldCodec<V>::Write(getter(static_cast<const T&>(c)), out);
    };
    Put(std::move(f));
    return *this;
  }

  // Bindable operations, with no argument or one bool, int, float or string.
  template <class B>
  requires std::derived_from<T, B> TypeBuilder& Operation(const char* name, void (B::*op)()) {
    OperationInfo o;
    o.name = name;
    o.arg = ArgKind::None;
    o.call = [op](Component& c, const Value&) { (static_cast<T&>(c).*op)(); };
    PutOperation(std::move(o));
    return *this;
  }

  template <class B, class A>
  requires std::derived_from<T, B> TypeBuilder& Operation(const char* name, void (B::*op)(A)) {
    OperationInfo o;
    o.name = name;
    o.arg = ArgKindOf<A>();
    o.call = [op](Component& c, const Value& v) {
      (static_cast<T&>(c).*op)(std::get<std::remove_cvref_t<A>>(v));
    };
    PutOperation(std::move(o));
    return *this;
  }

  // Takes over a base class's registrations, in its declaration order.
  template <class B>
  requires std::derived_from<T, B> TypeBuilder& Inherit() {
    TypeBuilder<B> base(_info);
    B::Describe(base);
    return *this;
  }

 private:
  FieldInfo* Find(const char* name) {
    for (auto& f : _info.fields) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  void Put(FieldInfo f) {
    if (FieldInfo* existing = Find(f.name.c_str())) {
      *existing = std::move(f);  // a subclass re-registering a name replaces it in place
    } else {
      _info.fields.push_back(std::move(f));
    }
  }
  void PutOperation(OperationInfo o) {
    // Overloads of one name live side by side; the same name and argument kind replaces.
    for (auto& existing : _info.operations) {
      if (existing.name == o.name && existing.arg == o.arg) {
        existing = std::move(o);
        return;
      }
    }
    _info.operations.push_back(std::move(o));
  }

  TypeInfo& _info;
};

template <class T>
void TypeRegistry::Register() {
  if (Find(T::TYPE_NAME)) return;
  TypeInfo* info = Add(T::TYPE_NAME);
  info->create = [] { return std::unique_ptr<Component>(new T()); };
  info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeBuilder<T> builder(*info);
  T::Describe(builder);
}

}  // namespace engine

#define ENGINE_REGISTRATION_CONCAT_INNER(a, b) a##b
#define ENGINE_REGISTRATION_CONCAT(a, b) ENGINE_REGISTRATION_CONCAT_INNER(a, b)

// Registers a component type when the program starts; put it in the class's source file, at namespace
// scope. The gameplay libraries are linked whole, so no registration is dropped by the linker.
#define ENGINE_REGISTER_COMPONENT(ClassName)                                                      \
  [[maybe_unused]] static const bool ENGINE_REGISTRATION_CONCAT(registeredComponent_, __LINE__) = \
      (::engine::TypeRegistry::Instance().Register<ClassName>(), true)
