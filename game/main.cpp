// The zephra executable: parses the options, runs the game in a window or headless, and counts allocations.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "game/allocation_meter.h"
#include "game/command_line.h"
#include "game/headless_runner.h"
#include "game/window_runner.h"

// Every allocation is counted for the performance overlay. All the forms that pair with free are
// replaced together, or a sanitizer sees new matched with free.
namespace {
void* CountedAllocate(std::size_t size) {
  game::AllocationMeter::Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CountedAllocateNoThrow(std::size_t size) noexcept {
  game::AllocationMeter::Count();
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  game::AllocationMeter::MarkInstalled();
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
