// The silent device's play log: every start kept with its names, the oldest half dropped at the limit,
// and recording allocates nothing once the device exists.
#include "engine/audio/null_audio_device.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"

using engine::NullAudioDevice;
using engine::PlayRecord;

namespace {

// Feeds numbered starts to the silent device and checks which of them its log still holds, then
// that logging takes no heap memory. Start derives every field from the index, so an expected
// record can be rebuilt instead of stored: index 9 gives clip2, since 9 % 7 is 2, no one-shot
// because 9 is odd, and time 9.
PlayRecord Start(std::size_t i) {
  return {"clip" + std::to_string(i % 7), "/Level/Pickups/Sphere" + std::to_string(i), i % 2 == 0,
          static_cast<double>(i)};
}

TEST(NullAudioDevice, KeepsEveryStartInOrderAndDropsTheOldestHalfAtTheLimit) {
  NullAudioDevice device;
  for (std::size_t i = 0; i < 3; ++i) device.Played(Start(i));
  ASSERT_EQ(device.Records().size(), 3u);
  EXPECT_EQ(device.Records()[1].clip, "clip1");
  EXPECT_EQ(device.Records()[1].sourcePath, "/Level/Pickups/Sphere1");
  EXPECT_FALSE(device.Records()[1].oneShot);
  EXPECT_EQ(device.Records()[2].realTime, 2.0);

  for (std::size_t i = 3; i < NullAudioDevice::RECORD_LIMIT + 5; ++i) device.Played(Start(i));
  const auto& records = device.Records();
  // The start that finds the log full drops the older half first, so after five starts beyond the
  // limit half of it plus five remain.
  ASSERT_EQ(records.size(), NullAudioDevice::RECORD_LIMIT / 2 + 5);
  // The oldest survivor is the start numbered half the limit, so record k must equal Start(first +
  // k).
  const std::size_t first = NullAudioDevice::RECORD_LIMIT / 2;
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, records.size() - 1}) {
    const PlayRecord expected = Start(first + k);
    EXPECT_EQ(records[k].clip, expected.clip) << k;
    EXPECT_EQ(records[k].sourcePath, expected.sourcePath) << k;
    EXPECT_EQ(records[k].oneShot, expected.oneShot) << k;
    EXPECT_EQ(records[k].realTime, expected.realTime) << k;
  }

  device.ClearRecords();
  EXPECT_TRUE(device.Records().empty());
  device.Played(Start(9));
  ASSERT_EQ(device.Records().size(), 1u);
  EXPECT_EQ(device.Records()[0].sourcePath, "/Level/Pickups/Sphere9");
}

TEST(NullAudioDevice, RecordingAStartAllocatesNothing) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  NullAudioDevice device;
  // Built before the counter is read, because its strings may allocate themselves.
  const PlayRecord record = Start(12345);
  const std::uint64_t before = testing_support::AllocationCount();
  for (int i = 0; i < 100; ++i) device.Played(record);
  EXPECT_EQ(testing_support::AllocationCount(), before);
  EXPECT_EQ(device.Records().size(), 100u);
}

}  // namespace
