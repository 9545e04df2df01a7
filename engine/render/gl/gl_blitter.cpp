// Full-screen passes: shader lookup by name and the uniform filling shared by every image effect.
#include "engine/render/gl/gl_blitter.h"

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

constexpr std::string_view MAIN_TEXTURE = "_MainTex";
constexpr std::string_view MAIN_TEXEL_SIZE = "_MainTex_TexelSize";

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D; }

// The uniform's declared type decides how many components of v are used, so one Vector4 can feed
// them all. glUniform calls act on the program in use, so Draw calls program.Use() first.
void SetUniform(const GlProgram::Uniform& u, const Vector4& v) {
  switch (u.type) {
    case GL_FLOAT:
      glUniform1f(u.location, v.x);
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(u.location, v.x, v.y);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(u.location, v.x, v.y, v.z);
      break;
    case GL_FLOAT_VEC4:
      glUniform4f(u.location, v.x, v.y, v.z, v.w);
      break;
    case GL_INT:
    case GL_BOOL:
      // The cast drops the fraction, so a stored 2.0 arrives as 2 and 2.9 also as 2.
      glUniform1i(u.location, static_cast<GLint>(v.x));
      break;
    default:
      break;  // matrices and the like are not material values
  }
}

}  // namespace

// Needs the GL context still current. The zero checks cover a blitter that was never initialized.
GlBlitter::~GlBlitter() {
  if (_emptyVertexArray) glDeleteVertexArrays(1, &_emptyVertexArray);
  if (_nearestSampler) glDeleteSamplers(1, &_nearestSampler);
}

// A repeated call keeps the vertex array and sampler but loads the copy program again.
bool GlBlitter::Initialize(const std::string& shaderDir, std::string& error) {
  _shaderDir = shaderDir;
  if (!_emptyVertexArray) glGenVertexArrays(1, &_emptyVertexArray);
  if (!_nearestSampler) {
    glGenSamplers(1, &_nearestSampler);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return _copy.Load(_shaderDir + "/fullscreen.vert", _shaderDir + "/copy.frag", error);
}

bool GlBlitter::LoadFragment(std::string_view shaderName, std::string& error) {
  // The empty test comes first because front() on an empty view is undefined. A name such as
  // "engine/bloom" becomes _shaderDir + "/engine/bloom.frag".
  if (shaderName.empty() || shaderName.find("..") != std::string_view::npos || shaderName.front() == '/') {
    error = "shader name \"" + std::string(shaderName) + "\" is not a path inside the shader folder";
    return false;
  }
  auto program = std::make_unique<GlProgram>();
  if (!program->Load(_shaderDir + "/fullscreen.vert", _shaderDir + "/" + std::string(shaderName) + ".frag",
                     error)) {
    return false;
  }
  _programs.emplace(std::string(shaderName), std::move(program));
  return true;
}

// A failure here goes back to the caller and is not added to _failed, so a later Find tries the
// load again.
bool GlBlitter::Preload(std::string_view shaderName, std::string& error) {
  if (_programs.find(shaderName) != _programs.end()) return true;
  return LoadFragment(shaderName, error);
}

const GlProgram* GlBlitter::Find(std::string_view shaderName) {
  if (auto it = _programs.find(shaderName); it != _programs.end()) return it->second.get();
  if (_failed.find(shaderName) != _failed.end()) return nullptr;
  std::string error;
  if (LoadFragment(shaderName, error)) return _programs.find(shaderName)->second.get();
  // Remembering the name keeps a blit repeated every frame from reloading the shader and logging
  // the same error each time.
  _failed.emplace(shaderName);
  Log::Error("GL: " + error + "; blits through it are plain copies");
  return nullptr;
}

void GlBlitter::Draw(const GlDrawTarget& target, const GlProgram& program, std::uint32_t sourceTexture,
                     int sourceWidth, int sourceHeight, const Material* material,
                     std::span<const Override> overrides, std::span<const TextureInput> textures) const {
  ++_draws;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  program.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sourceTexture);
  const bool oneToOne = sourceWidth == target.width && sourceHeight == target.height;
  // At equal sizes each pixel maps to one texel, so nearest filtering copies it unblended. Sampler
  // 0 leaves the texture's own filtering in force for scaling.
  glBindSampler(0, oneToOne ? _nearestSampler : 0);
  for (std::size_t i = 0; i < textures.size(); ++i) {
    // Unit 0 holds the source, so textures[i] goes to unit i + 1, matching the lookup in the
    // uniform loop.
    glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, textures[i].texture);
  }
  glActiveTexture(GL_TEXTURE0);

  const float w = static_cast<float>(sourceWidth > 0 ? sourceWidth : 1);
  const float h = static_cast<float>(sourceHeight > 0 ? sourceHeight : 1);
  for (const GlProgram::Uniform& u : program.Uniforms()) {
    if (IsSampler(u.type)) {
      // A sampler matching no input name stays on unit 0 and reads the source image.
      GLint unit = 0;
      for (std::size_t i = 0; i < textures.size(); ++i) {
        if (u.name == textures[i].name) unit = static_cast<GLint>(i + 1);
      }
      glUniform1i(u.location, u.name == MAIN_TEXTURE ? 0 : unit);
      continue;
    }
    if (u.name == MAIN_TEXEL_SIZE) {
      // A 200 x 100 source gives (0.005, 0.01, 200, 100).
      SetUniform(u, Vector4(1.0f / w, 1.0f / h, w, h));
      continue;
    }
    // Overrides beat the material, which beats the globals; among overrides of the same name the
    // last one wins.
    const Override* found = nullptr;
    for (const Override& o : overrides) {
      if (u.name == o.name) found = &o;
    }
    // A uniform keeps its value between draws, so one no one sets is zeroed rather than left over.
    if (found) {
      SetUniform(u, found->value);
    } else if (material) {
      SetUniform(u, Shader::BlitValue(*material, u.name));
    } else {
      SetUniform(u, Shader::GetGlobalVector(u.name));
    }
  }
  glBindVertexArray(_emptyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // A sampler object left bound would override the filtering of whatever texture is next drawn
  // from unit 0.
  glBindSampler(0, 0);
}

}  // namespace engine
