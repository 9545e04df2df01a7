// NullAudioDevice: copies of the mixed voices and a bounded list of play records.
#include "engine/audio/null_audio_device.h"

namespace engine {

namespace {
constexpr std::size_t RESERVED_VOICES = 64;
}

NullAudioDevice::NullAudioDevice() { _voices.reserve(RESERVED_VOICES); }

bool NullAudioDevice::Open() {
  _open = true;
  return true;
}

void NullAudioDevice::Close() {
  _open = false;
  _voices.clear();
}

void NullAudioDevice::Played(const PlayRecord& record) {
  if (_records.size() >= RECORD_LIMIT) {
    _records.erase(_records.begin(), _records.begin() + static_cast<std::ptrdiff_t>(RECORD_LIMIT / 2));
  }
  _records.push_back(record);
}

void NullAudioDevice::Update(std::span<const AudioVoice> voices) { _voices.assign(voices.begin(), voices.end()); }

}  // namespace engine
