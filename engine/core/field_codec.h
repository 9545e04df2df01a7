// Reading and writing field values as JSON: one FieldCodec specialisation per field type.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

using Json = nlohmann::json;

// Read: false with a reason. Write: the value as the probe and the inspector show it.
template <class T, class Enable = void>
struct FieldCodec;

// Names for an enum's values in scene files: specialise with
// `static constexpr std::array<std::pair<E, const char*>, N> values{...};`
template <class E>
struct EnumNames;

namespace detail {
// The text brings its own article where it needs one, so it can follow "got " in an error message
// unchanged.
std::string JsonTypeName(const Json& j);
// The shortest decimal that reads back as the same float, so 0.8f shows as 0.8, not 0.800000011920929.
double FloatForJson(float value);
// Accepts minCount to count elements and writes them in order, so after a failure the elements
// before the bad one have already changed. The error ends with the position, as in "expected a
// number, got a string at [1]".
bool ReadFloats(const Json& j, float* out, std::size_t count, std::size_t minCount, std::string& error);
// A JSON number as a finite float; false with a reason for anything else or a number a float can't hold.
bool ReadFloat(const Json& j, float& out, std::string& error);
// A JSON integer that fits in 32 bits.
bool ReadInt32(const Json& j, int& out);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& j, bool& out, LoadContext&, std::string& error) {
    if (!j.is_boolean()) {
      error = "expected true or false, got " + detail::JsonTypeName(j);
      return false;
    }
    out = j.get<bool>();
    return true;
  }
  static void Write(const bool& v, Json& out) { out = v; }
};

template <>
struct FieldCodec<int> {
  static bool Read(const Json& j, int& out, LoadContext&, std::string& error) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (detail::ReadInt32(j, out)) return true;
      error = "integer out of range";
      return false;
    }
    // A whole number may be written with a decimal point: 2.0 is taken as 2, while 2.5 falls
    // through to the error.
    if (j.is_number_float()) {
      double d = j.get<double>();
      // In range first: converting a double past 64 bits to an integer is undefined.
      if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d)) {
        out = static_cast<int>(d);
        return true;
      }
    }
    error = "expected an integer, got " + detail::JsonTypeName(j);
    return false;
  }
  static void Write(const int& v, Json& out) { out = v; }
};

template <>
struct FieldCodec<float> {
  static bool Read(const Json& j, float& out, LoadContext&, std::string& error) {
    return detail::ReadFloat(j, out, error);
  }
  // NaN and infinity are written as 0, so they do not survive a write and a read.
  static void Write(const float& v, Json& out) { out = detail::FloatForJson(v); }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& j, std::string& out, LoadContext&, std::string& error) {
    if (!j.is_string()) {
      error = "expected a string, got " + detail::JsonTypeName(j);
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
  static void Write(const std::string& v, Json& out) { out = v; }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static bool Read(const Json& j, V& out, LoadContext&, std::string& error) {
    // glm keeps the components next to each other, so &out[0] serves as a float array. Minimum and
    // maximum are both N, so the count must match exactly. For a three-component vector, [1, "x",
    // 3] fails with the first component already set to 1.
    return detail::ReadFloats(j, &out[0], N, N, error);
  }
  static void Write(const V& v, Json& out) {
    out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(detail::FloatForJson(v[i]));
  }
};

// Rotations are written as Euler angles in degrees, as in transforms.
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const Json& j, Quaternion& out, LoadContext&, std::string& error) {
    // Read into a local first, so a bad array leaves the rotation untouched.
    Vector3 e{0.0f};
    if (!detail::ReadFloats(j, &e[0], 3, 3, error)) return false;
    out = Rotation::Euler(e);
    return true;
  }
  static void Write(const Quaternion& q, Json& out) {
    // Several angle triples describe the same rotation, so the one written need not be the one
    // that was read.
    Vector3 e = Rotation::ToEuler(q);
    out = Json::array({detail::FloatForJson(e.x), detail::FloatForJson(e.y), detail::FloatForJson(e.z)});
  }
};

// [r, g, b] or [r, g, b, a], or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& j, Color& out, LoadContext&, std::string& error);
  static void Write(const Color& c, Json& out) {
    // Alpha is written even when it is 1, and a colour given as text comes back as numbers:
    // "#FF0000" becomes [1.0, 0.0, 0.0, 1.0].
    out = Json::array({detail::FloatForJson(c.r), detail::FloatForJson(c.g), detail::FloatForJson(c.b),
                       detail::FloatForJson(c.a)});
  }
};

