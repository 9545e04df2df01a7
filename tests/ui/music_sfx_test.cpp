// Music and sound effects through the real channel owners: the menu fade in real time, the gameplay
// start in scaled time, the revive's fade and restart, pause, and the three event sounds.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/play_record.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "gameplay/events/tags.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/failure/default_ads_provider.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/music_controller.h"
#include "gameplay/ui/sfx_controller.h"
#include "tests/support/game_fixture.h"

using engine::AudioClip;
using engine::AudioSource;
using Zephra::MusicController;

namespace {

// Builds a level with the real music and effects controllers on a null audio device, raises the
// events they follow, and reads back volumes, play states and play records. Build has to come
// first in each test: it wires the scene, starts it, steps one frame and clears the records, so
// what is recorded later comes from the test's own events. The play publisher, the take-off and
// the revive offer are the inputs; the two music sources and the effects source show the results.
// Loops that change the time scale set it back to 1 before they build the next level.
constexpr float MENU_VOLUME = 0.8f;
// Differs from the menu volume, and both are below 1, so a fade that starts from full volume or
// restores the other source's volume shows up.
constexpr float GAMEPLAY_VOLUME = 0.6f;

// 1 - smooth step, the shape both music fades follow.
float Progress(float t) {
  // Outside 0 to 1 the cubic leaves its range: without the clamp, t = 2 would give 1 - (12 - 16) =
  // 5 instead of 0.
  const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  // For t = 0.5 this is 1 - (0.75 - 0.25) = 0.5; for t = 0.47 it is about 0.545, or about 0.436 at
  // the menu volume.
  return 1.0f - (3.0f * c * c - 2.0f * c * c * c);
}

// The caller owns the clip, while sources and controllers get raw pointers to it. At a rate of
// 100, a track of 600 s needs 60,000 samples.
std::unique_ptr<AudioClip> Clip(const std::string& name, double seconds) {
  return AudioClip::Silent(name, seconds, 1, 100);  // a low rate keeps long tracks small
}

// The defaults give a complete level, and a test names only what it takes away. Designated
// initialisers have to follow the order of these fields.
struct Options {
  bool changeMusicOnTakeOff = true;
  bool controllerEnabled = true;
  bool bypassAds = true;  // false: the silent provider, so a request is never granted by itself
  bool withSfxSource = true;
  bool withLowFuelSound = true;
};

class MusicSfxTest : public ::testing::Test {
 protected:
  void Build(const Options& o = {}) {
    engine::Scene& scene = f.NewScene("Level1");
    engine::SceneObject* musicObject = scene.CreateObject("Music");
    music = musicObject->AddComponent<MusicController>();
    music->changeMusicOnTakeOff = o.changeMusicOnTakeOff;
    // Set before the scene starts, because the disabled case depends on the controller missing its
    // start-up work.
    music->Enabled(o.controllerEnabled);
    menu = Source(scene, "MenuMusic", menuClip.get(), MENU_VOLUME);
    gameplay = Source(scene, "GameplayMusic", gameClip.get(), GAMEPLAY_VOLUME);
    music->menu = menu;
    music->gameplay = gameplay;

    publisher = scene.CreateObject("MainMenu")->AddComponent<Zephra::UIEventsPublisher>();
    platform = scene.CreateObject("Platform");
    platform->Tag(Zephra::Tags::TakeOffPlatform);
    engine::SceneObject* aeroplane = scene.CreateObject("Aeroplane");
    aeroplane->Tag(Zephra::Tags::Player);
    takeOff = aeroplane->AddComponent<Zephra::TakeOffPublisher>();
    fuel = aeroplane->AddComponent<Zephra::FuelController>();
    fuel->consumptionRate = 10.0f;  // a ten-second tank

    engine::SceneObject* reviveObject = scene.CreateObject("Revive");
    offer = reviveObject->AddComponent<Zephra::RevivePermissionProvider>();
    offer->bypassAdsProvider = o.bypassAds;
    if (!o.bypassAds) offer->adsProvider = reviveObject->AddComponent<Zephra::DefaultAdsProvider>();

    engine::SceneObject* soundFx = scene.CreateObject("SoundFX");
    sfx = soundFx->AddComponent<Zephra::SfxController>();
    // The source carries no clip of its own; the effects reach it as one-shots with their own
    // clips.
    if (o.withSfxSource) sfx->audioSource = Source(scene, "SfxSource", nullptr, 1.0f);
    if (o.withLowFuelSound) sfx->lowFuelSound = lowClip.get();
    sfx->levelFailSound = failClip.get();
    sfx->userRevivedSound = revivedClip.get();

    f.Start();
    f.Step(1, DT);
    // The menu music starts during the start-up above, so its record is dropped here.
    Device().ClearRecords();
  }
  // Looping and not playing on creation mean that a source starts only when told to and does not
  // run out by itself, so IsPlaying reflects what the controllers did.
  AudioSource* Source(engine::Scene& scene, const std::string& name, AudioClip* clip, float volume) {
    auto* source = scene.CreateObject(name)->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->playOnCreate = false;
    source->Volume(volume);
    return source;
  }
  // Sends the end of a contact with the platform straight to the publisher, so take-off happens
  // inside the call and no physics has to move the aeroplane.
  void TakeOff() {
    engine::Collision leave;
    leave.other = platform;
    engine::Lifecycle::SendCollisionEnd(*takeOff, leave);
  }
  void Run(double seconds) { f.RunFor(seconds, DT); }
  engine::NullAudioDevice& Device() {
    // A cast to a reference throws if the runtime uses another kind of device, so a wrong set-up
    // fails at once.
    return dynamic_cast<engine::NullAudioDevice&>(f.Runtime().Audio().Device());
  }
  // The clips started on one source since the scene was built, in order.
  std::vector<std::string> PlayedOn(const std::string& path, bool oneShots) {
    std::vector<std::string> clips;
    for (const engine::PlayRecord& r : Device().Records()) {
      // The one-shot flag keeps effects apart from music that was started as a source's own clip.
      if (r.sourcePath == path && r.oneShot == oneShots) clips.push_back(r.clip);
    }
    return clips;
  }

