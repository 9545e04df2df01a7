// What a field reader needs while a scene file or a template is being read: the scene and the references.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Scene;
class SceneObject;
class Component;
class Template;

class LoadContext {
 public:
  LoadContext(Scene& scene, std::string file) : _scene(scene), _file(std::move(file)) {}

  Scene& GetScene() const { return _scene; }
  const std::string& File() const { return _file; }
  // Paths starting with "./" (or "." alone) are relative to this object: a template's root when
  // a template is built.
  void RelativeRoot(SceneObject* root) { _relativeRoot = root; }

  // "/A/B" (or "./B" inside a template): the object, inactive ones included.
  SceneObject* ResolveObject(std::string_view ref, std::string& error) const;
  // "/A/B#Type", "#Type" (first in scene order), or "/A/B" (first matching component on it).
  Component* ResolveComponent(std::string_view ref, const std::function<bool(const Component&)>& matches,
                              std::string_view wantedType, std::string& error) const;
  // "@Name": a template of this scene.
  Template* ResolveTemplate(std::string_view ref, std::string& error) const;
  // Every template ResolveTemplate finds from now on is appended here (null: none are kept).
  void KeepTemplateReferences(std::vector<const Template*>* out) { _templateReferences = out; }
  // "kind:name": an asset from a content library registered for that kind ("clip", "mesh", ...).
  Object* ResolveAsset(std::string_view ref, std::string& error) const;

  using AssetResolver = std::function<Object*(std::string_view name)>;
  static void RegisterAssetKind(const std::string& kind, AssetResolver resolver);
  static void UnregisterAssetKind(const std::string& kind);

 private:
  Scene& _scene;
  std::string _file;
  SceneObject* _relativeRoot = nullptr;
  std::vector<const Template*>* _templateReferences = nullptr;
};

}  // namespace engine
