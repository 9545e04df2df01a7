// Scene file reading: pass one creates objects and components, pass two reads fields (so references
// may point forward), then templates are test-built so a broken template fails the load too.
#include "engine/core/scene_loader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/json_reader.h"
#include "engine/core/layers.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// One reader shared by the whole program. It is empty until SetRectReader fills it, and ReadObject
// fails on a "rect" key while it is empty.
SceneLoader::RectReader& RectReaderSlot() {
  static SceneLoader::RectReader reader;
  return reader;
}

// Far above any real scene (the shipped ones are under 100 KB); a bigger file is a mistake, and reading
// it into a document would take gigabytes. Objects nest two JSON levels per child; real scenes stay
// under 30. Every number must fit what a field can hold (every numeric field is an int, an enum or a
// float), also those no field reads.
const JsonLimits& SceneLimits() {
  // Filled in on the first call and shared by later loads.
  static const JsonLimits limits = [] {
    JsonLimits l;
    l.maxBytes = std::size_t{16} << 20;
    l.maxDepth = 256;
    l.comments = true;
    l.noun = "a scene file";
    // An empty result accepts the number; other text is the reason for refusing it. 3000000000 is
    // refused because it exceeds a 32-bit int, and 1e39 because it exceeds the largest float,
    // about 3.4e38.
    l.checkNumber = [](const Json& value) -> std::string {
      int asInt = 0;
      float asFloat = 0.0f;
      const bool fits = value.is_number_float() ? Mathf::ToFloat(value.get<double>(), asFloat)
                                                : detail::ReadInt32(value, asInt);
      if (fits) return {};
      return "the number " + value.dump() +
             " is out of range (integers fit in 32 bits, other numbers in a float)";
    };
    return l;
  }();
  return limits;
}

// A field noted in pass one and read in pass two. The value points into the JSON document, so that
// document must stay alive and unchanged until ApplyFields has run.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  const Json* value;
  std::string path;
};

// Passed through all the reading functions of one build. The first failure fills in error and
// every caller returns at once, so the message names the place where reading stopped.
struct BuildState {
  LoadContext& ctx;
  std::vector<PendingField> fields;
  std::string error;       // "<json path>: <reason>"
  bool warnNames = false;  // on a file's load, not on every instance a template builds
};

// Sibling objects sharing a name load, but a path reference reaches only the first of them.
void WarnDuplicateNames(const BuildState& s, const Json& objects, const std::string& path) {
  if (!s.warnNames) return;
  // Once per name, and a few names per list: a generated file of a million "a"s would flood the log.
  constexpr std::size_t MAX_NAMED = 10;
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> warned;
  std::size_t moreNames = 0;
  for (const Json& o : objects) {
    auto name = o.is_object() ? o.find("name") : o.end();
    if (name == o.end() || !name->is_string()) continue;
    const std::string& text = name->get_ref<const std::string&>();
    // Passes a name exactly once, at its second appearance. For a, a, a, b: the first a enters
    // seen, the second enters warned and is reported, the third is in both and is skipped, and b
    // is new.
    if (seen.insert(text).second || !warned.insert(text).second) continue;
    // The current name is already in warned, so the first ten shared names are reported and the
    // eleventh is the first to be just counted.
    if (warned.size() > MAX_NAMED) {
      ++moreNames;
      continue;
    }
    Log::Warning(s.ctx.File() + ": " + path + ": more than one object named \"" + text +
                 "\"; a path reference finds only the first");
  }
  if (moreNames > 0) {
    Log::Warning(s.ctx.File() + ": " + path + ": " + std::to_string(moreNames) +
                 " more names are shared by several objects");
  }
}

// Returns false so that a bool reader can return the call directly; readers that return a pointer
// add a null after a comma.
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
    // Checked before the value is read, so a misspelt key is reported as unknown even when its
    // value is malformed too. Keys that are absent leave that part of the transform as it was.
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
  // The component exists from here on, before its keys are read, so that fields elsewhere in the
  // file can refer to it in pass two.
  Component* c = o.AddComponent(info->create());
  for (const auto& [key, value] : j.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) return Fail(s, path + "/enabled", "expected true or false");
      // Applied at once, unlike the fields, because it refers to nothing else in the file.
      c->Enabled(value.get<bool>());
      continue;
    }
    const FieldInfo* field = info->FindField(key);
    if (!field) return Fail(s, path + "/" + key, "unknown field \"" + key + "\" of " + info->name);
    if (!field->read) return Fail(s, path + "/" + key, "\"" + key + "\" of " + info->name + " is read-only");
    // The value is an element inside the document and not a copy, so its address outlives this
    // loop.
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
  // Created before its other keys are read, because its components and children need it. If a
  // later key fails, the unfinished object stays in the scene until BuildChecked discards it or
  // LoadText drops the whole scene.
  SceneObject* o = scene.CreateObject(name->get<std::string>(), parent);
  for (const auto& [key, value] : j.items()) {
    const std::string at = path + "/" + key;
    // Components and children are read after this loop, so tag, layer, active state and transform
    // are set before the first component is added, whatever the order of the keys in the file.
    if (key == "name" || key == "components" || key == "children") continue;
    if (key == "tag") {
      if (!value.is_string()) return Fail(s, at, "expected a string"), nullptr;
      o->Tag(value.get<std::string>());
    } else if (key == "layer") {
      // Stays -1 when the value is neither a string nor an integer, so the range check below
      // refuses wrong types as well. Layers run from 0 to 31.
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
      // Each child is read with its whole subtree before the next sibling. Parents therefore come
      // before their descendants in scene order, which Scene::Unload relies on when it walks
      // backwards.
      if (!ReadObject(s, scene, o, (*children)[i], path + "/children/" + std::to_string(i))) return nullptr;
    }
  }
  return o;
}

