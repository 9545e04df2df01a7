// Audio sources on the null device: layering, pause, listener gain and pause, clip ends, disabling,
// play records and scene files.
#include "engine/audio/audio_source.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_registration.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Plays sources on the silent device and watches them from two sides. The system's own voice list
// changes as soon as a source plays or stops, while Heard reads the device's copy, which is
// current only after a Step. Positions move with stepped frames, so clip lengths translate into
// exact frame counts. Listener volume, pause and mute are shared by all tests, and the fixture's
// destructor puts them back. The last test builds its own engine and loads its sources from scene
// text.
constexpr float TOLERANCE = 1e-4f;
// A frame time that sums exactly in binary, so clip ends land on the frame they are due.
constexpr double DT = 1.0 / 64.0;
// Rounds to the nearest frame: 0.3 s gives 19.7 after the added half and is cut to 19 frames.
constexpr int Frames(double seconds) { return static_cast<int>(seconds * 64.0 + 0.5); }

class AudioSourceTest : public ::testing::Test {
 protected:
  // Registers the clips under fixed names and keeps the returned pointers. The music at 10 s
  // outlasts the steps of these tests, while the click ends after 16 frames and the short clip
  // after 32.
  AudioSourceTest() {
    f.Engine().AddSystem(&audio);
    music = AssetLibrary<AudioClip>::Add("test-music", AudioClip::Silent("test-music", 10.0));
    click = AssetLibrary<AudioClip>::Add("test-click", AudioClip::Silent("test-click", 0.25));
    shortClip = AssetLibrary<AudioClip>::Add("test-short", AudioClip::Silent("test-short", 0.5));
  }
  ~AudioSourceTest() override {
    AudioListener::Volume(1.0f);
    AudioListener::Pause(false);
    AudioListener::Muted(false);
  }

  // A live source on "/Radio" with the given clip; playOnCreate off unless asked.
  AudioSource& MakeSource(AudioClip* clip, bool playOnCreate = false) {
    auto& scene = f.NewScene();
    SceneObject* radio = scene.CreateObject("Radio");
    auto* source = radio->AddComponent<AudioSource>();
    // Both fields are set before Start, because that is when the source is created in the running
    // scene and playOnCreate is read.
    source->clip = clip;
    source->playOnCreate = playOnCreate;
    f.Start();
    return *source;
  }
  // The cast is unchecked: it relies on an AudioSystem built without arguments using the null
  // device.
  NullAudioDevice& Device() { return static_cast<NullAudioDevice&>(audio.Device()); }
  // The device's copy of the voice playing `clip`, as of the last frame's mix.
  const AudioVoice* Heard(const AudioClip* clip) {
    // Takes the first voice with this clip, so it cannot tell a source's own voice from a one-shot
    // of the same clip.
    for (const AudioVoice& v : Device().Voices()) {
      if (v.clip.Get() == clip) return &v;
    }
    return nullptr;
  }

  AudioSystem audio;  // before the fixture: the scene's teardown still stops its voices here
  testing_support::EngineFixture f;
  AudioClip* music = nullptr;
  AudioClip* click = nullptr;
  AudioClip* shortClip = nullptr;
};