  static constexpr double DT = 0.05;

  // The clips are declared before the fixture and so are destroyed after it; the scene's sources
  // hold raw pointers to them until then.
  std::unique_ptr<AudioClip> menuClip = Clip("menu-theme", 600.0);
  std::unique_ptr<AudioClip> gameClip = Clip("flight-theme", 600.0);
  std::unique_ptr<AudioClip> lowClip = Clip("fuel-low", 0.5);
  std::unique_ptr<AudioClip> failClip = Clip("level-fail", 0.5);
  std::unique_ptr<AudioClip> revivedClip = Clip("revived", 0.5);
  testing_support::GameFixture f;
  // These pointers refer to the scene of the latest Build and are replaced by the next one.
  MusicController* music = nullptr;
  AudioSource* menu = nullptr;
  AudioSource* gameplay = nullptr;
  Zephra::UIEventsPublisher* publisher = nullptr;
  engine::SceneObject* platform = nullptr;
  Zephra::TakeOffPublisher* takeOff = nullptr;
  Zephra::FuelController* fuel = nullptr;
  Zephra::RevivePermissionProvider* offer = nullptr;
  Zephra::SfxController* sfx = nullptr;
};

}  // namespace

TEST_F(MusicSfxTest, MenuMusicFadesOutOverAboutNineSecondsOfRealTimeAfterPlayEvenWhilePaused) {
  // The same figures must hold at scale 1 and scale 0, which shows that the fade counts real time.
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    Build();
    ASSERT_TRUE(menu->IsPlaying()) << "the menu music plays from scene start";
    engine::Time::TimeScale(scale);
    publisher->PublishPlay();
    EXPECT_FLOAT_EQ(menu->Volume(), MENU_VOLUME) << "the first step runs inside the call";
    Run(4.7);
    // Progress 0.47 after 4.7 s means a curve laid out over 10 s. At 9.2 s about 0.018 of the
    // volume is left and the music still plays; by 9.7 s it has stopped, short of the curve's end.
    EXPECT_NEAR(menu->Volume(), MENU_VOLUME * Progress(0.47f), 1e-3f);
    Run(9.2 - 4.7);
    EXPECT_TRUE(menu->IsPlaying());
    Run(0.5);
    EXPECT_FALSE(menu->IsPlaying());
    EXPECT_FLOAT_EQ(menu->Volume(), MENU_VOLUME) << "the volume is restored for the next play";
    engine::Time::TimeScale(1.0f);
  }
}

