// The pause menu's buttons as a scene file binds them: restart, sound off and on, quit, click sounds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/asset_library.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "gameplay/ui/button_sound.h"
#include "gameplay/ui/exit_button.h"
#include "gameplay/ui/pause_controller.h"
#include "gameplay/ui/sound_button.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"

using testing_support::GameFixture;

namespace {

// Loads a small scene from JSON text, presses what its pause menu offers, and reads the effect on
// the scene, the time scale, the listener volume and the quit flag. The restart button and the
// toggle act through the bindings in the text, which name a target by object path and component;
// the sound and exit buttons are called directly. ButtonsLevel loads the text as the only entry of
// the scene list and collects the source path of each sound started. The panel is stored inactive,
// so each test shows it and steps a frame before using what is on it.
const char* const LEVEL = R"({
  "name": "ButtonsLevel",
  "objects": [
    {"name": "SoundFX", "components": [{"type": "AudioSource", "playOnCreate": false}]},
    {"name": "PausePanel", "active": false, "children": [
      {"name": "Restart", "components": [
        {"type": "Button", "onClick": [
          {"target": "/PausePanel/Restart#ButtonSound", "call": "PlaySound", "arg": true},
          {"target": "/PausePanel/Restart#RestartLevelButton", "call": "Restart"}]},
        {"type": "RestartLevelButton"},
        {"type": "ButtonSound", "sound": "clip:buttons-test-click"}]},
      {"name": "Sound", "components": [
        {"type": "Toggle", "onValueChanged": [{"target": "/PausePanel/Sound#ButtonSound", "call": "PlaySound"}]},
        {"type": "ButtonSound", "sound": "clip:buttons-test-click"}]},
      {"name": "Mute", "components": [{"type": "SoundButton"}, {"type": "ExitButton"}]}
    ]},
    {"name": "Pause", "components": [{"type": "PauseController", "pausePanelObject": "/PausePanel"}]},
    {"name": "Elsewhere", "components": [{"type": "ButtonSound", "audioSourceContainerName": "NoSuchObject",
                                          "sound": "clip:buttons-test-click"}]}
  ]
})";

// Keeps a reference to the fixture and uses it again on destruction, so it has to be declared
// after the fixture and go away first.
struct ButtonsLevel {
  explicit ButtonsLevel(GameFixture& f) : fixture(f) {
    // The scene text refers to this clip by name, so it is put in the library before the scene is
    // loaded.
    engine::AssetLibrary<engine::AudioClip>::Add("buttons-test-click",
                                                 engine::AudioClip::Silent("buttons-test-click", 0.2));
    const std::string path = testing_support::ScratchFile("buttons_level", LEVEL);
    f.Engine().SetSceneList({{"ButtonsLevel", path}});
    std::string error;
    EXPECT_TRUE(f.Engine().LoadSceneNow(0, error)) << error;
    // Set once the scene is loaded and before the first step. The lambda holds this object's
    // address, so the object must stay where it was built.
    f.Runtime().Audio().SetPlayListener(
        [this](const engine::PlayRecord& r) { clicks.push_back(r.sourcePath); });
    f.Step();
  }
  // An empty listener replaces the lambda before clicks is destroyed; otherwise a later sound
  // would write to a dead vector.
  ~ButtonsLevel() { fixture.Runtime().Audio().SetPlayListener({}); }
  // Searches the scene that is active at the time of the call, so after a reload it gives the new
  // scene's object. It finds inactive objects too, as with the hidden panel. The path has to
  // exist, since the result is dereferenced directly.
  static engine::SceneObject& Object(const char* path) {
    return *engine::SceneManager::ActiveScene()->FindByPath(path);
  }
  GameFixture& fixture;
  std::vector<std::string> clicks;  // the source of every one-shot started
};

}  // namespace

TEST(RestartLevelButton, ReloadsTheSceneFromItsStartAtTimeScaleOne) {
  GameFixture f;
  ButtonsLevel level(f);
  // Kept for the comparison of addresses after the reload; it is not dereferenced once the restart
  // has run.
  engine::Scene* before = engine::SceneManager::ActiveScene();
  before->FindObjectOfType<Zephra::PauseController>()->Pause();
  ASSERT_TRUE(ButtonsLevel::Object("/PausePanel").ActiveSelf());
  f.Step();  // the panel is on screen for a frame before the player can press anything on it

  // The click runs both bindings in turn, the sound and then the restart. The time scale is back
  // at 1 before another frame runs, while the new scene is looked for only after a step.
  ButtonsLevel::Object("/PausePanel/Restart").GetComponent<engine::Button>()->Click();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(level.clicks, (std::vector<std::string>{"/SoundFX"})) << "a button binds the click with arg true";
  f.Step();
  EXPECT_NE(engine::SceneManager::ActiveScene(), before) << "a new scene";
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ButtonsLevel");
  EXPECT_FALSE(ButtonsLevel::Object("/PausePanel").ActiveSelf()) << "the pause is left behind";
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(ButtonSound, AToggleClicksWhenSwitchedOnOnlyAndAMissingSourceStaysSilent) {
  GameFixture f;
  ButtonsLevel level(f);
  ButtonsLevel::Object("/PausePanel").SetActive(true);
  f.Step();
  auto* toggle = ButtonsLevel::Object("/PausePanel/Sound").GetComponent<engine::Toggle>();
  // On, off, on gives two clicks. This binding has no fixed argument in the scene text, unlike the
  // restart button's, and the switch to off adds no sound.
  toggle->IsOn(true);
  toggle->IsOn(false);
  toggle->IsOn(true);
  EXPECT_EQ(level.clicks.size(), 2u);

  // No frame passes between the two calls and the clip lasts 0.2 s, so the second starts while the
  // first still sounds, and both count.
  ButtonsLevel::Object("/PausePanel/Sound").GetComponent<ButtonSound>()->PlaySound();
  ButtonsLevel::Object("/PausePanel/Sound").GetComponent<ButtonSound>()->PlaySound();
  EXPECT_EQ(level.clicks.size(), 4u) << "clicks overlap";

  // This component names a source container the scene does not have, so the call must return
  // without starting a sound.
  ButtonsLevel::Object("/Elsewhere").GetComponent<ButtonSound>()->PlaySound();
  EXPECT_EQ(level.clicks.size(), 4u);
}

TEST(SoundButton, TurnsTheListenerOffAndOnAndExitQuits) {
  GameFixture f;
  ButtonsLevel level(f);
  ButtonsLevel::Object("/PausePanel").SetActive(true);
  f.Step();
  engine::SceneObject& mute = ButtonsLevel::Object("/PausePanel/Mute");
  mute.GetComponent<Zephra::SoundButton>()->TurnOff();
  EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
  f.Step();
  mute.GetComponent<Zephra::SoundButton>()->TurnOn();
  // The volume is read through a static call, not from the scene, so ending on 1 also leaves the
  // sound on for later tests.
  EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);

  EXPECT_FALSE(engine::Application::QuitRequested());
  mute.GetComponent<ExitButton>()->Activate();
  EXPECT_TRUE(engine::Application::QuitRequested());
  // The quit request is static state as well and would still be set for the next test in this
  // process.
  engine::Application::ResetQuit();
}
