// The zephra executable: parses the options and runs the game in a window, or headless.
#include <cstdio>
#include <string>

#include "game/command_line.h"
#include "game/headless_runner.h"
#include "game/window_runner.h"

int main(int argc, char** argv) {
  game::GameOptions options;
  std::string error;
  if (!game::CommandLine::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "zephra: %s\n\n%s", error.c_str(), game::CommandLine::Usage().c_str());
    return game::GameSession::EXIT_USAGE;
  }
  if (options.help) {
    std::fputs(game::CommandLine::Usage().c_str(), stdout);
    return game::GameSession::EXIT_OK;
  }
  if (options.version) {
    std::puts("zephra " ZEPHRA_VERSION);
    return game::GameSession::EXIT_OK;
  }
  if (options.headless) return game::HeadlessRunner(std::move(options)).Run();
  return game::WindowRunner(std::move(options)).Run();
}