// Must run after ReadObject has finished the whole tree, since a field may name an object that
// comes later in the file. It stops at the first field that fails.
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

  // Logs the detailed reason here, because Scene::Instantiate receives just a null root and can
  // report no more than the template's name.
  SceneObject* Build(Scene& scene) const override {
    std::string error;
    SceneObject* root = BuildChecked(scene, error);
    if (!root) Log::Error(_file + ": " + error);
    return root;
  }

  // references (when given) receives every template the instance's fields name.
  SceneObject* BuildChecked(Scene& scene, std::string& error, bool warnNames = false,
                            std::vector<const Template*>* references = nullptr) const {
    // New objects are appended, so this count is also the position of the first object this build
    // creates. With 12 objects present, a failed build discards everything from position 12 on.
    const std::size_t before = scene.Objects().size();
    LoadContext ctx(scene, _file);
    // Null for an ordinary instance; LoadText passes a list here when it test-builds the template.
    ctx.KeepTemplateReferences(references);
    BuildState s{ctx, {}, {}, warnNames};
    SceneObject* root = ReadObject(s, scene, nullptr, _json, "/templates/" + Name());
    if (root) {
      // Set before ApplyFields, because the fields are read through this context.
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

// The templates an instance of `start` names, then those their instances name, and so on: when `start`
// comes back, each instance could build another without end (a flock whose bird spawns the flock).
// Returns the chain "A → B → A", or empty when there is none.
std::string ChainBackTo(const JsonTemplate* start,
                        const std::unordered_map<const Template*, std::vector<const Template*>>& names) {
  // Serves both as the set of templates already reached and as the link back to the one that named
  // each. The null under start ends the walk that writes the chain.
  std::unordered_map<const Template*, const Template*> reachedFrom{{start, nullptr}};
  std::vector<const Template*> open{start};
  while (!open.empty()) {
    const Template* t = open.back();
    open.pop_back();
    const auto it = names.find(t);
    // A template without an entry names no others as far as this map knows, so the search does not
    // go past it.
    if (it == names.end()) continue;
    for (const Template* next : it->second) {
      // Tested before the lookup below, which would pass over start because it is in the map from
      // the beginning. If A names B and B names A, t is B here, and the text grows from "A" to "B
      // → A" to "A → B → A".
      if (next == start) {
        std::string chain = start->Name();
        for (const Template* at = t; at != nullptr; at = reachedFrom.at(at))
          chain = at->Name() + " → " + chain;
        return chain;
      }
      // Each template is opened at most once, so the search ends even on a loop that does not
      // include start. From A, a loop between B and C returns empty; LoadText finds it when B or C
      // is the start.
      if (reachedFrom.emplace(next, t).second) open.push_back(next);
    }
  }
  return {};
}

}  // namespace

void SceneLoader::SetRectReader(RectReader reader) { RectReaderSlot() = std::move(reader); }

std::string SceneLoader::LineColumn(std::string_view text, std::size_t byteOffset) {
  return JsonReader::LineColumn(text, byteOffset);
}

std::unique_ptr<Scene> SceneLoader::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!JsonReader::ReadFile(path, SceneLimits(), text, error)) return nullptr;
  auto scene = LoadText(text, path, error);
  if (scene) scene->File(path);
  return scene;
}

std::unique_ptr<Scene> SceneLoader::LoadText(std::string_view text, const std::string& fileName,
                                             std::string& error) {
  // Has to outlive the ApplyFields call below, since the pending fields point into it. The
  // templates take copies of their parts and do not depend on it.
  Json root;
  if (!JsonReader::Parse(text, fileName, SceneLimits(), root, error)) return nullptr;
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
  // Unknown keys are refused before any template or object is made.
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
      // Moving the unique_ptr into the scene does not move the template, so this pointer stays
      // valid as long as the scene does.
      templates.push_back(owned.get());
      // Templates are added before the fields are read, so that a field can find the template it
      // names.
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
  // One call for all objects of the scene, after the last of them has been created, so references
  // between separate root objects work in either direction.
  if (!ApplyFields(s)) {
    error = fileName + ": " + s.error;
    return nullptr;
  }
  // Test-build each template once so that its errors fail the load, then drop the copy.
  std::unordered_map<const Template*, std::vector<const Template*>> names;
  for (const JsonTemplate* t : templates) {
    std::size_t before = scene->Objects().size();
    std::string terr;
    // Awaken has not run on this scene, so it is not live and Live() holds hooks off for the copy.
    // The names entry is created empty here and collects what the copy's fields refer to.
    SceneObject* built = t->BuildChecked(*scene, terr, true, &names[t]);
    if (!built) {
      error = fileName + ": " + terr;
      return nullptr;
    }
    scene->DiscardFrom(before);
  }
  // A loop of its own, because a chain can pass through any template and the search needs the
  // references of all of them.
  for (const JsonTemplate* t : templates) {
    if (const std::string chain = ChainBackTo(t, names); !chain.empty()) {
      error = fileName + ": /templates/" + t->Name() + ": the template \"" + t->Name() +
              "\" contains itself (" + chain + "), so one instance would build more without end";
      return nullptr;
    }
  }
  return scene;
}

}  // namespace engine
