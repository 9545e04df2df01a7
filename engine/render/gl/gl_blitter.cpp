// Full-screen passes: shader lookup by name and the uniform filling shared by every image effect.
#include "engine/render/gl/gl_blitter.h"

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

// Shaders are loaded from files on first request and kept by name, and each pass draws one
// triangle over the whole target. Draw goes through a plan per program, which remembers where each
// uniform's value comes from and what was last sent, so repeated passes make few GL calls.
// Initialize has to run before anything is loaded, since it sets the folder and creates the GL
// objects the passes bind. EndPasses closes a run of passes by undoing the sampler binding that
// Draw tracks.
constexpr std::string_view MAIN_TEXTURE = "_MainTex";
constexpr std::string_view MAIN_TEXEL_SIZE = "_MainTex_TexelSize";

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D; }

// Writes to the program in use, so Draw calls program.Use() first. Narrower types take the leading
// components of the vector.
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
      // The cast truncates: 2.9 arrives as 2, and 0.5 sent to a bool arrives as false.
      glUniform1i(u.location, static_cast<GLint>(v.x));
      break;
    default:
      break;  // matrices and the like are not material values
  }
}

}  // namespace

GlBlitter::~GlBlitter() {
  // Deleting GL objects needs the context they were made in to be current still.
  if (_emptyVertexArray) glDeleteVertexArrays(1, &_emptyVertexArray);
  if (_nearestSampler) glDeleteSamplers(1, &_nearestSampler);
}

bool GlBlitter::Initialize(const std::string& shaderDir, std::string& error) {
  _shaderDir = shaderDir;
  _plans.reserve(16);  // a plan per program: the copy, the bloom's four, the effects'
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
  // The name becomes part of a file path: "engine/bloom" reads engine/bloom.frag under the shader
  // folder. Any ".." is refused, even inside a longer word.
  if (shaderName.empty() || shaderName.find("..") != std::string_view::npos || shaderName.front() == '/') {
    error = "shader name \"" + std::string(shaderName) + "\" is not a path inside the shader folder";
    return false;
  }
  auto program = std::make_unique<GlProgram>();
  if (!program->Load(_shaderDir + "/fullscreen.vert", _shaderDir + "/" + std::string(shaderName) + ".frag",
                     error)) {
    return false;
  }
  // Stored only after a successful load. The map owns the program through a pointer, so the
  // address handed out by Find stays the same as more are added.
  _programs.emplace(std::string(shaderName), std::move(program));
  return true;
}

bool GlBlitter::Preload(std::string_view shaderName, std::string& error) {
  // A failure here goes back to the caller and is not recorded in _failed, so a later Find tries
  // the file again.
  if (_programs.find(shaderName) != _programs.end()) return true;
  return LoadFragment(shaderName, error);
}

const GlProgram* GlBlitter::Find(std::string_view shaderName) {
  if (auto it = _programs.find(shaderName); it != _programs.end()) return it->second.get();
  if (_failed.find(shaderName) != _failed.end()) return nullptr;
  std::string error;
  if (LoadFragment(shaderName, error)) return _programs.find(shaderName)->second.get();
  // Remembering the name keeps a broken shader from being read and logged again on every frame.
  _failed.emplace(shaderName);
  Log::Error("GL: " + error + "; blits through it are plain copies");
  return nullptr;
}

GlBlitter::Plan& GlBlitter::PlanFor(const GlProgram& program) const {
  for (Plan& plan : _plans) {
    if (plan.program == &program) return plan;
  }
  // Growing the list can move the plans, so the returned reference holds only until the next new
  // program.
  Plan& plan = _plans.emplace_back();
  plan.program = &program;
  plan.entries.reserve(program.Uniforms().size());
  for (const GlProgram::Uniform& u : program.Uniforms()) {
    Entry& e = plan.entries.emplace_back();
    // Points into the program's own uniform list, which therefore must not change once a plan
    // exists.
    e.uniform = &u;
    if (IsSampler(u.type)) {
      e.source = u.name == MAIN_TEXTURE ? Source::MainTexture : Source::Texture;
    } else if (u.name == MAIN_TEXEL_SIZE) {
      e.source = Source::TexelSize;
    }
  }
  return plan;
}

