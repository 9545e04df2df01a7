// Take-off detection and delayed activation, on real physics: an aeroplane body on tagged static boxes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/events/tags.h"
#include "gameplay/level/activate_on_take_off.h"
#include "gameplay/level/take_off_publisher.h"
#include "tests/support/game_fixture.h"

using engine::Time;
using engine::Vector3;
using testing_support::GameFixture;
using Zephra::ActivateOnTakeOff;
using Zephra::TakeOffPublisher;

namespace {

// Hears the take-off event for as long as it lives, and notes the game time of each raise.
class TakeOffListener {
 public:
  ~TakeOffListener() { Stop(); }
  void Listen() {
    if (!_attached) TakeOffPublisher::OnTakeOffEvent.Attach<&TakeOffListener::Heard>(this);
    _attached = true;
  }
  void Stop() {
    if (_attached) TakeOffPublisher::OnTakeOffEvent.Detach<&TakeOffListener::Heard>(this);
    _attached = false;
  }
  std::vector<float> raises;

 private:
  void Heard() { raises.push_back(Time::GameTime()); }
  bool _attached = false;
};

// The game time of the aeroplane's first contact: the touch-down the publisher registers at the start.
class FirstContact : public engine::Component {
 public:
  const char* TypeName() const override { return "FirstContact"; }
  float time = -1.0f;

 protected:
  void OnCollisionBegin(const engine::Collision&) override {
    if (time < 0.0f) time = Time::GameTime();
  }
};

constexpr Vector3 ON_PLATFORM{0.0f, 1.0f, 0.0f};       // a unit box resting on the platform's top at y 0.5
constexpr Vector3 ON_SPARE{100.0f, 1.0f, 0.0f};        // the same on the spare platform
constexpr Vector3 OFF_PLATFORMS{-100.0f, 1.0f, 0.0f};  // over nothing: the aeroplane falls freely

// A platform whose tag each case chooses, a spare one that is always a take-off platform, and the
// aeroplane resting on the first. Leaving and landing move the aeroplane like any code that places it.
struct Airfield {
  Airfield(GameFixture& f, const std::string& platformTag) {
    engine::Scene& scene = f.NewScene("Airfield");
    building = &scene;
    AddPlatform(scene, "Platform", platformTag, Vector3{0.0f});
    AddPlatform(scene, "Spare", Zephra::Tags::TakeOffPlatform, Vector3{100.0f, 0.0f, 0.0f});
    aeroplane = scene.CreateObject("Aeroplane");
    aeroplane->Tag(Zephra::Tags::Player);
    aeroplane->GetTransform().Position(ON_PLATFORM);
    body = aeroplane->AddComponent<engine::RigidBody>();
    body->neverSleep = true;
    aeroplane->AddComponent<engine::BoxCollider>();
    aeroplane->AddComponent<TakeOffPublisher>();
    firstContact = aeroplane->AddComponent<FirstContact>();
  }

  static void AddPlatform(engine::Scene& scene, const char* name, const std::string& tag, Vector3 at) {
    engine::SceneObject* platform = scene.CreateObject(name);
    platform->Tag(tag);
    platform->GetTransform().Position(at);
    platform->AddComponent<engine::BoxCollider>()->Size(Vector3{10.0f, 1.0f, 10.0f});
  }

  void PlaceAt(const Vector3& position) {
    aeroplane->GetTransform().Position(position);
    body->Velocity(Vector3{0.0f});
    body->AngularVelocity(Vector3{0.0f});
  }

  // Steps until the touch-down at the start has happened; returns its game time.
  float WaitForTouchDown(GameFixture& f) {
    for (int i = 0; i < 30 && firstContact->time < 0.0f; ++i) f.Step();
    EXPECT_GE(firstContact->time, 0.0f) << "the aeroplane never touched its platform";
    return firstContact->time;
  }

  static void StepUntil(GameFixture& f, float gameTime) {
    while (Time::GameTime() < gameTime) f.Step();
  }

  engine::Scene* building = nullptr;  // the scene until Start
  engine::SceneObject* aeroplane = nullptr;
  engine::RigidBody* body = nullptr;
  FirstContact* firstContact = nullptr;
};

enum class Move { Leave, LandOnPlatform, LandOnSpare };

struct Action {
  float at;  // seconds after the first touch-down
  Move move;
};

}  // namespace

