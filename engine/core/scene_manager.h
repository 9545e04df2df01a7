// Scene loading by name or scene-list index, deferred to the end of the frame; the active scene.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Scene;

struct SceneEntry {
  std::string name;
  std::string file;
};

// Static facade over the running engine, as gameplay code calls it.
class SceneManager {
 public:
  static void LoadScene(std::string_view name);
  static void LoadScene(int index);
  static Scene* ActiveScene();
  static std::string ActiveSceneName();
  static int ActiveSceneIndex();  // -1 for a scene loaded from a file outside the list
  static int SceneCount();
  // True once a load has been asked for this frame (it happens at the frame's end).
  static bool LoadPending();
};

}  // namespace engine
