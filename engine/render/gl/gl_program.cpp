// Shader compilation and linking with errors that say which file failed and why.
#include "engine/render/gl/gl_program.h"

#include <fstream>
#include <sstream>

#include "engine/render/gl/gl_api.h"

namespace engine {
namespace {

// Turns a pair of shader files into a linked program and a table of its active uniforms. Load
// reads both files, inserts the defines and passes the text to Build, which compiles, links and
// fills the table that Location searches. Build drops the previous program before compiling, so a
// failed build leaves none, whereas a file that cannot be read stops Load earlier and leaves the
// old program in place. All but the file reading and text handling needs a current GL context.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  // An empty file yields an empty string and still counts as read.
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's length includes the terminator and is 0 without a log; the buffer keeps at least one
  // character, and the trimming below then leaves an empty string.
  std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Returns 0 with error set and the shader already deleted; otherwise the caller owns the shader
// and must delete it.
GLuint Compile(GLenum stage, const std::string& source, const std::string& name, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader " + name + " does not compile: " + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// The source with defines after its first line when that is the #version line (which must come first).
std::string WithDefines(const std::string& source, std::string_view defines) {
  if (defines.empty()) return source;
  std::size_t at = 0;
  if (source.starts_with("#version")) {
    const std::size_t end = source.find('\n');
    // For "#version 300 es" and a newline, end is 15 and at is 16, so the defines start on the
    // second line. Without a leading #version, at stays 0 and they go in front.
    at = end == std::string::npos ? source.size() : end + 1;
  }
  std::string out = source.substr(0, at);
  if (at > 0 && out.back() != '\n') out += '\n';
  out.append(defines);
  // Without this newline the next source line would run on from the last define.
  if (out.back() != '\n') out += '\n';
  out.append(source, at, std::string::npos);
  return out;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
  if (_program != 0) glDeleteProgram(_program);
  _program = 0;
  // Locations belong to the program just deleted, so the table goes with it.
  _uniforms.clear();
}

bool GlProgram::Load(const std::string& vertexPath, const std::string& fragmentPath, std::string& error,
                     std::string_view defines) {
  std::string vertex, fragment;
  if (!ReadText(vertexPath, vertex)) {
    error = "shader " + vertexPath + " cannot be read";
    return false;
  }
  if (!ReadText(fragmentPath, fragment)) {
    error = "shader " + fragmentPath + " cannot be read";
    return false;
  }
  return Build(WithDefines(vertex, defines), vertexPath, WithDefines(fragment, defines), fragmentPath, error);
}

bool GlProgram::Build(const std::string& vertexSource, const std::string& vertexName,
                      const std::string& fragmentSource, const std::string& fragmentName,
                      std::string& error) {
  Release();
  // Set before compiling because the link error below quotes it.
  _label = vertexName + " + " + fragmentName;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, vertexName, error);
  if (vs == 0) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, fragmentName, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them when the program is deleted, so both link
  // outcomes need no further cleanup of them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shaders " + _label + " do not link: " + ProgramLog(program);
    glDeleteProgram(program);
    return false;
  }
  // Stored only once linked, so Valid stays false after any failure above.
  _program = program;

  GLint count = 0, longest = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // One buffer, sized for the longest name with its terminator, serves every uniform in the loop.
  std::string name(static_cast<std::size_t>(longest > 1 ? longest : 1), '\0');
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), longest, &length, &size, &type, name.data());
    std::string n(name.data(), static_cast<std::size_t>(length));
    // GL reports an array as "uPointColor[0]"; cutting three characters leaves the base name
    // callers look up, and size keeps the element count.
    if (n.ends_with("[0]")) n.resize(n.size() - 3);
    Uniform u;
    u.location = glGetUniformLocation(program, n.c_str());
    u.name = std::move(n);
    u.type = type;
    u.size = size;
    _uniforms.push_back(std::move(u));
  }
  return true;
}

void GlProgram::Use() const { glUseProgram(_program); }

int GlProgram::Location(std::string_view name) const {
  // A linear search over the stored names, with no GL call.
  for (const Uniform& u : _uniforms) {
    if (u.name == name) return u.location;
  }
  return -1;
}

}  // namespace engine
