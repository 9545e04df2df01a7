// The play event through real components: repeated publishes, the three attach/detach patterns, reloads.
#include "gameplay/events/ui_events_publisher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event_channel.h"
#include "tests/support/engine_fixture.h"

using testing_support::EngineFixture;
using Zephra::UIEventsPublisher;
using Journal = std::vector<std::string>;

namespace {

// Checks who hears the play event when listeners tie their subscription to different lifecycle
// callbacks. Each World builds a scene with one publisher and one Listener per pattern, then
// starts and steps it so that the attaches are done before a test publishes. Listeners append
// their labels to a journal owned by the test, so its order shows the order of attachment. The
// channel is static and outlasts any scene, so the components' own callbacks have to give the
// subscriptions back.
enum class Pattern { A, B, C };

// A: attach on enable, detach on disable. B: attach before the first frame, detach on destroy.
// C: attach before the first frame, detach on disable.
class Listener : public engine::Component {
 public:
  Listener(std::string label, Pattern pattern, Journal* journal)
      : _label(std::move(label)), _pattern(pattern), _journal(journal) {}

 protected:
  void OnEnable() override {
    if (_pattern == Pattern::A) UIEventsPublisher::OnPlayEvent.Attach<&Listener::Heard>(this);
  }
  void OnStart() override {
    // Start does not run again after a re-enable, so C, which detaches on disable, is never
    // attached a second time.
    if (_pattern != Pattern::A) UIEventsPublisher::OnPlayEvent.Attach<&Listener::Heard>(this);
  }
  void OnDisable() override {
    if (_pattern != Pattern::B) UIEventsPublisher::OnPlayEvent.Detach<&Listener::Heard>(this);
  }
  void OnDestroy() override {
    // B ignores being disabled, so this is its one detach; without it the channel would still list
    // a destroyed component.
    if (_pattern == Pattern::B) UIEventsPublisher::OnPlayEvent.Detach<&Listener::Heard>(this);
  }

 private:
  void Heard() { _journal->push_back(_label); }
  std::string _label;
  Pattern _pattern;
  Journal* _journal;
};

struct World {
  explicit World(EngineFixture& f, Journal* j, const std::string& prefix) {
    engine::Scene& scene = f.NewScene(prefix);
    publisher = scene.CreateObject("Menu")->AddComponent<UIEventsPublisher>();
    a = scene.CreateObject("A")->AddComponent<Listener>(prefix + "A", Pattern::A, j);
    b = scene.CreateObject("B")->AddComponent<Listener>(prefix + "B", Pattern::B, j);
    c = scene.CreateObject("C")->AddComponent<Listener>(prefix + "C", Pattern::C, j);
    // A attaches on enable, ahead of the two that wait for their start, which gives the order A,
    // B, C in the tests.
    f.Start();
    f.Step();
  }
  UIEventsPublisher* publisher;
  Listener* a;
  Listener* b;
  Listener* c;
};

}  // namespace

TEST(UIEventsPublisher, PublishingWithoutSubscribersReportsNothingAndTwiceRaisesTwice) {
  Journal j;
  std::vector<std::string> raises;
  // The listener captures a local vector by reference, so it has to be cleared before this test
  // returns.
  engine::ChannelMonitor::SetRaiseListener([&](const char* name) { raises.emplace_back(name); });
  {
    EngineFixture f;
    f.NewScene().CreateObject("Menu")->AddComponent<UIEventsPublisher>();
    f.Start();
    auto* publisher = f.Active().FindObjectOfType<UIEventsPublisher>();
    publisher->PublishPlay();
    EXPECT_TRUE(raises.empty());
  }
  {
    EngineFixture f;
    World w(f, &j, "");
    w.publisher->PublishPlay();
    w.publisher->PublishPlay();
    EXPECT_EQ(j, (Journal{"A", "B", "C", "A", "B", "C"}));
    EXPECT_EQ(raises, (std::vector<std::string>{"OnPlayEvent", "OnPlayEvent"}));
  }
  engine::ChannelMonitor::SetRaiseListener({});
  // Both fixtures are gone by now, so an empty channel shows that teardown ran the detach of each
  // pattern, B's included.
  EXPECT_FALSE(UIEventsPublisher::OnPlayEvent.HasSubscribers());
}

TEST(UIEventsPublisher, DisablingFollowsEachPattern) {
  Journal j;
  EngineFixture f;
  World w(f, &j, "");
  w.a->Enabled(false);
  w.b->Enabled(false);
  w.c->Enabled(false);
  w.publisher->PublishPlay();
  EXPECT_EQ(j, (Journal{"B"})) << "B hears the channel while disabled";
  j.clear();
  w.a->Enabled(true);
  w.c->Enabled(true);
  f.Step();
  w.publisher->PublishPlay();
  // B kept its place while A's new attachment went to the end, so the order is now B, A.
  EXPECT_EQ(j, (Journal{"B", "A"})) << "A attaches again on enable; C never listens again";
  j.clear();
  // B's component is still disabled from above; this makes its object inactive as well.
  w.b->Owner().SetActive(false);
  w.publisher->PublishPlay();
  EXPECT_EQ(j, (Journal{"B", "A"})) << "B also hears while its object is inactive";
}

TEST(UIEventsPublisher, AfterASceneReloadOnlyTheNewComponentsHear) {
  Journal j;
  EngineFixture f;
  World first(f, &j, "old");
  // From here on the pointers held by first refer to destroyed components and must not be used.
  World second(f, &j, "new");  // replaces the first scene: its components are disabled and destroyed
  second.publisher->PublishPlay();
  EXPECT_EQ(j, (Journal{"newA", "newB", "newC"}));
  // A listener left over from the old scene would push the count above 3.
  EXPECT_EQ(UIEventsPublisher::OnPlayEvent.SubscriberCount(), 3u);
}
