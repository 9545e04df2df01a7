// Pause and resume: time scale, pause panel, music, the two channels, "Cancel" and the pause button.
#include "gameplay/ui/pause_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset_library.h"
#include "engine/core/event_channel.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/key.h"
#include "gameplay/ui/music_controller.h"
#include "gameplay/ui/pause_button.h"
#include "tests/support/game_fixture.h"

using testing_support::GameFixture;
using Zephra::PauseController;
using Journal = std::vector<std::string>;

namespace {

// Listens while enabled, as the fuel gauges do.
class PauseListener : public engine::Component {
 public:
  // The journal is borrowed and written on each raise, so it has to outlive the component. The
  // tests declare it before the fixture for that reason.
  explicit PauseListener(Journal* journal) : _journal(journal) {}

 protected:
  // The channels are static members of PauseController and outlive any scene. Each subscription
  // made here therefore needs its counterpart in OnDisable, or the channel would keep calling a
  // destroyed component.
  void OnEnable() override {
    PauseController::OnPauseEvent.Attach<&PauseListener::Paused>(this);
    PauseController::OnUnPauseEvent.Attach<&PauseListener::Resumed>(this);
  }
  void OnDisable() override {
    PauseController::OnPauseEvent.Detach<&PauseListener::Paused>(this);
    PauseController::OnUnPauseEvent.Detach<&PauseListener::Resumed>(this);
  }

 private:
  // Noting the time scale at the moment of the raise lets the journal show the order of steps: the
  // scale is already 0 when a pause is announced, and already 1 when a resume is.
  void Paused() { _journal->push_back("paused at scale " + std::to_string(engine::Time::TimeScale())); }
  void Resumed() { _journal->push_back("resumed at scale " + std::to_string(engine::Time::TimeScale())); }
  Journal* _journal;
};

// The tests fill this by position, as in {true, true, false}. All fields are bool, so a change of
// order would compile and silently alter the cases.
struct Options {
  bool music = true;
  bool listener = true;
  bool controllerEnabled = true;
};

// A level's pause pieces: the panel (hidden), the controller, the pause button, music that plays.
struct PauseWorld {
  // The pieces are created and wired before Start, and the world keeps raw pointers into the
  // scene, so it is of use only while the fixture lives.
  PauseWorld(GameFixture& f, Journal* journal, Options options) : fixture(f) {
    engine::Scene& scene = f.NewScene("PauseLevel");
    if (options.music) {
      engine::AudioClip* clip = engine::AssetLibrary<engine::AudioClip>::Add(
          "pause-test-music", engine::AudioClip::Silent("pause-test-music", 60.0));
      engine::SceneObject* music = scene.CreateObject("Music");
      menuMusic = music->AddComponent<engine::AudioSource>();
      menuMusic->clip = clip;
      menuMusic->loop = true;
      menuMusic->playOnCreate = false;
      // The source does not play on creation; it is this controller that starts the menu music
      // with the level.
      music->AddComponent<Zephra::MusicController>()->menu = menuMusic;
    }
    panel = scene.CreateObject("PausePanel");
    controller = scene.CreateObject("PauseController")->AddComponent<PauseController>();
    controller->pausePanelObject = panel;
    // Set before Start, so a controller meant to be disabled is so from the first frame.
    controller->Enabled(options.controllerEnabled);
    button = scene.CreateObject("PauseButton")->AddComponent<Zephra::PauseButton>();
    if (options.listener) scene.CreateObject("Gauge")->AddComponent<PauseListener>(journal);
    f.Start();
    // The panel is active while the level starts and is hidden only afterwards. The step that
    // follows leaves the state the tests begin from: playing, with the panel hidden.
    panel->SetActive(false);
    f.Step();
  }
  // The player presses and releases Escape, which the desktop mapping reads as "Cancel".
  void Cancel() {
    // Press and release get a frame each, so the next call is seen as a new press and not as a key
    // still held.
    fixture.Runtime().Input().PushKeyDown(engine::Key::Escape);
    fixture.Step();
    fixture.Runtime().Input().PushKeyUp(engine::Key::Escape);
    fixture.Step();
  }
  // Both signs are needed: a stopped clock with the panel hidden does not count as paused here.
  bool Paused() const { return engine::Time::TimeScale() == 0.0f && panel->ActiveSelf(); }

  GameFixture& fixture;
  engine::AudioSource* menuMusic = nullptr;
  engine::SceneObject* panel;
  PauseController* controller;
  Zephra::PauseButton* button;
};

}  // namespace