TEST_F(AudioSourceTest, OneShotsLayerOverTheOwnClipWhichKeepsPlaying) {
  AudioSource& source = MakeSource(music);
  std::vector<PlayRecord> heard;
  audio.SetPlayListener([&](const PlayRecord& r) { heard.push_back(r); });
  source.Play();
  f.Step(30, DT);
  source.PlayOneShot(click, 0.5f);
  source.PlayOneShot(click);
  f.Step(1, DT);
  EXPECT_EQ(audio.Voices().size(), 3u);
  EXPECT_TRUE(source.IsPlaying());
  // 30 frames before the one-shots and one after them make 31/64 s.
  EXPECT_NEAR(source.Time(), 31.0f / 64.0f, TOLERANCE) << "the one-shots did not restart the music";

  // 19 more frames bring the clicks to 20, past their 16, while the music runs on.
  f.Step(Frames(0.3), DT);
  EXPECT_EQ(audio.Voices().size(), 1u) << "one-shots end at their own end";
  EXPECT_TRUE(source.IsPlaying());

  // A one-shot alone is not the source playing.
  source.Stop();
  source.PlayOneShot(click);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio.Voices().size(), 1u);

  // One record for each start: the music, two clicks, and the click after Stop. Stopping adds no
  // record.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].clip, "test-music");
  EXPECT_FALSE(heard[0].oneShot);
  EXPECT_EQ(heard[1].clip, "test-click");
  EXPECT_TRUE(heard[1].oneShot);
  EXPECT_EQ(heard[1].sourcePath, "/Radio");
  // The one-shots were started after 30 frames and before the 31st, so their time stamp is 30/64 =
  // 0.46875 s.
  EXPECT_NEAR(heard[1].realTime, 30.0 / 64.0, 1e-9);
  ASSERT_EQ(Device().Records().size(), 4u) << "the null device keeps the same records";
  EXPECT_EQ(Device().Records()[3].sourcePath, "/Radio");
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndRealTimeDrivesIt) {
  AudioSource& source = MakeSource(music);
  source.Play();
  // Playing the same long clip as a one-shot gives a second voice, at index 1, whose position can
  // be compared with the source's own.
  source.PlayOneShot(music);
  f.Step(Frames(1.0), DT);
  EXPECT_NEAR(source.Time(), 1.0f, TOLERANCE);

  source.Pause();
  EXPECT_FALSE(source.IsPlaying()) << "a paused source is not playing";
  EXPECT_TRUE(source.IsPaused());
  f.Step(Frames(1.0), DT);
  EXPECT_NEAR(source.Time(), 1.0f, TOLERANCE);
  EXPECT_NEAR(audio.Voices()[1].time, 1.0, TOLERANCE) << "its one-shots are held too";

  // Sound runs on while the game stands still.
  Time::TimeScale(0.0f);
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  f.Step(Frames(0.5), DT);
  // The half second counts in full at time scale 0: 1.0 + 0.5 = 1.5.
  EXPECT_NEAR(source.Time(), 1.5f, TOLERANCE);
  EXPECT_NEAR(audio.Voices()[1].time, 1.5, TOLERANCE);

  source.Play();
  EXPECT_NEAR(source.Time(), 0.0f, TOLERANCE) << "Play starts the clip again from its beginning";
  // Play replaced the source's own voice and left the one-shot alone, so there are still two and
  // not three.
  EXPECT_EQ(audio.Voices().size(), 2u);
}

TEST_F(AudioSourceTest, ListenerVolumeScalesMuteSilencesAndPauseHoldsEverything) {
  AudioSource& source = MakeSource(music);
  source.Volume(0.5f);
  AudioListener::Volume(0.5f);
  source.Play();
  source.PlayOneShot(click, 0.5f);
  f.Step(1, DT);
  ASSERT_TRUE(Heard(music) && Heard(click));
  // The gain is the product of the volumes: 0.5 for the source times 0.5 for the listener. The
  // click is scaled by its own 0.5 as well, which gives 0.125.
  EXPECT_FLOAT_EQ(Heard(music)->gain, 0.25f);
  EXPECT_FLOAT_EQ(Heard(click)->gain, 0.125f);
  AudioListener::Muted(true);  // the device's silence: every gain 0, the volume kept
  f.Step(1, DT);
  EXPECT_EQ(Heard(music)->gain, 0.0f);
  EXPECT_EQ(AudioListener::Volume(), 0.5f);
  AudioListener::Muted(false);
  f.Step(1, DT);
  EXPECT_FLOAT_EQ(Heard(music)->gain, 0.25f);

  // Both setters clamp to the range 0 to 1: 3 becomes 1 here and -1 becomes 0 below.
  AudioListener::Volume(3.0f);
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  source.Volume(-1.0f);
  EXPECT_EQ(source.Volume(), 0.0f);
  // With source and listener both at full volume again, a gain of 0 can come only from mute.
  source.Volume(1.0f);
  source.mute = true;
  f.Step(1, DT);
  EXPECT_EQ(Heard(music)->gain, 0.0f);
  source.mute = false;

  // Earlier steps have already moved the music on, so the hold and the later resume are measured
  // from this point.
  const float before = source.Time();
  AudioListener::Pause(true);
  f.Step(Frames(0.5), DT);
  EXPECT_NEAR(source.Time(), before, TOLERANCE);
  EXPECT_TRUE(source.IsPlaying()) << "the listener holds the output; the source still plays";
  EXPECT_TRUE(Heard(music)->held);
  AudioListener::Pause(false);
  f.Step(Frames(0.5), DT);
  EXPECT_NEAR(source.Time(), before + 0.5f, TOLERANCE);
  EXPECT_FALSE(Heard(music)->held);
}