// Shader::BlitValue's rule (the material's property, else the global value, else zero), with the
// property's place found again only when the material or its list of properties changes.
Vector4 GlBlitter::MaterialValue(Entry& e, const Material& material) {
  const std::vector<MaterialProperty>& properties = material.Properties();
  // Only the property's place is cached; its value is read afresh on each call, so a changed value
  // needs no new lookup.
  if (e.material != material.InstanceId() || e.materialProperties != properties.size()) {
    e.material = material.InstanceId();
    e.materialProperties = properties.size();
    e.property = material.IndexOf(e.uniform->name);
  }
  return e.property >= 0 ? properties[static_cast<std::size_t>(e.property)].value : GlobalValue(e);
}

Vector4 GlBlitter::GlobalValue(Entry& e) {
  if (e.globals != Shader::GlobalsGeneration()) {
    e.globals = Shader::GlobalsGeneration();
    e.global = Shader::FindGlobal(e.uniform->name);
  }
  // A name with no global is cached as null too and yields zero until the generation changes.
  return e.global ? *e.global : Vector4(0.0f);
}

void GlBlitter::Send(Entry& e, const Vector4& value) {
  // The sent flag lets the first value through even when it equals the entry's initial zero.
  // Skipping is right only while nothing else sets this program's uniforms.
  if (e.sent && e.value == value) return;
  e.sent = true;
  e.value = value;
  SetUniform(*e.uniform, value);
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
  // A bound sampler overrides the texture's own filtering and wrapping; 0 hands control back to
  // the texture.
  if (const std::uint32_t sampler = oneToOne ? _nearestSampler : 0; sampler != _boundSampler) {
    glBindSampler(0, sampler);
    _boundSampler = sampler;
  }
  for (std::size_t i = 0; i < textures.size(); ++i) {
    glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, textures[i].texture);
  }
  // Texture binds act on the active unit, so unit 0 is made active again for whatever binds next.
  if (!textures.empty()) glActiveTexture(GL_TEXTURE0);

  // A zero or negative size counts as 1, which keeps the divisions below finite.
  const float w = static_cast<float>(sourceWidth > 0 ? sourceWidth : 1);
  const float h = static_cast<float>(sourceHeight > 0 ? sourceHeight : 1);
  for (Entry& e : PlanFor(program).entries) {
    switch (e.source) {
      case Source::MainTexture:
      case Source::Texture: {
        // Unit 0 is the source image, and a sampler matching none of the inputs reads it as well.
        // The first extra texture is on unit 1, the second on unit 2.
        GLint unit = 0;
        if (e.source == Source::Texture) {
          for (std::size_t i = 0; i < textures.size(); ++i) {
            if (e.uniform->name == textures[i].name) unit = static_cast<GLint>(i + 1);
          }
        }
        if (unit != e.unit) {
          glUniform1i(e.uniform->location, unit);
          e.unit = unit;
        }
        break;
      }
      case Source::TexelSize:
        // A 4 x 2 source gives (0.25, 0.5, 4, 2).
        Send(e, Vector4(1.0f / w, 1.0f / h, w, h));
        break;
      case Source::Value: {
        // A uniform keeps its value between draws, so one no one sets is zeroed rather than left over.
        const Override* found = nullptr;
        // Passes tend to repeat their override lists, so the last place is tried first; the name
        // check catches a list that differs.
        if (e.overrideHint < overrides.size() && e.uniform->name == overrides[e.overrideHint].name) {
          found = &overrides[e.overrideHint];
        } else {
          for (std::size_t i = 0; i < overrides.size(); ++i) {
            if (e.uniform->name == overrides[i].name) {
              found = &overrides[i];
              e.overrideHint = i;
            }
          }
        }
        if (found) {
          Send(e, found->value);
        } else if (material) {
          Send(e, MaterialValue(e, *material));
        } else {
          Send(e, GlobalValue(e));
        }
        break;
      }
    }
  }
  glBindVertexArray(_emptyVertexArray);
  // No vertex arrays are enabled, so the vertex shader gets no attribute data and has to work out
  // the three corners itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlBlitter::EndPasses() const {
  if (_boundSampler != 0) glBindSampler(0, 0);
  // Must match what GL has bound, or the next Draw would skip a bind it needs.
  _boundSampler = 0;
}

}  // namespace engine
