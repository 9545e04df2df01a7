// One sound being played: a source's own clip or a one-shot layered over it, with its position.
#pragma once

#include <cstdint>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip;
class AudioSource;

struct AudioVoice {
  // Fresh for every start, never reused: a device that sees a new id starts output from `time`.
  std::uint64_t id = 0;
  Ref<AudioClip> clip;
  Ref<AudioSource> source;
  std::uint32_t sourceInstance = 0;  // the source's instance id, still readable once it is gone
  double time = 0.0;                 // seconds into the clip
  float volumeScale = 1.0f;          // a one-shot's own scale; 1 for the source's clip
  bool oneShot = false;
  bool paused = false;  // paused through its source

  // Mixed every frame from the source and the listener, for the device.
  float gain = 0.0f;  // listener volume x source volume x volumeScale; 0 when muted
  float pitch = 1.0f;
  float spatialBlend = 0.0f;
  Vector3 worldPosition{0.0f};
  bool loop = false;
  bool held = false;  // paused itself or by the listener: output stands still
};

}  // namespace engine
