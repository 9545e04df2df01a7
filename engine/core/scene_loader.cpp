// Scene file reading: pass one creates objects and components, pass two reads fields (so references
// may point forward), then templates are test-built so a broken template fails the load too.
#include "engine/core/scene_loader.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/layers.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

SceneLoader::RectReader& RectReaderSlot() {
  static SceneLoader::RectReader reader;
  return reader;
}

// Far above any real scene (the shipped ones are under 100 KB); a bigger file is a mistake, and reading
// it into a document would take gigabytes.
constexpr std::size_t MAX_SCENE_BYTES = std::size_t{16} << 20;
// Objects nest two JSON levels per child; real scenes stay under 30. Deeper input would exhaust the stack
// of the recursive readers below (and of the document's copy when a template is kept).
constexpr int MAX_NESTING = 256;

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The byte offset of the first bracket nested deeper than MAX_NESTING, outside strings and comments; npos
// when there is none. Malformed text is left to the parser, which says what is wrong with it.
std::size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string_view::npos) return i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return i;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_NESTING) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Where the parser gave up and why, for errors (such as a number overflow) whose exception carries no
// position: a second, document-free pass over the text finds it.
class ErrorLocator final : public nlohmann::json_sax<Json> {
 public:
  std::size_t position = 0;
  std::string reason;

  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*value*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  bool start_object(std::size_t /*elements*/) override { return true; }
  bool key(string_t& /*name*/) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t /*elements*/) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t at, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& error) override {
    position = at;
    reason = error.what();
    return false;
  }
};

// The parser's reason without its "[json.exception...] " tag and its own position prefix.
std::string ParserReason(std::string reason) {
  if (auto at = reason.find("syntax error"); at != std::string::npos) return reason.substr(at);
  if (reason.starts_with("[json.")) {
    if (auto end = reason.find("] "); end != std::string::npos) reason.erase(0, end + 2);
  }
  return reason;
}

// Watches the parse for what the document would lose or misread: a key given twice in one object (the
// second would silently replace the first) and numbers no field can hold (every numeric field is an int,
// an enum or a float). Records the first problem with its JSON path.
class DocumentChecks {
 public:
  std::string error;  // "<json path>: <reason>", empty while all is well

  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    if (!error.empty()) return true;
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        CountElement();
        _frames.push_back({event == Json::parse_event_t::array_start, 0, {}, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!_frames.empty()) _frames.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!_frames.empty() && parsed.is_string()) {
          Frame& frame = _frames.back();
          frame.key = parsed.get_ref<const std::string&>();
          if (!frame.keys.insert(frame.key).second) {
            error = Path(_frames.size() - 1) + ": duplicate key \"" + frame.key +
                    "\" (each key may appear once in an object)";
          }
        }
        break;
      case Json::parse_event_t::value:
        CountElement();
        CheckNumber(parsed);
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    std::size_t elements;  // arrays: how many have begun
    std::string key;       // objects: the latest key
    std::unordered_set<std::string> keys;
  };

  void CountElement() {
    if (!_frames.empty() && _frames.back().array) ++_frames.back().elements;
  }

  // The JSON path through the outermost `levels` containers ("/" for none: the root itself).
  std::string Path(std::size_t levels) const {
    std::string path;
    for (std::size_t i = 0; i < levels && i < _frames.size(); ++i) {
      const Frame& f = _frames[i];
      path += "/" + (f.array ? std::to_string(f.elements - 1) : f.key);
    }
    return path.empty() ? "/" : path;
  }

  void CheckNumber(const Json& value) {
    int asInt = 0;
    float asFloat = 0.0f;
    // The same limits as the field codecs apply to every number of the file, also those no field reads.
    const bool fits = value.is_number_float() ? Mathf::ToFloat(value.get<double>(), asFloat)
                                              : !value.is_number() || detail::ReadInt32(value, asInt);
    if (!fits) {
      error = Path(_frames.size()) + ": the number " + value.dump() +
              " is out of range (integers fit in 32 bits, other numbers in a float)";
    }
  }

  std::vector<Frame> _frames;
};

struct PendingField {
  Component* component;
  const FieldInfo* field;
  const Json* value;
  std::string path;
};

struct BuildState {
  LoadContext& ctx;
  std::vector<PendingField> fields;
  std::string error;       // "<json path>: <reason>"
  bool warnNames = false;  // on a file's load, not on every instance a template builds
};

// Sibling objects sharing a name load, but a path reference reaches only the first of them.
void WarnDuplicateNames(const BuildState& s, const Json& objects, const std::string& path) {
  if (!s.warnNames) return;
  std::unordered_set<std::string> seen;
  for (const Json& o : objects) {
    auto name = o.is_object() ? o.find("name") : o.end();
    if (name == o.end() || !name->is_string()) continue;
    if (!seen.insert(name->get<std::string>()).second) {
      Log::Warning(s.ctx.File() + ": " + path + ": more than one object named \"" + name->get<std::string>() +
                   "\"; a path reference finds only the first");
    }
  }
}

