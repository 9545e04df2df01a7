// Makes the audio components and the "clip" asset kind known to scene files, scripts and the trace.
#pragma once

namespace engine {

void RegisterAudioComponents();

}  // namespace engine
