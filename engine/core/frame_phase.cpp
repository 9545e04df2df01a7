// Names of the frame phases.
#include "engine/core/frame_phase.h"

namespace engine {

// Maps each frame phase to fixed text through a switch without a default, so compilers that warn
// about unhandled enumerators can point out a phase added without a name; a value outside the enum
// gives "?".
const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Time:
      return "time";
    case FramePhase::Input:
      return "input";
    case FramePhase::Start:
      return "start";
    case FramePhase::Physics:
      return "physics";
    case FramePhase::Frame:
      return "frame";
    case FramePhase::Routines:
      return "routines";
    case FramePhase::LateFrame:
      return "late frame";
    case FramePhase::Render:
      return "render";
    case FramePhase::EndOfFrame:
      return "end of frame";
    case FramePhase::Cleanup:
      return "cleanup";
  }
  return "?";
}

}  // namespace engine