bool Fail(BuildState& s, const std::string& path, const std::string& reason) {
  s.error = path + ": " + reason;
  return false;
}

bool ReadTransform(BuildState& s, SceneObject& o, const Json& j, const std::string& path) {
  if (!j.is_object()) return Fail(s, path, "expected an object with position, rotation, scale");
  Transform& t = o.GetTransform();
  for (const auto& [key, value] : j.items()) {
    std::string err;
    Vector3 v{0.0f};
    if (key != "position" && key != "rotation" && key != "scale") {
      return Fail(s, path + "/" + key, "unknown transform key (position, rotation, scale)");
    }
    if (!detail::ReadFloats(value, &v[0], 3, 3, err)) return Fail(s, path + "/" + key, err);
    if (key == "position") t.LocalPosition(v);
    if (key == "rotation") t.LocalEulerAngles(v);
    if (key == "scale") t.LocalScale(v);
  }
  return true;
}

bool ReadComponent(BuildState& s, SceneObject& o, const Json& j, const std::string& path) {
  if (!j.is_object()) return Fail(s, path, "expected a component object with a \"type\"");
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) return Fail(s, path + "/type", "missing component type");
  const TypeInfo* info = TypeRegistry::Instance().Find(type->get<std::string>());
  if (!info) return Fail(s, path + "/type", "unknown component type \"" + type->get<std::string>() + "\"");
  Component* c = o.AddComponent(info->create());
  for (const auto& [key, value] : j.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) return Fail(s, path + "/enabled", "expected true or false");
      c->Enabled(value.get<bool>());
      continue;
    }
    const FieldInfo* field = info->FindField(key);
    if (!field) return Fail(s, path + "/" + key, "unknown field \"" + key + "\" of " + info->name);
    if (!field->read) return Fail(s, path + "/" + key, "\"" + key + "\" of " + info->name + " is read-only");
    s.fields.push_back({c, field, &value, path + "/" + key});
  }
  return true;
}

SceneObject* ReadObject(BuildState& s, Scene& scene, SceneObject* parent, const Json& j,
                        const std::string& path) {
  if (!j.is_object()) {
    Fail(s, path, "expected an object");
    return nullptr;
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) {
    Fail(s, path + "/name", "every object needs a \"name\" string");
    return nullptr;
  }
  SceneObject* o = scene.CreateObject(name->get<std::string>(), parent);
  for (const auto& [key, value] : j.items()) {
    const std::string at = path + "/" + key;
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "tag") {
      if (!value.is_string()) return Fail(s, at, "expected a string"), nullptr;
      o->Tag(value.get<std::string>());
    } else if (key == "layer") {
      int layer = -1;
      if (value.is_string()) layer = Layers::NameToLayer(value.get<std::string>());
      if (value.is_number_integer()) layer = value.get<int>();
      if (layer < 0 || layer > 31) return Fail(s, at, "unknown layer " + value.dump()), nullptr;
      o->Layer(layer);
    } else if (key == "active") {
      if (!value.is_boolean()) return Fail(s, at, "expected true or false"), nullptr;
      o->SetActive(value.get<bool>());
    } else if (key == "transform") {
      if (!ReadTransform(s, *o, value, at)) return nullptr;
    } else if (key == "rect") {
      std::string err;
      if (!RectReaderSlot()) return Fail(s, at, "rect transforms are not available in this build"), nullptr;
      if (!RectReaderSlot()(*o, value, s.ctx, err)) return Fail(s, at, err), nullptr;
    } else {
      return Fail(s, at,
                  "unknown object key (name, tag, layer, active, transform, rect, components, children)"),
             nullptr;
    }
  }
  if (auto comps = j.find("components"); comps != j.end()) {
    if (!comps->is_array()) return Fail(s, path + "/components", "expected an array"), nullptr;
    for (std::size_t i = 0; i < comps->size(); ++i) {
      if (!ReadComponent(s, *o, (*comps)[i], path + "/components/" + std::to_string(i))) return nullptr;
    }
  }
  if (auto children = j.find("children"); children != j.end()) {
    if (!children->is_array()) return Fail(s, path + "/children", "expected an array"), nullptr;
    WarnDuplicateNames(s, *children, path + "/children");
    for (std::size_t i = 0; i < children->size(); ++i) {
      if (!ReadObject(s, scene, o, (*children)[i], path + "/children/" + std::to_string(i))) return nullptr;
    }
  }
  return o;
}

bool ApplyFields(BuildState& s) {
  for (const PendingField& p : s.fields) {
    std::string err;
    if (!p.field->read(*p.component, *p.value, s.ctx, err)) return Fail(s, p.path, err);
  }
  s.fields.clear();
  return true;
}

// A template from a scene file: rebuilt from its JSON for every instance.
class JsonTemplate final : public Template {
 public:
  JsonTemplate(std::string name, Json json, std::string file)
      : Template(std::move(name)), _json(std::move(json)), _file(std::move(file)) {}

  SceneObject* Build(Scene& scene) const override {
    std::string error;
    SceneObject* root = BuildChecked(scene, error);
    if (!root) Log::Error(_file + ": " + error);
    return root;
  }