TEST(TakeOffPublisher, TakeOffTimings) {
  struct Case {
    const char* name;
    std::string platformTag;
    float listenFrom;  // seconds after the first touch-down at which a subscriber attaches
    std::vector<Action> actions;
    std::vector<float> raisedAt;  // expected raises, at the moments of leaving
  };
  const std::string tagged = Zephra::Tags::TakeOffPlatform;
  const Case cases[] = {
      {"leaving 0.5 s after the touch-down raises nothing", tagged, 0.0f, {{0.5f, Move::Leave}}, {}},
      {"leaving 1.5 s after the touch-down raises once", tagged, 0.0f, {{1.5f, Move::Leave}}, {1.5f}},
      {"a bounce 3 s after the take-off, inside the 10 s window, raises again",
       tagged,
       0.0f,
       {{1.5f, Move::Leave}, {4.5f, Move::LandOnPlatform}, {5.0f, Move::Leave}},
       {1.5f, 5.0f}},
      {"a landing 30 s after the first touch-down is registered; leaving 2 s later raises",
       tagged,
       0.0f,
       {{1.5f, Move::Leave}, {30.0f, Move::LandOnPlatform}, {32.0f, Move::Leave}},
       {1.5f, 32.0f}},
      {"a landing 30 s after the first touch-down is registered; leaving 0.5 s later raises nothing",
       tagged,
       0.0f,
       {{1.5f, Move::Leave}, {30.0f, Move::LandOnPlatform}, {30.5f, Move::Leave}},
       {1.5f}},
      {"the window counts from the registered touch-down, not from the take-off",
       tagged,
       0.0f,
       {{1.5f, Move::Leave}, {11.0f, Move::LandOnPlatform}, {11.5f, Move::Leave}},
       {1.5f}},
      // If the first contact had registered, the spare platform's touch-down at 5 s would fall in
      // its window and leaving 0.5 s later would raise.
      {"an untagged object neither raises nor registers a touch-down",
       "Untagged",
       0.0f,
       {{1.5f, Move::Leave}, {5.0f, Move::LandOnSpare}, {5.5f, Move::Leave}},
       {}},
      {"a lower-case \"takeoffplatform\" is not a platform",
       "takeoffplatform",
       0.0f,
       {{1.5f, Move::Leave}, {5.0f, Move::LandOnSpare}, {5.5f, Move::Leave}},
       {}},
      {"an object tagged \"player\" is not a platform",
       "player",
       0.0f,
       {{1.5f, Move::Leave}, {5.0f, Move::LandOnSpare}, {5.5f, Move::Leave}},
       {}},
      {"a take-off without subscribers raises nothing and leaves the touch-down as it was",
       tagged,
       3.0f,
       {{1.5f, Move::Leave}, {4.5f, Move::LandOnPlatform}, {5.0f, Move::Leave}},
       {5.0f}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(TakeOffPublisher::OnTakeOffEvent.HasSubscribers())
        << "a handler of an earlier test is still attached";
    TakeOffListener listener;
    GameFixture f;
    Airfield field(f, c.platformTag);
    f.Start();
    const float touchDown = field.WaitForTouchDown(f);

    bool listening = false;
    for (const Action& action : c.actions) {
      if (!listening && c.listenFrom <= action.at) {
        Airfield::StepUntil(f, touchDown + c.listenFrom);
        listener.Listen();
        listening = true;
      }
      Airfield::StepUntil(f, touchDown + action.at);
      switch (action.move) {
        case Move::Leave:
          field.PlaceAt(OFF_PLATFORMS);
          break;
        case Move::LandOnPlatform:
          field.PlaceAt(ON_PLATFORM);
          break;
        case Move::LandOnSpare:
          field.PlaceAt(ON_SPARE);
          break;
      }
    }
    f.RunFor(1.0);
    listener.Stop();

    ASSERT_EQ(listener.raises.size(), c.raisedAt.size());
    for (std::size_t i = 0; i < c.raisedAt.size(); ++i) {
      // The contact ends in the first physics step after the aeroplane was moved away.
      EXPECT_NEAR(listener.raises[i] - touchDown, c.raisedAt[i] + 0.03f, 0.05f) << "raise " << i;
    }
  }
}

TEST(ActivateOnTakeOff, ActivatesTheListedObjectsAfterTheDelayInScaledTime) {
  engine::LogCapture log;
  TakeOffListener listener;
  GameFixture f;
  Airfield field(f, Zephra::Tags::TakeOffPlatform);
  engine::Scene& scene = *field.building;
  auto hidden = [&scene](const char* name) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetActive(false);
    return o;
  };
  engine::SceneObject* first = hidden("First");
  engine::SceneObject* second = hidden("Second");
  engine::SceneObject* gone = hidden("Gone");
  engine::SceneObject* notHeard = hidden("NotHeard");

  auto* delayed = scene.CreateObject("Delayed")->AddComponent<ActivateOnTakeOff>();
  delayed->delay = 2.0f;
  delayed->objectsToActivate = {first, nullptr, gone, second};
  // An empty list: its activation runs and does nothing.
  scene.CreateObject("Empty")->AddComponent<ActivateOnTakeOff>()->delay = 2.0f;
  // A disabled one does not listen.
  auto* disabled = scene.CreateObject("Disabled")->AddComponent<ActivateOnTakeOff>();
  disabled->objectsToActivate = {notHeard};
  disabled->Enabled(false);

  f.Start();
  listener.Listen();
  const float touchDown = field.WaitForTouchDown(f);
  engine::Destroy(gone);
  Airfield::StepUntil(f, touchDown + 1.5f);
  field.PlaceAt(OFF_PLATFORMS);
  while (listener.raises.empty() && Time::GameTime() < touchDown + 2.0f) f.Step();
  ASSERT_EQ(listener.raises.size(), 1u);
  const float takeOff = listener.raises[0];

  // A pause holds the delay: real time passes, scaled time does not.
  Airfield::StepUntil(f, takeOff + 1.0f);
  Time::TimeScale(0.0f);
  f.RunFor(5.0);
  Time::TimeScale(1.0f);
  Airfield::StepUntil(f, takeOff + 1.9f);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_FALSE(second->ActiveSelf());

  Airfield::StepUntil(f, takeOff + 2.05f);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(second->ActiveSelf());
  EXPECT_FALSE(notHeard->ActiveSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}
