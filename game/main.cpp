// The zephra executable: parses the options and runs the game.
#include <cstdio>
#include <string>

#include "game/command_line.h"
#include "game/headless_runner.h"

int main(int argc, char** argv) {
  game::GameOptions options;
  std::string error;
  if (!game::CommandLine::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "zephra: %s\n\n%s", error.c_str(), game::CommandLine::Usage().c_str());
    return game::HeadlessRunner::EXIT_USAGE;
  }
  if (options.help) {
    std::fputs(game::CommandLine::Usage().c_str(), stdout);
    return game::HeadlessRunner::EXIT_OK;
  }
  if (options.version) {
    std::puts("zephra " ZEPHRA_VERSION);
    return game::HeadlessRunner::EXIT_OK;
  }
  return game::HeadlessRunner(std::move(options)).Run();
}