// Holds for enums with an EnumNames specialisation. The primary template is only declared, so
// without one the check is simply false and the codec works with numbers alone. The specialisation
// must be visible before the concept is first checked for that enum.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& out, LoadContext&, std::string& error) {
    // Integers are accepted for named enums too, and are cast without a look at the name table.
    if (j.is_number_integer()) {
      int v = 0;
      if (!detail::ReadInt32(j, v)) {
        error = "enumeration value out of range";
        return false;
      }
      out = static_cast<E>(v);
      return true;
    }
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        for (const auto& [value, name] : EnumNames<E>::values) {
          // The match is exact, including case.
          if (j.get<std::string>() == name) {
            out = value;
            return true;
          }
        }
        std::string names;
        for (const auto& entry : EnumNames<E>::values)
          names += std::string(names.empty() ? "" : ", ") + entry.second;
        error = "unknown value \"" + j.get<std::string>() + "\" (one of: " + names + ")";
        return false;
      }
    }
    error = "expected an enumeration value, got " + detail::JsonTypeName(j);
    return false;
  }
  static void Write(const E& v, Json& out) {
    if constexpr (NamedEnum<E>) {
      // When two names share a value, the first in the table is written, though Read accepts both.
      for (const auto& [value, name] : EnumNames<E>::values) {
        if (value == v) {
          out = name;
          return;
        }
      }
    }
    // Reached for enums without names and for values missing from the table; Read takes the number
    // back.
    out = static_cast<int>(v);
  }
};

// References: "/path" objects, "/path#Type" or "#Type" components, "@Name" templates, "kind:name" assets.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx, std::string& error) {
    // An explicit null is a valid value that clears the reference, unlike a string that resolves
    // to nothing, which fails at the end.
    if (j.is_null()) {
      out.Reset();
      return true;
    }
    if (!j.is_string()) {
      error = "expected a reference string or null, got " + detail::JsonTypeName(j);
      return false;
    }
    const std::string ref = j.get<std::string>();
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = ctx.ResolveObject(ref, error);
    } else if constexpr (std::is_same_v<T, Transform>) {
      // The condition depends on T, so it stops the build only when a Ref<Transform> field really
      // uses this codec.
      static_assert(!std::is_same_v<T, Transform>, "reference the scene object, not its transform");
    } else if constexpr (std::is_base_of_v<Template, T>) {
      out = dynamic_cast<T*>(ctx.ResolveTemplate(ref, error));
    } else if constexpr (std::is_base_of_v<Component, T>) {
      // The predicate lets the lookup test for T without knowing the type; the label is there for
      // its messages.
      Component* c = ctx.ResolveComponent(
          ref,
          [](const Component& x) {
            if constexpr (std::is_same_v<T, Component>) {
              return true;  // any component fits
            } else {
              return dynamic_cast<const T*>(&x) != nullptr;
            }
          },
          TypeLabel(), error);
      // The unchecked cast relies on the lookup returning only a component that the predicate
      // accepted.
      out = static_cast<T*>(c);
    } else {
      Object* asset = ctx.ResolveAsset(ref, error);
      T* typed = dynamic_cast<T*>(asset);
      // Set only when an asset was found but has another type; when none was found, the error from
      // ResolveAsset stands.
      if (asset && !typed) error = "\"" + ref + "\" is not of the field's asset type";
      out = typed;
    }
    // By now out has been overwritten, so a failed lookup leaves a null reference rather than the
    // previous one.
    return out.Get() != nullptr;
  }
  static void Write(const Ref<T>& r, Json& out) {
    T* t = r.Get();
    if (!t) {
      out = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = t->Path();
    } else if constexpr (std::is_base_of_v<Template, T>) {
      out = "@" + t->Name();
    } else if constexpr (std::is_base_of_v<Component, T>) {
      out = t->Owner().Path() + "#" + t->TypeName();
    } else if constexpr (requires { t->AssetRef(); }) {
      out = t->AssetRef();
    } else {
      // A fixed placeholder for types that offer no AssetRef(); it does not tell which object is
      // referenced.
      out = "<object>";
    }
  }
  static const char* TypeLabel() {
    if constexpr (requires { T::TYPE_NAME; }) {
      return T::TYPE_NAME;
    } else {
      return "component of the field's type";
    }
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx, std::string& error) {
    if (!j.is_array()) {
      error = "expected an array, got " + detail::JsonTypeName(j);
      return false;
    }
    // Elements are read into a separate vector and moved over only when all have succeeded, so one
    // bad element leaves the old list whole.
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], values[i], ctx, error)) {
        // Each level puts its index in front, so nested lists give a path from the outside in,
        // such as "[2]: [0]: expected an integer, got a string".
        error = "[" + std::to_string(i) + "]: " + error;
        return false;
      }
    }
    out = std::move(values);
    return true;
  }
  static void Write(const std::vector<T>& v, Json& out) {
    // Set before the loop so that an empty vector is written as [] and not as null, which Read
    // would refuse.
    out = Json::array();
    for (const T& x : v) {
      Json e;
      FieldCodec<T>::Write(x, e);
      out.push_back(std::move(e));
    }
  }
};

}  // namespace engine
