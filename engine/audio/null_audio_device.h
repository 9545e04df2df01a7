// The silent device of headless runs and tests: keeps what would be heard and every sound started.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
  // Beyond this many records the oldest half is dropped, so a long run does not grow without end.
  static constexpr std::size_t RECORD_LIMIT = 4096;

  NullAudioDevice();

  bool Open() override;
  void Close() override;
  void Played(const PlayRecord& record) override;
  void Update(std::span<const AudioVoice> voices) override;

  bool IsOpen() const { return _open; }
  const std::vector<PlayRecord>& Records() const { return _records; }
  void ClearRecords() { _records.clear(); }
  // The voices as of the last update: what an output would be playing now.
  const std::vector<AudioVoice>& Voices() const { return _voices; }

 private:
  std::vector<PlayRecord> _records;
  std::vector<AudioVoice> _voices;
  bool _open = false;
};

}  // namespace engine
