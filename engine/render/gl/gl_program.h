// A linked GLSL ES program built from two files, with its active uniforms listed once at link time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GlProgram {
 public:
  // One active uniform; arrays are listed once under their base name ("uPointColor").
  struct Uniform {
    std::string name;
    int location = -1;
    std::uint32_t type = 0;  // the GL type enum (GL_FLOAT, GL_FLOAT_VEC4, GL_SAMPLER_2D, ...)
    int size = 1;            // array length
  };

  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure error names the file (or "link of A + B") and quotes the GL info log.
  // defines (lines such as "#define NAME 1\n") go into both sources after their #version line.
  bool Load(const std::string& vertexPath, const std::string& fragmentPath, std::string& error,
            std::string_view defines = {});
  // The same from source text; the names only label errors.
  bool Build(const std::string& vertexSource, const std::string& vertexName,
             const std::string& fragmentSource, const std::string& fragmentName, std::string& error);

  bool Valid() const { return _program != 0; }
  std::uint32_t Handle() const { return _program; }
  void Use() const;
  // -1 when the program has no such active uniform (the compiler may drop unused ones).
  int Location(std::string_view name) const;
  const std::vector<Uniform>& Uniforms() const { return _uniforms; }
  const std::string& Label() const { return _label; }

 private:
  void Release();

  std::uint32_t _program = 0;
  std::vector<Uniform> _uniforms;
  std::string _label;
};

}  // namespace engine
