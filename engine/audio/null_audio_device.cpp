// NullAudioDevice: copies of the mixed voices and a bounded list of play records.
#include "engine/audio/null_audio_device.h"

namespace engine {

namespace {
constexpr std::size_t RESERVED_VOICES = 64;
constexpr std::size_t TEXT_PER_RECORD = 64;
}  // namespace

NullAudioDevice::NullAudioDevice() {
  _voices.reserve(RESERVED_VOICES);
  // Address space for a full log at typical name lengths; pages are only touched as it fills.
  _entries.reserve(RECORD_LIMIT);
  _text.reserve(RECORD_LIMIT * TEXT_PER_RECORD);
}

bool NullAudioDevice::Open() {
  _open = true;
  return true;
}

void NullAudioDevice::Close() {
  _open = false;
  _voices.clear();
}

void NullAudioDevice::Played(const PlayRecord& record) {
  if (_entries.size() >= RECORD_LIMIT) {
    // Drop the oldest half, and the characters only they used.
    const auto half = static_cast<std::ptrdiff_t>(RECORD_LIMIT / 2);
    const std::size_t cut = _entries[RECORD_LIMIT / 2].clipBegin;
    _entries.erase(_entries.begin(), _entries.begin() + half);
    _text.erase(0, cut);
    for (Entry& e : _entries) {
      e.clipBegin -= cut;
      e.pathBegin -= cut;
    }
  }
  Entry e{};
  e.clipBegin = _text.size();
  e.clipLength = record.clip.size();
  e.pathBegin = e.clipBegin + e.clipLength;
  e.pathLength = record.sourcePath.size();
  e.oneShot = record.oneShot;
  e.realTime = record.realTime;
  _text.append(record.clip);
  _text.append(record.sourcePath);
  _entries.push_back(e);
  _recordsStale = true;
}

const std::vector<PlayRecord>& NullAudioDevice::Records() const {
  if (_recordsStale) {
    _records.clear();
    _records.reserve(_entries.size());
    for (const Entry& e : _entries) {
      _records.push_back({_text.substr(e.clipBegin, e.clipLength), _text.substr(e.pathBegin, e.pathLength),
                          e.oneShot, e.realTime});
    }
    _recordsStale = false;
  }
  return _records;
}

void NullAudioDevice::ClearRecords() {
  _entries.clear();
  _text.clear();
  _records.clear();
  _recordsStale = false;
}

void NullAudioDevice::Update(std::span<const AudioVoice> voices) {
  _voices.assign(voices.begin(), voices.end());
}

}  // namespace engine
