// Builds scenes from scene files: objects, components with their fields, templates and references.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class LoadContext;
class Scene;
class SceneObject;

class SceneLoader {
 public:
  // The scene is built but not live (no hooks ran). On failure: null, and error reads
  // "<file>: <JSON path or line>: <reason>".
  static std::unique_ptr<Scene> LoadFile(const std::string& path, std::string& error);
  static std::unique_ptr<Scene> LoadText(std::string_view text, const std::string& fileName,
                                         std::string& error);

  // Reads an object's "rect" (rect transforms come with the UI toolkit).
  using RectReader =
      std::function<bool(SceneObject&, const nlohmann::json&, LoadContext&, std::string& error)>;
  static void SetRectReader(RectReader reader);

  // "line L, column C" for a byte offset in text (1-based), used for syntax errors.
  static std::string LineColumn(std::string_view text, std::size_t byteOffset);
};

}  // namespace engine
