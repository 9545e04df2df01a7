// OpenAL output: the fallback when no device opens, and play, pause, resume, layering and gains on the null
// driver.
#include "engine/audio/openal/openal_audio_device.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::OpenAlAudioDevice;

// Tests OpenAL output in two situations: a device that cannot open, where the audio system goes on
// silently, and OpenAL Soft's null driver, which plays in real time without hardware. Tone makes a
// mono sine clip of the given length with real samples to upload. Changes to a source reach the
// device with the next Step, while its playback position moves with real time, so the tests both
// step and sleep. The audio system owns the device; a raw pointer is kept for looking inside.
std::unique_ptr<engine::AudioClip> Tone(const char* name, double seconds) {
  const int rate = engine::AudioClip::DEFAULT_FREQUENCY;
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
  return std::make_unique<engine::AudioClip>(name, std::move(samples), 1, rate);
}

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class OpenAlAudio : public ::testing::Test {
 protected:
  // OpenAL Soft reads its drivers once per process: the null driver for the whole suite, so the
  // real path runs on machines without a sound card too.
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenAlAudio, ADeviceThatCannotOpenLeavesTheGameOnTheSilentDevice) {
  auto device = std::make_unique<OpenAlAudioDevice>("Zephra test: no such output");
  // Used only before the device is handed over below: a system that falls back to silence need not
  // keep the one it was given.
  OpenAlAudioDevice* raw = device.get();
  EXPECT_FALSE(raw->Open());
  EXPECT_FALSE(raw->IsOpen());
  raw->Update({});  // harmless while closed

  // Starts after the direct Open call, so it counts only what building the audio system logs.
  engine::LogCapture log;
  auto clip = Tone("beep", 0.5);
  engine::AudioSystem audio(std::move(device));
  ASSERT_EQ(log.Lines().size(), 1u);  // the one line about playing silently
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info) << "no sound card is not a fault";
  testing_support::EngineFixture f;
  f.Engine().AddSystem(&audio);
  auto* source = f.NewScene().CreateObject("Speaker")->AddComponent<engine::AudioSource>();
  source->clip = clip.get();
  f.Start();
  source->Play();
  // Playback is still tracked without output, so game code that asks IsPlaying behaves as usual.
  f.Step(2);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(OpenAlAudio, PlaysPausesAndResumesWhereItStoodWithOneShotsLayeredAndTheListenerVolume) {
  // The clips are declared before the audio system and so outlive it; its voices refer to them
  // until teardown. Both are much longer than the waits below, so neither runs out during the
  // test.
  auto music = Tone("music", 5.0);
  auto click = Tone("click", 2.0);
  auto device = std::make_unique<OpenAlAudioDevice>();
  OpenAlAudioDevice* out = device.get();
  engine::AudioSystem audio(std::move(device));
  ASSERT_TRUE(out->IsOpen()) << "ALSOFT_DRIVERS=null should always open";

  testing_support::EngineFixture f;
  f.Engine().AddSystem(&audio);
  auto& scene = f.NewScene();
  engine::SceneObject* speaker = scene.CreateObject("Speaker");
  speaker->AddComponent<engine::AudioListener>();
  auto* source = speaker->AddComponent<engine::AudioSource>();
  source->clip = music.get();
  source->loop = true;
  f.Start();
  source->Play();
  source->PlayOneShot(click.get(), 0.5f);
  f.Step(1);

  ASSERT_EQ(audio.Voices().size(), 2u);
  EXPECT_EQ(out->ActiveSources(), 2);
  EXPECT_EQ(out->CachedBuffers(), 2);
  // Picks the ids by the one-shot flag instead of assuming an order in the voice list. The device
  // is asked about a voice by the same id.
  const std::uint64_t musicId = audio.Voices()[0].oneShot ? audio.Voices()[1].id : audio.Voices()[0].id;
  const std::uint64_t clickId = audio.Voices()[0].oneShot ? audio.Voices()[0].id : audio.Voices()[1].id;
  // Snapshots: each holds what the last successful Output call wrote, so it must be fetched again
  // after a step or a wait.
  OpenAlAudioDevice::VoiceOutput m, c;
  ASSERT_TRUE(out->Output(musicId, m));
  ASSERT_TRUE(out->Output(clickId, c));
  EXPECT_TRUE(m.playing);
  EXPECT_TRUE(c.playing);
  // Comparing the two gains cancels whatever scale they share and leaves the one-shot's own 0.5.
  EXPECT_NEAR(c.gain, m.gain * 0.5f, 1e-4f);

  Wait(150);
  source->Pause();
  f.Step(1);
  ASSERT_TRUE(out->Output(musicId, m));
  EXPECT_FALSE(m.playing);
  // Asks for only 0.05 s after a 150 ms wait, because the driver's clock and the sleep do not
  // match exactly.
  EXPECT_GT(m.offset, 0.05);
  const double pausedAt = m.offset;
  // Real time goes by without a step; an equal offset afterwards shows that the device itself is
  // paused.
  Wait(150);
  ASSERT_TRUE(out->Output(musicId, m));
  EXPECT_DOUBLE_EQ(m.offset, pausedAt);

  source->UnPause();
  f.Step(1);
  Wait(150);
  ASSERT_TRUE(out->Output(musicId, m));
  EXPECT_TRUE(m.playing);
  EXPECT_GT(m.offset, pausedAt + 0.05);
  EXPECT_LT(m.offset, pausedAt + 1.0);  // went on from where it stood, not from the start or beyond

  engine::AudioListener::Volume(0.0f);
  f.Step(1);
  ASSERT_TRUE(out->Output(musicId, m));
  EXPECT_EQ(m.gain, 0.0f);
  // The listener volume is shared across tests, so it goes back to full.
  engine::AudioListener::Volume(1.0f);

  source->Stop();
  f.Step(1);
  EXPECT_EQ(out->ActiveSources(), 0);
  // Once a voice has stopped, its id is unknown to the device and Output reports false.
  EXPECT_FALSE(out->Output(musicId, m));
}

}  // namespace
