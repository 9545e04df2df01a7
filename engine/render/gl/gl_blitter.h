// Full-screen passes: the copy, and material-driven image-effect shaders looked up by shader name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/render/gl/gl_program.h"

namespace engine {

class Material;

// Where a pass draws: a framebuffer (0 is the window) and its size.
struct GlDrawTarget {
  std::uint32_t framebuffer = 0;
  int width = 1;
  int height = 1;
};

class GlBlitter {
 public:
  // A value a pass sets itself, taking precedence over the material's and the globals.
  struct Override {
    const char* name;
    Vector4 value;
  };
  // A further texture for a pass, bound to units 1, 2, ... in order.
  struct TextureInput {
    const char* name;
    std::uint32_t texture;
  };

  GlBlitter() = default;
  ~GlBlitter();
  GlBlitter(const GlBlitter&) = delete;
  GlBlitter& operator=(const GlBlitter&) = delete;

  // Loads fullscreen.vert + copy.frag from shaderDir; false with the file and the info log on failure.
  bool Initialize(const std::string& shaderDir, std::string& error);
  // Loads "<shaderDir>/<shaderName>.frag" now (start-up), so a broken file is reported at once.
  bool Preload(std::string_view shaderName, std::string& error);

  // The program for a material's shader name, loaded on first use; null (error logged once) when
  // the file is missing or broken.
  const GlProgram* Find(std::string_view shaderName);
  const GlProgram& Copy() const { return _copy; }

  // Binds target and draws one full-screen triangle through program, reading sourceTexture as
  // _MainTex (unfiltered when it is the target's size: pixel centres then fall on texel centres).
  // Uniforms: _MainTex_TexelSize from the source size, then each other uniform by name from
  // overrides, the material, the global shader values, or zero. The blitter keeps what it learnt of the
  // program until it is destroyed itself, so a program drawn with must outlive it (Find's and Copy's do).
  void Draw(const GlDrawTarget& target, const GlProgram& program, std::uint32_t sourceTexture,
            int sourceWidth, int sourceHeight, const Material* material,
            std::span<const Override> overrides = {}, std::span<const TextureInput> textures = {}) const;
  // Full-screen passes drawn so far.
  std::uint64_t Draws() const { return _draws; }
  // Leaves texture unit 0 without the sampler the passes may have left on it (before anything else
  // draws with textures: the UI's glyphs want their own filtering).
  void EndPasses() const;

 private:
  // Where each uniform of a program gets its value, found at the program's first draw, with the value
  // it was last given so an unchanged one is not sent again.
  enum class Source : std::uint8_t { MainTexture, Texture, TexelSize, Value };
  struct Entry {
    const GlProgram::Uniform* uniform = nullptr;
    Source source = Source::Value;
    bool sent = false;
    Vector4 value{0.0f};
    int unit = -1;                 // a sampler's unit, as last set
    std::size_t overrideHint = 0;  // where the override of this name was last found
    std::uint32_t material = 0;    // the material whose property was last looked up (instance id)
    std::size_t materialProperties = 0;
    int property = -1;                          // its place in that material, or -1
    std::uint64_t globals = ~std::uint64_t{0};  // the globals generation `global` was found at
    const Vector4* global = nullptr;
  };
  struct Plan {
    const GlProgram* program = nullptr;
    std::vector<Entry> entries;
  };

  bool LoadFragment(std::string_view shaderName, std::string& error);
  Plan& PlanFor(const GlProgram& program) const;
  static Vector4 MaterialValue(Entry& entry, const Material& material);
  static Vector4 GlobalValue(Entry& entry);
  static void Send(Entry& entry, const Vector4& value);

  std::string _shaderDir;
  GlProgram _copy;
  std::uint32_t _emptyVertexArray = 0;
  std::uint32_t _nearestSampler = 0;  // for a source read 1:1, where filtering would only cost time
  std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> _programs;
  std::set<std::string, std::less<>> _failed;  // names already reported
  mutable std::uint64_t _draws = 0;            // a count, not state: drawing stays const
  mutable std::vector<Plan> _plans;            // one per program drawn with, a handful
  mutable std::uint32_t _boundSampler = 0;     // on unit 0
};

}  // namespace engine
