// Reading and writing the colour split's four vectors in a scene file.
#include "extras/split_define_codec.h"

namespace engine {

// Converts the four vectors to and from a JSON object, leaving each vector's own format to the
// Vector4 codec. Read builds a local value and copies it to the caller only after every key has
// been accepted, so a failed read leaves the caller's vectors untouched.
bool FieldCodec<RGBSplitEffect::SplitDefine>::Read(const Json& j, RGBSplitEffect::SplitDefine& out,
                                                   LoadContext& ctx, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object, got " + detail::JsonTypeName(j);
    return false;
  }
  RGBSplitEffect::SplitDefine value;
  for (const auto& [key, item] : j.items()) {
    Vector4* target = key == "area"    ? &value.area
                      : key == "red"   ? &value.red
                      : key == "green" ? &value.green
                      : key == "blue"  ? &value.blue
                                       : nullptr;
    if (!target) {
      error = key + ": unknown key (one of: area, red, green, blue)";
      return false;
    }
    // The nested codec knows nothing of the key, so its message gets the key in front, as in "red:
    // ...".
    if (!FieldCodec<Vector4>::Read(item, *target, ctx, error)) {
      error.insert(0, key + ": ");
      return false;
    }
  }
  out = value;
  return true;
}

void FieldCodec<RGBSplitEffect::SplitDefine>::Write(const RGBSplitEffect::SplitDefine& v, Json& out) {
  // All four keys are written, zero vectors included.
  out = Json::object();
  FieldCodec<Vector4>::Write(v.area, out["area"]);
  FieldCodec<Vector4>::Write(v.red, out["red"]);
  FieldCodec<Vector4>::Write(v.green, out["green"]);
  FieldCodec<Vector4>::Write(v.blue, out["blue"]);
}

}  // namespace engine
