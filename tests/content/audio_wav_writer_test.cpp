// WAV export of clips: the RIFF header, 16-bit little-endian samples clamped to full scale, and a
// logged failure for a path that cannot be written.
#include "game/content/audio_wav_writer.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::uint32_t Read32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int16_t Read16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(AudioWavWriter, WritesAHeaderAndSixteenBitFrames) {
  const testing_support::TempFolder folder("wav");
  const fs::path path = folder.Path() / "probe.wav";
  // Two stereo frames; the out-of-range samples are clamped rather than wrapped.
  const engine::AudioClip clip("probe", {0.0f, 0.5f, -1.5f, 2.0f}, 2, 22050);
  ASSERT_TRUE(game::AudioWavWriter::Write(clip, path.string()));

  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(Read32(bytes, 4), 36u + 8u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Read16(bytes, 20), 1);       // integer PCM
  EXPECT_EQ(Read16(bytes, 22), 2);       // channels
  EXPECT_EQ(Read32(bytes, 24), 22050u);  // frames per second
  EXPECT_EQ(Read32(bytes, 28), 22050u * 4u);
  EXPECT_EQ(Read16(bytes, 32), 4);   // bytes per frame
  EXPECT_EQ(Read16(bytes, 34), 16);  // bits per sample
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(Read32(bytes, 40), 8u);
  EXPECT_EQ(Read16(bytes, 44), 0);
  EXPECT_EQ(Read16(bytes, 46), 16384);
  EXPECT_EQ(Read16(bytes, 48), -32767);
  EXPECT_EQ(Read16(bytes, 50), 32767);
}

TEST(AudioWavWriter, ReportsAPathThatCannotBeWritten) {
  engine::LogCapture log;
  const engine::AudioClip clip("probe", {0.0f}, 1, 44100);
  EXPECT_FALSE(game::AudioWavWriter::Write(clip, "/nonexistent-folder/probe.wav"));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "AudioWavWriter: cannot write /nonexistent-folder/probe.wav"));
}

}  // namespace
