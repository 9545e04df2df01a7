// Event channels: attach order, last-match detach, raise on the list read at its start, the monitor, tags.
#include "engine/core/event_channel.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/events/game_actions.h"
#include "gameplay/events/tags.h"

using engine::ChannelMonitor;
using engine::EventChannel;
using engine::Handler;
using Journal = std::vector<std::string>;

namespace {

// Drives an EventChannel through attach, detach and raise, and compares a journal of strings with
// the exact sequence expected. The Subscriber handlers and the ChannelMonitor listener append to
// the fixture's one journal, so a single comparison covers which handlers ran, how often and in
// what order. Raising goes through TestOwner, because a channel lets its owner type call Raise;
// declaring the class first lets the Channel alias name it. The static_asserts check access and
// type identity, so a breach there stops the build instead of failing a test.
class TestOwner;
using Channel = EventChannel<TestOwner, GameActions::SimpleAction>;

// Raises on behalf of the tests, as only an owner can.
class TestOwner {
 public:
  // constinit makes the build fail if this channel ever needed run-time initialisation. Being
  // static, it outlives each test, so a test that attaches here must detach again.
  static constinit inline Channel OnPing{"OnPing"};
  static void Raise(Channel& channel) { channel.Raise(); }
};

struct Subscriber {
  Subscriber(std::string subscriberName, Journal* sharedJournal)
      : name(std::move(subscriberName)), journal(sharedJournal) {}

  void A() { journal->push_back(name + ".A"); }
  void B() { journal->push_back(name + ".B"); }
  // Changes the channel from inside a raise.
  void DetachOthersB() {
    journal->push_back(name + ".DetachOthersB");
    // Needs channel and other set beforehand. The raise in progress still reaches the removed
    // handler, since it works on the list read at its start.
    channel->Detach<&Subscriber::B>(other);
  }
  void DetachSelf() {
    journal->push_back(name + ".DetachSelf");
    channel->Detach<&Subscriber::DetachSelf>(this);
  }
  void AttachOthersA() {
    journal->push_back(name + ".AttachOthersA");
    channel->Attach<&Subscriber::A>(other);
  }
  // The private member can be named here because access is checked inside the class; a test body
  // could not write it. Detach must name the same member, hence the second wrapper.
  void AttachHidden(Channel& target) { target.Attach<&Subscriber::Hidden>(this); }
  void DetachHidden(Channel& target) { target.Detach<&Subscriber::Hidden>(this); }

  std::string name;
  Journal* journal;
  // Both pointers stay null until the fixture wires them, and the handlers that change the channel
  // dereference them unchecked.
  Channel* channel = nullptr;
  Subscriber* other = nullptr;

 private:
  void Hidden() { journal->push_back(name + ".Hidden"); }
};

// Records the monitor into the same journal as the handlers, so the order between them shows.
class EventChannelTest : public testing::Test {
 protected:
  EventChannelTest() {
    x.channel = y.channel = &channel;
    x.other = &y;
    y.other = &x;
    // The listener is set through a static call and captures this fixture, so it must be cleared
    // before the fixture goes away; the destructor does that.
    ChannelMonitor::SetRaiseListener(
        [this](const char* name) { journal.push_back(std::string("raise:") + name); });
  }
  ~EventChannelTest() override { ChannelMonitor::SetRaiseListener({}); }

  // Clears the journal first, so the returned copy holds this raise alone. With no subscribers it
  // comes back empty, without even the monitor's entry.
  Journal Raise() {
    journal.clear();
    TestOwner::Raise(channel);
    return journal;
  }

  Journal journal;
  Channel channel{"OnTest"};
  Subscriber x{"x", &journal};
  Subscriber y{"y", &journal};
};

TEST_F(EventChannelTest, EmptyChannelRaisesNothingAndReportsNothing) {
  EXPECT_FALSE(channel.HasSubscribers());
  EXPECT_EQ(Raise(), Journal{});

  // A channel emptied again must behave like one never attached to: count 0, and no entry from the
  // monitor.
  channel.Attach<&Subscriber::A>(&x);
  channel.Detach<&Subscriber::A>(&x);
  EXPECT_FALSE(channel.HasSubscribers());
  EXPECT_EQ(channel.SubscriberCount(), 0u);
  EXPECT_EQ(Raise(), Journal{});
}

TEST_F(EventChannelTest, DetachWithoutMatchLeavesChannelUnchanged) {
  channel.Detach<&Subscriber::A>(&x);
  EXPECT_FALSE(channel.HasSubscribers());

  channel.Attach<&Subscriber::A>(&x);
  // Each near miss differs from the attached pair in one part, first the target, then the
  // operation, so the count stays at 1.
  channel.Detach<&Subscriber::A>(&y);  // other target
  channel.Detach<&Subscriber::B>(&x);  // other operation
  EXPECT_EQ(channel.SubscriberCount(), 1u);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.A"}));
}

TEST_F(EventChannelTest, EachAttachmentIsCalledAndEachDetachRemovesOne) {
  channel.Attach<&Subscriber::A>(&x);
  channel.Attach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.A", "x.A"}));

  channel.Detach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.A"}));
  channel.Detach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), Journal{});
}

