// The JSON form of UI event bindings, and Value <-> JSON helpers for scripts and traces.
#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/field_codec.h"

namespace engine {

template <>
struct FieldCodec<BoundEvent> {
  static bool Read(const Json& j, BoundEvent& out, LoadContext& ctx, std::string& error);
  static void Write(const BoundEvent& e, Json& out);
};

Json ValueToJson(const Value& v);
// Null gives an empty value; arrays and objects are refused.
bool JsonToValue(const Json& j, Value& out);

}  // namespace engine