TEST(PauseController, PausesAndResumesEverythingAndRaisesOnlyChannelsThatHaveSubscribers) {
  struct Case {
    bool music, listener;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << ", listener " << c.listener);
    Journal journal;
    std::vector<std::string> raises;
    // The lambda refers to a local of this loop pass, so it is removed before the pass ends. That
    // happens after the inner block, so a raise while the level is torn down would be caught too.
    engine::ChannelMonitor::SetRaiseListener([&](const char* name) { raises.emplace_back(name); });
    {
      // This block ends before the journal is compared, so the scene and its listener are gone by
      // then.
      GameFixture f;
      PauseWorld w(f, &journal, {c.music, c.listener, true});
      if (c.music) {
        ASSERT_TRUE(w.menuMusic->IsPlaying());
      }
      engine::Time::TimeScale(0.5f);  // a slow motion in progress is not what a resume returns to

      w.controller->Pause();
      EXPECT_TRUE(w.Paused());
      if (c.music) {
        EXPECT_TRUE(w.menuMusic->IsPaused());
      }
      const float gameTime = engine::Time::GameTime();
      f.Step(30);
      EXPECT_EQ(engine::Time::GameTime(), gameTime) << "scaled time stands still";

      w.controller->Unpause();
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
      EXPECT_FALSE(w.panel->ActiveSelf());
      if (c.music) {
        EXPECT_TRUE(w.menuMusic->IsPlaying());
      }
    }
    engine::ChannelMonitor::SetRaiseListener({});
    if (c.listener) {
      EXPECT_EQ(journal, (Journal{"paused at scale 0.000000", "resumed at scale 1.000000"}));
      EXPECT_EQ(raises, (std::vector<std::string>{"OnPauseEvent", "OnUnPauseEvent"}));
    } else {
      EXPECT_TRUE(raises.empty()) << "a channel without subscribers is not raised";
    }
  }
  // The channel is static, so a subscriber left by either level's teardown would still be counted
  // here.
  EXPECT_FALSE(PauseController::OnPauseEvent.HasSubscribers());
}

TEST(PauseController, CancelTogglesOnlyBetweenPlayAndTheShownPausePanel) {
  Journal journal;
  GameFixture f;
  PauseWorld w(f, &journal, {});

  w.Cancel();
  EXPECT_TRUE(w.Paused());
  w.Cancel();
  EXPECT_FALSE(w.panel->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

  // Paused with the panel hidden (the settings menu has cross-faded over it): ignored.
  w.Cancel();
  w.panel->SetActive(false);
  w.Cancel();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_FALSE(w.panel->ActiveSelf());
  // Showing the panel again makes the same key resume the game, so the press before it was ignored
  // because of the hidden panel alone.
  w.panel->SetActive(true);
  w.Cancel();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

  // Playing with the panel shown: ignored too.
  w.panel->SetActive(true);
  w.Cancel();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // Of the six presses two were ignored, which leaves four entries.
  EXPECT_EQ(journal.size(), 4u) << "two pauses and two resumes";
}

TEST(PauseController, DisabledBeforeTheLevelStartsOnlyThePauseButtonPauses) {
  Journal journal;
  GameFixture f;
  PauseWorld w(f, &journal, {true, true, false});

  w.Cancel();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "a disabled controller does not check Cancel";
  // The button's own flag is tested first, so that its later success can be put down to the flag
  // and not to the controller's state.
  w.button->active = false;
  w.button->OnClick();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  w.button->active = true;
  w.button->OnClick();
  EXPECT_TRUE(w.Paused()) << "the pause button works with the controller disabled";
  // A direct call works on a disabled controller as well; being disabled only stops it from
  // checking the key.
  w.controller->Unpause();

  w.controller->Enabled(true);  // what the level start does
  w.Cancel();
  EXPECT_TRUE(w.Paused());
  w.button->OnClick();  // no guard: a second pause raises again
  // The entries are the button's pause, the direct resume, the pause by key, and the button's
  // second pause with no resume in between.
  EXPECT_EQ(journal, (Journal{"paused at scale 0.000000", "resumed at scale 1.000000",
                              "paused at scale 0.000000", "paused at scale 0.000000"}));
}

TEST(PauseButton, DoesNothingWithoutAPauseController) {
  GameFixture f;
  // The scene holds nothing but the button, so the click finds no controller and has to return
  // with time still running.
  auto* button = f.NewScene().CreateObject("PauseButton")->AddComponent<Zephra::PauseButton>();
  f.Start();
  button->OnClick();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}
