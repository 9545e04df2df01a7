// Reference resolution for scene files.
#include "engine/core/load_context.h"

#include <map>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
// One table shared by every LoadContext. As a local static it is built on first use, so a kind can
// be registered during static initialization whatever the order of the source files. std::less<>
// lets a string_view be looked up without building a string.
std::map<std::string, LoadContext::AssetResolver, std::less<>>& AssetKinds() {
  static std::map<std::string, LoadContext::AssetResolver, std::less<>> kinds;
  return kinds;
}
}  // namespace

// Sets error whenever it returns null and leaves it alone on success.
SceneObject* LoadContext::ResolveObject(std::string_view ref, std::string& error) const {
  SceneObject* found = nullptr;
  if (ref == "." || ref.starts_with("./")) {
    if (!_relativeRoot) {
      error = "relative reference \"" + std::string(ref) + "\" outside a template";
      return nullptr;
    }
    // Both "." and "./" mean the root itself; the size check also keeps substr(2) from throwing on
    // the one-character form. "./Arm/Hand" leaves "Arm/Hand" to search for below the root.
    std::string_view rest = ref.size() > 2 ? ref.substr(2) : std::string_view{};
    if (rest.empty()) return _relativeRoot;
    Transform* t = _relativeRoot->GetTransform().Find(rest);
    found = t ? &t->Owner() : nullptr;
  } else if (ref.starts_with("/")) {
    found = _scene.FindByPath(ref);
  } else {
    error = "an object reference starts with '/' (or './' in a template): \"" + std::string(ref) + "\"";
    return nullptr;
  }
  if (!found) error = "no object at \"" + std::string(ref) + "\"";
  return found;
}

// Accepts "path", "path#Type" and "#Type". wantedType only words the error; matches does the
// filtering.
Component* LoadContext::ResolveComponent(std::string_view ref,
                                         const std::function<bool(const Component&)>& matches,
                                         std::string_view wantedType, std::string& error) const {
  std::size_t hash = ref.find('#');
  // Without a '#', hash is npos and the whole reference is the path. "/A/B#Door" splits into
  // "/A/B" and "Door"; "/A/B#" names no type and behaves like "/A/B".
  std::string_view path = ref.substr(0, hash);
  std::string_view typeName = hash == std::string_view::npos ? std::string_view{} : ref.substr(hash + 1);
  const TypeInfo* named = nullptr;
  if (!typeName.empty()) {
    named = TypeRegistry::Instance().Find(typeName);
    if (!named) {
      error = "unknown component type \"" + std::string(typeName) + "\" in \"" + std::string(ref) + "\"";
      return nullptr;
    }
  }
  auto fits = [&](const Component& c) { return matches(c) && (!named || named->isInstance(c)); };
  if (path.empty()) {
    if (!named) {
      error = "empty reference";
      return nullptr;
    }
    // With "#Type" alone the first fit in object order, then component order, wins; further
    // matches are not reported.
    for (const auto& o : _scene.Objects()) {
      for (const auto& c : o->Components()) {
        if (fits(*c)) return c.get();
      }
    }
    error = "no " + std::string(typeName) + " in the scene for \"" + std::string(ref) + "\"";
    return nullptr;
  }
  SceneObject* o = ResolveObject(path, error);
  // ResolveObject has already filled in error.
  if (!o) return nullptr;
  for (const auto& c : o->Components()) {
    if (fits(*c)) return c.get();
  }
  error = "no " + std::string(named ? typeName : wantedType) + " on \"" + std::string(path) + "\"";
  return nullptr;
}

Template* LoadContext::ResolveTemplate(std::string_view ref, std::string& error) const {
  if (!ref.starts_with("@")) {
    error = "a template reference starts with '@': \"" + std::string(ref) + "\"";
    return nullptr;
  }
  Template* t = _scene.FindTemplate(ref.substr(1));
  if (!t) error = "no template named \"" + std::string(ref.substr(1)) + "\"";
  // The list is optional and gets one entry per successful lookup, so a template referenced twice
  // appears twice.
  if (t && _templateReferences) _templateReferences->push_back(t);
  return t;
}

Object* LoadContext::ResolveAsset(std::string_view ref, std::string& error) const {
  // Splits at the first colon, so a name may contain more of them: "a:b:c" is kind "a", name
  // "b:c".
  std::size_t colon = ref.find(':');
  if (colon == std::string_view::npos) {
    error = "an asset reference is \"kind:name\": \"" + std::string(ref) + "\"";
    return nullptr;
  }
  auto& kinds = AssetKinds();
  auto it = kinds.find(ref.substr(0, colon));
  if (it == kinds.end()) {
    error = "unknown asset kind \"" + std::string(ref.substr(0, colon)) + "\"";
    return nullptr;
  }
  Object* asset = it->second(ref.substr(colon + 1));
  if (!asset) error = "no asset \"" + std::string(ref) + "\"";
  return asset;
}

// Registering a kind again replaces its earlier resolver.
void LoadContext::RegisterAssetKind(const std::string& kind, AssetResolver resolver) {
  AssetKinds()[kind] = std::move(resolver);
}

void LoadContext::UnregisterAssetKind(const std::string& kind) { AssetKinds().erase(kind); }

}  // namespace engine
