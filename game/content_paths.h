// Where the game's content folder is, so the binary runs from the build tree, an install or anywhere.
#pragma once

#include <string>

namespace game {

class ContentPaths {
 public:
  // $ZEPHRA_CONTENT when set; else ../content or ../../content beside the executable, when that
  // folder holds a scene list; else the source tree's content folder compiled in.
  static std::string ContentDir();
  static std::string SceneListFile();  // <content>/scenes/scenes.json

  // The choice itself, with its inputs passed in (tests).
  static std::string Choose(const std::string& envValue, const std::string& executablePath,
                            const std::string& sourceDir);
};

}  // namespace game