TEST_F(EventChannelTest, DetachRemovesTheLastEqualEntry) {
  channel.Attach<&Subscriber::A>(&x);
  channel.Attach<&Subscriber::B>(&x);
  channel.Attach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.A", "x.B", "x.A"}));

  // From A, B, A, removing the first A would leave B, A. The expected A, B shows that the last one
  // went.
  channel.Detach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.A", "x.B"}));
}

TEST_F(EventChannelTest, SameOperationOnTwoTargetsAreDifferentHandlers) {
  EXPECT_EQ(Handler::Bind<&Subscriber::A>(&x), Handler::Bind<&Subscriber::A>(&x));
  EXPECT_NE(Handler::Bind<&Subscriber::A>(&x), Handler::Bind<&Subscriber::A>(&y));
  EXPECT_NE(Handler::Bind<&Subscriber::A>(&x), Handler::Bind<&Subscriber::B>(&x));

  channel.Attach<&Subscriber::A>(&x);
  channel.Attach<&Subscriber::A>(&y);
  channel.Detach<&Subscriber::A>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "y.A"}));
}

// A change made by a handler during a raise applies from the next raise on.
TEST_F(EventChannelTest, ChangesDuringRaiseApplyToLaterRaises) {
  // x is attached first, so it removes y.B before the raise gets there. y.B is still called in
  // that raise and is missing from the next.
  channel.Attach<&Subscriber::DetachOthersB>(&x);
  channel.Attach<&Subscriber::B>(&y);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.DetachOthersB", "y.B"}));
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.DetachOthersB"}));
  // y.B has already been removed by the handler, so this leaves the channel empty for the next
  // part.
  channel.Detach<&Subscriber::DetachOthersB>(&x);

  // Walking the live list could skip the entry after one that removes itself; y.B must still be
  // heard in the same raise.
  channel.Attach<&Subscriber::DetachSelf>(&x);
  channel.Attach<&Subscriber::B>(&y);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.DetachSelf", "y.B"}));
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "y.B"}));
  channel.Detach<&Subscriber::B>(&y);

  channel.Attach<&Subscriber::AttachOthersA>(&x);
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.AttachOthersA"}));
  // This raise attaches y.A a second time, but just the one from the raise before is heard: one
  // y.A here, not two.
  EXPECT_EQ(Raise(), (Journal{"raise:OnTest", "x.AttachOthersA", "y.A"}));
}

TEST_F(EventChannelTest, MonitorHearsEachRaiseThatReachesAHandlerBeforeTheHandlers) {
  channel.Attach<&Subscriber::A>(&x);
  channel.Attach<&Subscriber::B>(&y);
  journal.clear();
  // Raises directly because the fixture's Raise clears the journal, which would lose the first of
  // the two sequences.
  TestOwner::Raise(channel);
  TestOwner::Raise(channel);
  EXPECT_EQ(journal, (Journal{"raise:OnTest", "x.A", "y.B", "raise:OnTest", "x.A", "y.B"}));
}

// The owner's static channel, constant-initialised, with a private handler bound from inside its class.
TEST_F(EventChannelTest, OwnerStaticChannelTakesPrivateHandlers) {
  EXPECT_STREQ(TestOwner::OnPing.Name(), "OnPing");
  x.AttachHidden(TestOwner::OnPing);
  journal.clear();
  TestOwner::Raise(TestOwner::OnPing);
  x.DetachHidden(TestOwner::OnPing);
  // With the handler detached this raise must add nothing, so the journal still holds one pair of
  // entries.
  TestOwner::Raise(TestOwner::OnPing);
  EXPECT_EQ(journal, (Journal{"raise:OnPing", "x.Hidden"}));
  EXPECT_FALSE(TestOwner::OnPing.HasSubscribers());
}

// Only the owner may raise.
template <class C>
concept CanRaise = requires(C& channel) {
  // Inside a requires-expression, an inaccessible Raise makes the concept false instead of
  // breaking the build.
  channel.Raise();
};
struct PublicRaise {
  void Raise() {}
};
// Without this control, a concept that was false for every type would let the next assertion pass.
static_assert(CanRaise<PublicRaise>, "the check itself must see a public Raise");
static_assert(!CanRaise<Channel>, "a channel must not be raisable from outside its owner");

// Callback types of the same shape stay distinct types, so their channels cannot be mixed up.
class OtherOwner {
 public:
  // Left incomplete: it serves as a template argument that gives this Action a type of its own.
  struct OnOtherActionTag;
  using OnOtherAction = engine::Action<OnOtherActionTag>;
};
static_assert(!std::is_same_v<GameActions::SimpleAction, OtherOwner::OnOtherAction>);
// Compares pointers, so it also rules out an implicit conversion through a base class, which a
// plain type comparison would miss.
static_assert(!std::is_convertible_v<EventChannel<TestOwner, GameActions::SimpleAction>*,
                                     EventChannel<TestOwner, OtherOwner::OnOtherAction>*>);

TEST(TagsTest, TagValues) {
  EXPECT_EQ(Zephra::Tags::Player, "Player");
  EXPECT_EQ(Zephra::Tags::TakeOffPlatform, "TakeOffPlatform");
}

}  // namespace
