// Reading and writing a TextAlpha entry of a scene file.
#include "extras/text_alpha_codec.h"

namespace engine {

// Maps a text entry to and from a JSON object, with one codec call per key. Read collects into a
// local record that starts from the defaults and hands it over only when the whole object has
// passed, so a failure leaves the caller's entry unchanged.
bool FieldCodec<TextAlpha>::Read(const Json& j, TextAlpha& out, LoadContext& ctx, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object, got " + detail::JsonTypeName(j);
    return false;
  }
  TextAlpha value;
  for (const auto& [key, item] : j.items()) {
    bool ok = false;
    if (key == "text") {
      ok = FieldCodec<Ref<Text>>::Read(item, value.text, ctx, error);
    } else if (key == "minAlpha") {
      ok = FieldCodec<float>::Read(item, value.minAlpha, ctx, error);
    } else if (key == "maxAlpha") {
      ok = FieldCodec<float>::Read(item, value.maxAlpha, ctx, error);
    } else if (key == "timerAlpha") {
      ok = FieldCodec<float>::Read(item, value.timerAlpha, ctx, error);
    } else {
      // Leaves ok false and omits the key, because the shared failure branch below puts it in
      // front of this message as well.
      error = "unknown key (one of: text, minAlpha, maxAlpha, timerAlpha)";
    }
    if (!ok) {
      error.insert(0, key + ": ");
      return false;
    }
  }
  out = value;
  return true;
}

void FieldCodec<TextAlpha>::Write(const TextAlpha& v, Json& out) {
  out = Json::object();
  FieldCodec<Ref<Text>>::Write(v.text, out["text"]);
  FieldCodec<float>::Write(v.minAlpha, out["minAlpha"]);
  FieldCodec<float>::Write(v.maxAlpha, out["maxAlpha"]);
  FieldCodec<float>::Write(v.timerAlpha, out["timerAlpha"]);
}

}  // namespace engine
