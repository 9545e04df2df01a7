// Finding the content folder.
#include "game/content_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace game {
namespace fs = std::filesystem;

std::string ContentPaths::Choose(const std::string& envValue, const std::string& executablePath,
                                 const std::string& sourceDir) {
  if (!envValue.empty()) return envValue;
  if (!executablePath.empty()) {
    const fs::path exeDir = fs::path(executablePath).parent_path();
    // Only a folder with a scene list counts, so a stray "content" folder near a build is not taken.
    for (const char* up : {"../content", "../../content"}) {
      const fs::path candidate = (exeDir / up).lexically_normal();
      std::error_code ec;
      if (fs::is_regular_file(candidate / "scenes" / "scenes.json", ec)) return candidate.string();
    }
  }
  return (fs::path(sourceDir) / "content").string();
}

std::string ContentPaths::ContentDir() {
#ifdef __EMSCRIPTEN__
  return "/content";  // where the page's data package puts it
#endif
  const char* env = std::getenv("ZEPHRA_CONTENT");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return Choose(env ? env : "", ec ? std::string() : exe.string(), ZEPHRA_SOURCE_DIR);
}

std::string ContentPaths::SceneListFile() {
  return (fs::path(ContentDir()) / "scenes" / "scenes.json").string();
}

}  // namespace game
