// The scene-file form of a TextAlpha: an object with the text reference and its three numbers.
#pragma once

#include <string>

#include "engine/core/field_codec.h"
#include "extras/text_alpha.h"

namespace engine {

// {"text": "/Path#Text", "minAlpha": .., "maxAlpha": .., "timerAlpha": ..}. Keys left out keep the record's
// defaults; unknown keys are refused so a misspelt one shows.
template <>
struct FieldCodec<TextAlpha> {
  static bool Read(const Json& j, TextAlpha& out, LoadContext& ctx, std::string& error);
  static void Write(const TextAlpha& v, Json& out);
};

}  // namespace engine
