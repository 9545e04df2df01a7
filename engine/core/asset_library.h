// A process-wide library of named assets of one type (meshes, clips, height fields), reachable
// from scene files as "<kind>:<name>".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/load_context.h"

namespace engine {

template <class T>
class AssetLibrary {
 public:
  // The asset kind used in scene files ("mesh", "clip", ...); registers the resolver on first use.
  static void Kind(const std::string& kind) {
    LoadContext::RegisterAssetKind(kind, [](std::string_view name) -> Object* { return Find(name); });
  }
  static T* Add(const std::string& name, std::unique_ptr<T> asset) {
    T* raw = asset.get();
    Assets()[name] = std::move(asset);
    return raw;
  }
  static T* Find(std::string_view name) {
    auto& assets = Assets();
    auto it = assets.find(name);
    return it == assets.end() ? nullptr : it->second.get();
  }
  static void Remove(std::string_view name) {
    auto& assets = Assets();
    if (auto it = assets.find(name); it != assets.end()) assets.erase(it);
  }
  static void Clear() { Assets().clear(); }
  static const std::map<std::string, std::unique_ptr<T>, std::less<>>& All() { return Assets(); }

 private:
  static std::map<std::string, std::unique_ptr<T>, std::less<>>& Assets() {
    static std::map<std::string, std::unique_ptr<T>, std::less<>> assets;
    return assets;
  }
};

}  // namespace engine
