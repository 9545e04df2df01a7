// AudioWavWriter: the RIFF header and the little-endian sample data.
#include "game/content/audio_wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/core/log.h"

namespace game {

namespace {

// Assembles a complete WAV image in memory, a 44-byte header followed by interleaved samples, and
// writes it to disk in one call. Shifting out the low byte first gives little-endian data whatever
// the host's byte order, and the 32-bit form is two 16-bit halves, low half first.
void Put16(std::vector<char>& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The tag must have at least four characters; its terminating null is not copied.
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool AudioWavWriter::Write(const engine::AudioClip& clip, const std::string& path) {
  const auto channels = static_cast<std::uint32_t>(clip.Channels());
  const auto rate = static_cast<std::uint32_t>(clip.Frequency());
  const auto dataBytes = static_cast<std::uint32_t>(clip.SampleFrames() * channels * 2);
  std::vector<char> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 44 - 8 = 36 header bytes plus the
  // samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  const auto& samples = clip.Samples();
  for (std::size_t i = 0; i < clip.SampleFrames() * channels; ++i) {
    // Clamping comes first because 1.5 would scale past the 16-bit range. Full scale is symmetric,
    // 1 giving 32767 and -1 giving -32767.
    const float v = std::clamp(samples[i], -1.0f, 1.0f);
    const auto value = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    Put16(out, static_cast<std::uint16_t>(value));
  }
  std::ofstream file(path, std::ios::binary);
  if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) {
    engine::Log::Error("AudioWavWriter: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace game