TEST_F(MusicSfxTest, GameplayMusicStartsHalfAScaledSecondAfterTakeOffAndPausesWithThePauseScreen) {
  struct Case {
    const char* name;
    float scale;
    double pauseFor;     // real seconds at time scale 0, right after take-off
    double startsAfter;  // real seconds from take-off
  };
  // The wait is 0.5 s of scaled time: at half speed it takes 0.5 / 0.5 = 1 s of real time, and a
  // pause of 1 s in front of it gives 1.5 s.
  const Case cases[] = {
      {"normal time", 1.0f, 0.0, 0.5},
      {"half speed", 0.5f, 0.0, 1.0},
      {"paused for a second", 1.0f, 1.0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    engine::Time::TimeScale(c.scale);
    TakeOff();
    double waited = 0.0;
    if (c.pauseFor > 0.0) {
      engine::Time::TimeScale(0.0f);
      Run(c.pauseFor);
      engine::Time::TimeScale(c.scale);
      waited = c.pauseFor;
    }
    // Stops 0.1 s, or two frames, before the expected start. In the paused case that is 1.5 - 1.0
    // - 0.1 = 0.4 s.
    Run(c.startsAfter - waited - 0.1);
    EXPECT_FALSE(gameplay->IsPlaying());
    TakeOff();  // a second take-off inside the wait: its own delayed start finds the music playing
    Run(0.2);
    EXPECT_TRUE(gameplay->IsPlaying());
    // Long enough for the second take-off's own wait to end, even at half speed, so a restart
    // would show as a second record.
    Run(1.0);
    EXPECT_EQ(PlayedOn("/GameplayMusic", false), std::vector<std::string>{"flight-theme"});
    engine::Time::TimeScale(1.0f);
  }
  // Goes on with the last case's level. Play was never published there, so the menu music is still
  // running beside the gameplay music.
  music->Pause();
  EXPECT_FALSE(menu->IsPlaying());
  EXPECT_FALSE(gameplay->IsPlaying());
  EXPECT_TRUE(gameplay->IsPaused());
  music->UnPause();
  EXPECT_TRUE(menu->IsPlaying());
  EXPECT_TRUE(gameplay->IsPlaying());
}

TEST_F(MusicSfxTest, ABypassedReviveCutsTheGameplayFadeAtOnce) {
  Build();
  TakeOff();
  Run(1.0);
  ASSERT_TRUE(gameplay->IsPlaying());
  engine::Time::TimeScale(0.0f);  // the fail menu has stood the game still
  offer->RequestRevive();
  f.Step(1, DT);  // granted at the end of this frame, after one step of the fade
  EXPECT_TRUE(gameplay->IsPlaying());
  const float cut = gameplay->Volume();
  // One step of 0.05 s in the 2 s fade is t = 0.025, which leaves about 0.998 of the volume.
  EXPECT_GT(cut, 0.99f * GAMEPLAY_VOLUME);
  // Longer than the whole fade, so a fade still running would have changed the volume and paused
  // the source by now.
  Run(3.0);
  EXPECT_EQ(gameplay->Volume(), cut) << "the fade was cut off where it was, not restored";
  EXPECT_TRUE(gameplay->IsPlaying());
}

TEST_F(MusicSfxTest, AReviveAfterTheGameplayFadeEndedStartsTheMusicAgain) {
  Build({.bypassAds = false});
  TakeOff();
  Run(1.0);
  engine::Time::TimeScale(0.0f);
  offer->RequestRevive();  // the silent provider never grants: the fade runs to its end
  Run(1.0);
  EXPECT_NEAR(gameplay->Volume(), GAMEPLAY_VOLUME * Progress(0.5f), 1e-3f);
  // This makes 2.1 s in all, just past the end of the fade.
  Run(1.1);
  EXPECT_FALSE(gameplay->IsPlaying());
  EXPECT_TRUE(gameplay->IsPaused()) << "paused, not stopped";
  EXPECT_FLOAT_EQ(gameplay->Volume(), GAMEPLAY_VOLUME);
  offer->GrantRevive();
  EXPECT_TRUE(gameplay->IsPlaying());
  // The grant shows as a second play of the clip, after the one from take-off.
  EXPECT_EQ(PlayedOn("/GameplayMusic", false), (std::vector<std::string>{"flight-theme", "flight-theme"}));
}

TEST_F(MusicSfxTest, OptionsThatKeepTheMenuMusicAsItIs) {
  // Not following play and take-off: the menu music plays on and take-off starts nothing.
  Build({.changeMusicOnTakeOff = false});
  publisher->PublishPlay();
  TakeOff();
  // Outlasts both the menu fade and the wait after take-off, so either would have shown.
  Run(12.0);
  EXPECT_TRUE(menu->IsPlaying());
  EXPECT_FLOAT_EQ(menu->Volume(), MENU_VOLUME);
  EXPECT_FALSE(gameplay->IsPlaying());

  // Disabled at creation: nothing plays and nothing was recorded, so a later fade ends at volume 0.
  Build({.controllerEnabled = false});
  EXPECT_FALSE(menu->IsPlaying());
  music->Enabled(true);
  publisher->PublishPlay();
  // Build set this source to 0.8; the fade's first step inside the publish call has already
  // replaced that with 0.
  EXPECT_FLOAT_EQ(menu->Volume(), 0.0f);
  Run(12.0);
  EXPECT_FLOAT_EQ(menu->Volume(), 0.0f);
}

TEST_F(MusicSfxTest, EventSoundsAreLayeredOnTheEffectsSource) {
  struct Case {
    const char* name;
    Options options;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"every clip", {}, {"fuel-low", "level-fail", "revived"}},
      {"no low-fuel clip", {.withLowFuelSound = false}, {"level-fail", "revived"}},
      {"no source", {.withSfxSource = false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.options);
    EXPECT_EQ(sfx->Enabled(), c.options.withSfxSource) << "without a source it switches itself off";
    TakeOff();
    // The expected lists follow the order of events: low fuel, then the empty tank's failure, then
    // the revive.
    Run(11.0);  // low after 7.5 s, empty after 10 s
    offer->RequestRevive();
    // With the provider bypassed, the revive is granted at the end of the next frame, so its sound
    // needs this step.
    f.Step(1, DT);
    EXPECT_EQ(PlayedOn("/SfxSource", true), c.heard);
  }
}
