// The scene-file form of RGBSplitEffect::SplitDefine: an object of four vectors.
#pragma once

#include <string>

#include "engine/core/field_codec.h"
#include "extras/rgb_split_effect.h"

namespace engine {

// {"area": [x, y, z, w], "red": [..], "green": [..], "blue": [..]}. Vectors left out stay zero; unknown keys
// are refused so a misspelt one shows.
template <>
struct FieldCodec<RGBSplitEffect::SplitDefine> {
  static bool Read(const Json& j, RGBSplitEffect::SplitDefine& out, LoadContext& ctx, std::string& error);
  static void Write(const RGBSplitEffect::SplitDefine& v, Json& out);
};

}  // namespace engine