TEST_F(AudioSourceTest, NonLoopingClipsEndAndLoopingOnesWrap) {
  AudioSource& source = MakeSource(shortClip);
  source.Play();
  // 31 of the clip's 32 frames, so it is still playing.
  f.Step(Frames(0.5) - 1, DT);
  EXPECT_TRUE(source.IsPlaying());
  f.Step(1, DT);  // exactly at its length
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);
  EXPECT_TRUE(audio.Voices().empty());

  source.loop = true;
  source.Play();
  source.PlayOneShot(shortClip);
  // 1.25 s wrap twice through the 0.5 s clip and leave 0.25 s. The one-shot of the same clip ended
  // after its first pass.
  f.Step(Frames(1.25), DT);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.25f, TOLERANCE);
  EXPECT_EQ(audio.Voices().size(), 1u) << "a one-shot never loops";

  source.clip = music;
  f.Step(1, DT);
  EXPECT_FALSE(source.IsPlaying()) << "another clip ends the one that played";
}

TEST_F(AudioSourceTest, DisabledSourcesStopAndRefuseToPlay) {
  AudioSource& source = MakeSource(music, true);
  EXPECT_TRUE(source.IsPlaying()) << "played on creation";
  source.PlayOneShot(click);

  source.Enabled(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(audio.Voices().empty()) << "one-shots stop with it";

  LogCapture log;
  source.Play();
  source.PlayOneShot(click);
  // One warning for each refused call.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(audio.Voices().empty());

  source.Enabled(true);
  EXPECT_FALSE(source.IsPlaying()) << "play on creation happens once, not on every enable";
  source.Play();
  // Deactivating the owning object silences the source just as disabling the component did.
  source.Owner().SetActive(false);
  EXPECT_TRUE(audio.Voices().empty());
  // The start on creation, the first click and the Play after enabling; the refused calls left no
  // record.
  EXPECT_EQ(Device().Records().size(), 3u);
}

TEST(AudioSceneFile, ClipsResolveByNameAndPlayOnCreateStartsThemOnce) {
  // The component type has to be registered, and the clip below added to the library, before the
  // scene text that names them is loaded.
  RegisterAudioComponents();
  AssetLibrary<AudioClip>::Add("scene-theme", AudioClip::Silent("scene-theme", 2.0));
  AudioSystem audio;
  testing_support::EngineFixture f;
  f.Engine().AddSystem(&audio);
  std::string error;
  auto scene = SceneLoader::LoadText(R"({"name": "Sound", "objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "clip:scene-theme", "volume": 2, "loop": true}]},
      {"name": "Sfx", "components": [{"type": "AudioSource", "playOnCreate": false}]}]})",
                                     "sound.json", error);
  ASSERT_NE(scene, nullptr) << error;
  auto* music = scene->FindByPath("/Music")->GetComponent<AudioSource>();
  // Another component's creation step may start a source the scene has not reached yet.
  music->Play();
  // Moving the pointer hands over the scene without moving its objects, so music stays valid.
  f.Engine().SetScene(std::move(scene));
  f.Step(1, DT);

  const auto& records = static_cast<NullAudioDevice&>(audio.Device()).Records();
  // A single record also shows that the Sfx source, with playOnCreate off, did not start.
  ASSERT_EQ(records.size(), 1u) << "no second start from play on creation";
  EXPECT_EQ(records[0].clip, "scene-theme");
  EXPECT_EQ(records[0].sourcePath, "/Music");
  EXPECT_EQ(music->Volume(), 1.0f) << "clamped on write";
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->clip->AssetRef(), "clip:scene-theme");
  EXPECT_FALSE(f.Active().FindByPath("/Sfx")->GetComponent<AudioSource>()->IsPlaying());
  // The library is shared by the whole process, so the clip is taken out again when the test is
  // done.
  AssetLibrary<AudioClip>::Remove("scene-theme");
}

}  // namespace
}  // namespace engine
