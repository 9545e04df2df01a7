// The silent device of headless runs and tests: keeps what would be heard and every sound started.
#pragma once

#include <cstddef>
#include <string>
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
  // Built from the play log when asked, so recording a start allocates nothing in a running game.
  const std::vector<PlayRecord>& Records() const;
  void ClearRecords();
  // The voices as of the last update: what an output would be playing now.
  const std::vector<AudioVoice>& Voices() const { return _voices; }

 private:
  // One start: its clip name and source path as ranges of _text.
  struct Entry {
    std::size_t clipBegin;
    std::size_t clipLength;
    std::size_t pathBegin;
    std::size_t pathLength;
    bool oneShot;
    double realTime;
  };
  std::vector<Entry> _entries;
  std::string _text;
  mutable std::vector<PlayRecord> _records;
  mutable bool _recordsStale = false;
  std::vector<AudioVoice> _voices;
  bool _open = false;
};

}  // namespace engine
