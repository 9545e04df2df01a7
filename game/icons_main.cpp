// zephra_icons FOLDER: writes the web app's icons (icon-192.png, icon-512.png, icon-maskable-512.png) there.
#include <cstdio>
#include <string>

#include "engine/platform/sdl/screenshot.h"
#include "game/icon_painter.h"

// Takes one folder argument, then paints and writes three PNG files into it, stopping at the first
// that fails. The exit code is 2 for a wrong argument count, 1 for a failed write and 0 once all
// three are written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zephra_icons FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  struct Icon {
    const char* name;
    int size;
    float fill;
  };
  for (const Icon& icon : {Icon{"icon-192.png", 192, 0.86f}, Icon{"icon-512.png", 512, 0.86f},
                           Icon{"icon-maskable-512.png", 512, 0.6f}}) {
    std::string error;
    const std::string path = folder + "/" + icon.name;
    if (!engine::Screenshot::WritePng(path, icon.size, icon.size,
                                      game::IconPainter::Paint(icon.size, icon.fill), error)) {
      std::fprintf(stderr, "zephra_icons: %s: %s\n", path.c_str(), error.c_str());
      // Icons written before the failure stay in the folder.
      return 1;
    }
  }
  return 0;
}