  SceneObject* BuildChecked(Scene& scene, std::string& error, bool warnNames = false) const {
    const std::size_t before = scene.Objects().size();
    LoadContext ctx(scene, _file);
    BuildState s{ctx, {}, {}, warnNames};
    SceneObject* root = ReadObject(s, scene, nullptr, _json, "/templates/" + Name());
    if (root) {
      ctx.RelativeRoot(root);
      if (!ApplyFields(s)) root = nullptr;
    }
    if (!root) {
      error = s.error;
      scene.DiscardFrom(before);  // half built; its hooks never ran
    }
    return root;
  }

 private:
  Json _json;
  std::string _file;
};

}  // namespace

void SceneLoader::SetRectReader(RectReader reader) { RectReaderSlot() = std::move(reader); }

std::string SceneLoader::LineColumn(std::string_view text, std::size_t byteOffset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byteOffset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return nullptr;
  }
  // Before reading: a huge file is refused without holding it in memory.
  std::error_code sizeError;
  const auto bytes = std::filesystem::file_size(path, sizeError);
  if (!sizeError && bytes > MAX_SCENE_BYTES) {
    error = path + ": the file is " + MiB(bytes) + "; a scene file may be at most " + MiB(MAX_SCENE_BYTES);
    return nullptr;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto scene = LoadText(buffer.str(), path, error);
  if (scene) scene->File(path);
  return scene;
}

std::unique_ptr<Scene> SceneLoader::LoadText(std::string_view text, const std::string& fileName,
                                             std::string& error) {
  if (text.size() > MAX_SCENE_BYTES) {
    error = fileName + ": the text is " + MiB(text.size()) + "; a scene file may be at most " +
            MiB(MAX_SCENE_BYTES);
    return nullptr;
  }
  if (const std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
    error = fileName + ": " + LineColumn(text, deep) + ": nested deeper than " + std::to_string(MAX_NESTING) +
            " levels";
    return nullptr;
  }
  Json root;
  DocumentChecks checks;
  try {
    root = Json::parse(text.begin(), text.end(), std::ref(checks), true, true);
  } catch (const Json::exception& e) {
    // Every parser error (syntax, number overflow, ...) gets the position from a second pass, since only
    // syntax errors carry one; the offset is one past the offending byte.
    ErrorLocator locator;
    Json::sax_parse(text.begin(), text.end(), &locator, Json::input_format_t::json, true, true);
    const std::string reason = ParserReason(locator.reason.empty() ? e.what() : locator.reason);
    error =
        fileName + ": " + LineColumn(text, locator.position > 0 ? locator.position - 1 : 0) + ": " + reason;
    return nullptr;
  }
  if (!checks.error.empty()) {
    error = fileName + ": " + checks.error;
    return nullptr;
  }
  if (!root.is_object()) {
    error = fileName + ": /: a scene file is an object {\"name\", \"templates\", \"objects\"}";
    return nullptr;
  }
  auto name = root.find("name");
  if (name == root.end() || !name->is_string()) {
    error = fileName + ": /name: a scene needs a \"name\" string";
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(name->get<std::string>(), -1);
  scene->File(fileName);
  LoadContext ctx(*scene, fileName);
  BuildState s{ctx, {}, {}, true};
  for (const auto& [key, value] : root.items()) {
    if (key != "name" && key != "templates" && key != "objects") {
      error = fileName + ": /" + key + ": unknown key (name, templates, objects)";
      return nullptr;
    }
  }
  std::vector<const JsonTemplate*> templates;
  if (auto t = root.find("templates"); t != root.end()) {
    if (!t->is_object()) {
      error = fileName + ": /templates: expected an object of named templates";
      return nullptr;
    }
    for (const auto& [tname, tjson] : t->items()) {
      auto owned = std::make_unique<JsonTemplate>(tname, tjson, fileName);
      templates.push_back(owned.get());
      scene->AddTemplate(std::move(owned));
    }
  }
  if (auto objects = root.find("objects"); objects != root.end()) {
    if (!objects->is_array()) {
      error = fileName + ": /objects: expected an array";
      return nullptr;
    }
    WarnDuplicateNames(s, *objects, "/objects");
    for (std::size_t i = 0; i < objects->size(); ++i) {
      if (!ReadObject(s, *scene, nullptr, (*objects)[i], "/objects/" + std::to_string(i))) {
        error = fileName + ": " + s.error;
        return nullptr;
      }
    }
  }
  if (!ApplyFields(s)) {
    error = fileName + ": " + s.error;
    return nullptr;
  }
  // Test-build each template once so that its errors fail the load, then drop the copy.
  for (const JsonTemplate* t : templates) {
    std::size_t before = scene->Objects().size();
    std::string terr;
    SceneObject* built = t->BuildChecked(*scene, terr, true);
    if (!built) {
      error = fileName + ": " + terr;
      return nullptr;
    }
    scene->DiscardFrom(before);
  }
  return scene;
}

}  // namespace engine
