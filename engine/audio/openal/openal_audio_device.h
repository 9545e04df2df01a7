// Sound output through OpenAL Soft: each voice on a source from a fixed pool, clips uploaded once as buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class OpenAlAudioDevice : public AudioDevice {
 public:
  static constexpr int MAX_SOURCES = 32;  // voices beyond this stay silent until a source frees up

  // deviceName empty: the system's default output.
  explicit OpenAlAudioDevice(std::string deviceName = {});
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  // False, with nothing left open, when no output device or context can be had (no sound card).
  bool Open() override;
  void Close() override;
  void Update(std::span<const AudioVoice> voices) override;

  bool IsOpen() const;
  // What the output does with a voice, for tests and diagnostics.
  struct VoiceOutput {
    bool playing = false;  // false while paused or stopped
    double offset = 0.0;   // seconds into the clip
    float gain = 0.0f;
  };
  // False when the voice has no source (unknown, ended, or no free source).
  bool Output(std::uint64_t voiceId, VoiceOutput& out) const;
  int ActiveSources() const;
  int CachedBuffers() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
