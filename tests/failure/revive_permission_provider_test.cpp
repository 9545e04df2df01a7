// The revive offer: end-of-frame grant when the ad is bypassed, ad outcomes with their log lines,
// queued requests and results that arrive after the offer is gone.
#include "gameplay/failure/revive_permission_provider.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "gameplay/failure/default_ads_provider.h"
#include "tests/support/game_fixture.h"

using engine::LogLevel;
using Zephra::AbstractAdsProvider;
using Zephra::AdShowResult;
using Zephra::RevivePermissionProvider;
using Journal = std::vector<std::string>;

namespace {

// The three texts are compared whole with the captured log lines, so new wording in the offer has
// to be repeated here.
constexpr const char* FINISHED_TEXT = "The ad was successfully shown.";
constexpr const char* SKIPPED_TEXT = "The ad was skipped before reaching the end.";
constexpr const char* FAILED_TEXT = "The ad failed to be shown.";

// Hears both revive channels (attached while enabled, like the game's subscribers) and notes the
// frame of each call. onGranted runs inside the grant, for checks that need that moment.
class ReviveListener : public engine::Component {
 public:
  explicit ReviveListener(Journal* journal) : _journal(journal) {}
  std::function<void()> onGranted;

 protected:
  void OnEnable() override {
    // The channels are reached through the class, not through one offer, so they outlive a scene.
    // An attachment left behind would keep calling this listener after its object is gone;
    // OnDisable therefore undoes both.
    RevivePermissionProvider::OnReviveRequested.Attach<&ReviveListener::Requested>(this);
    RevivePermissionProvider::OnReviveGranted.Attach<&ReviveListener::Granted>(this);
  }
  void OnDisable() override {
    RevivePermissionProvider::OnReviveRequested.Detach<&ReviveListener::Requested>(this);
    RevivePermissionProvider::OnReviveGranted.Detach<&ReviveListener::Granted>(this);
  }

 private:
  // The frame number goes into the entry, so that one comparison of the journal checks order and
  // timing together.
  void Requested() { _journal->push_back("requested@" + std::to_string(engine::Time::FrameCount())); }
  void Granted() {
    _journal->push_back("granted@" + std::to_string(engine::Time::FrameCount()));
    if (onGranted) onGranted();
  }
  Journal* _journal;
};

// The revive control of the fail menu: presses RequestRevive during one frame's update, and notes
// in that frame's late update whether the grant had come yet.
class ReviveButton : public engine::Component {
 public:
  ReviveButton(Journal* journal, RevivePermissionProvider* provider)
      : _journal(journal), _provider(provider) {}
  // Compared for equality, so the button presses during a single frame; -1 leaves it idle until a
  // test names one.
  std::int64_t pressOnFrame = -1;

 protected:
  void OnFrame() override {
    if (engine::Time::FrameCount() != pressOnFrame) return;
    if (RevivePermissionProvider* provider = _provider.Get()) provider->RequestRevive();
  }
  void OnLateFrame() override {
    if (engine::Time::FrameCount() == pressOnFrame)
      _journal->push_back("late@" + std::to_string(pressOnFrame));
  }

 private:
  Journal* _journal;
  engine::Ref<RevivePermissionProvider> _provider;
};

// An ads provider whose results the test hands back by hand.
class ScriptedAdsProvider : public AbstractAdsProvider {
 public:
  void ShowRewardedAd(ShowResultCallback resultCallback) override {
    // Nothing is answered here: the request stays open after the return, and the test picks the
    // moment and the outcome through Answer.
    pending.push_back(std::move(resultCallback));
  }
  // A callback stays in the list after its answer, so indices do not shift while several ads are
  // open. An index past the end makes at() throw, hence the size checks before the calls.
  void Answer(std::size_t index, AdShowResult result) { pending.at(index)(result); }
  std::vector<ShowResultCallback> pending;
};

class ReviveTest : public ::testing::Test {
 protected:
  // The offer on "Revive", the listener after it on "Listener", a revive button on "FailMenu".
  RevivePermissionProvider& Build(bool bypass, AbstractAdsProvider* (*makeProvider)(engine::SceneObject&)) {
    // Tests that loop over cases call Build again. The three pointers below then refer to the
    // newest scene, so fetch the provider anew after each call too.
    engine::Scene& scene = f.NewScene("Level1");
    engine::SceneObject* offerObject = scene.CreateObject("Revive");
    offer = offerObject->AddComponent<RevivePermissionProvider>();
    offer->bypassAdsProvider = bypass;
    if (makeProvider) offer->adsProvider = makeProvider(*scene.CreateObject("Ads"));
    listener = scene.CreateObject("Listener")->AddComponent<ReviveListener>(&journal);
    button = scene.CreateObject("FailMenu")->AddComponent<ReviveButton>(&journal, offer);
    f.Start();
    f.Step();
    return *offer;
  }

  // Declared before f and therefore destroyed after it, because components in the scene write
  // through a plain pointer to this journal.
  Journal journal;
  engine::LogCapture log;
  testing_support::GameFixture f;
  RevivePermissionProvider* offer = nullptr;
  ReviveListener* listener = nullptr;
  ReviveButton* button = nullptr;
};

AbstractAdsProvider* MakeDefault(engine::SceneObject& o) {
  return o.AddComponent<Zephra::DefaultAdsProvider>();
}
AbstractAdsProvider* MakeScripted(engine::SceneObject& o) { return o.AddComponent<ScriptedAdsProvider>(); }

}  // namespace

TEST_F(ReviveTest, WithoutAnAdTheRequestIsGrantedOnceAtTheEndOfItsFrame) {
  struct Case {
    const char* name;
    bool bypass;
    AbstractAdsProvider* (*provider)(engine::SceneObject&);
  };
  // The second row is the telling one: the default provider gives no answer, as the next test
  // shows, so a grant there can come from the bypass alone.
  const Case cases[] = {
      {"bypass, no provider", true, nullptr},
      {"bypass over a provider", true, &MakeDefault},
      {"no provider", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    log.Clear();
    Build(c.bypass, c.provider);
    // Step runs the next frame, so the press is set one ahead. With the count at 1 after Build,
    // the button presses in frame 2 and the journal should read requested@2, late@2, granted@2.
    button->pressOnFrame = engine::Time::FrameCount() + 1;
    const std::string frame = std::to_string(button->pressOnFrame);
    f.Step();
    // Requested during the update, not yet granted in the late update, granted after rendering.
    EXPECT_EQ(journal, (Journal{"requested@" + frame, "late@" + frame, "granted@" + frame}));
    f.Step(5);
    EXPECT_EQ(journal.size(), 3u) << "exactly one revive";
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(ReviveTest, TheSilentDefaultProviderNeverGrantsAndLogsNothing) {
  Build(false, &MakeDefault);
  offer->RequestRevive();
  f.RunFor(10.0);
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal.front().rfind("requested@", 0), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ReviveTest, EachResultIsLoggedAndOnlyFinishedGrants) {
  struct Case {
    AdShowResult result;
    LogLevel level;
    const char* text;  // null: no log line at all
    bool grants;
  };
  // The last row passes a bare 3 in place of a named result and expects neither a log line nor a
  // grant: an outcome the offer does not know must not count as watched.
  const Case cases[] = {
      {AdShowResult::Finished, LogLevel::Info, FINISHED_TEXT, true},
      {AdShowResult::Skipped, LogLevel::Info, SKIPPED_TEXT, false},
      {AdShowResult::Failed, LogLevel::Error, FAILED_TEXT, false},
      {static_cast<AdShowResult>(3), LogLevel::Info, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    journal.clear();
    log.Clear();
    Build(false, &MakeScripted);
    auto* ads = static_cast<ScriptedAdsProvider*>(offer->adsProvider.Get());
    bool loggedBeforeGrant = false;
    // The log is read at the moment of the grant, so the flag turns true if the line was written
    // first, and stays false in the rows without a grant.
    listener->onGranted = [&] { loggedBeforeGrant = log.Contains(LogLevel::Info, FINISHED_TEXT); };
    offer->RequestRevive();
    ASSERT_EQ(ads->pending.size(), 1u);
    f.Step(3);
    EXPECT_EQ(journal.size(), 1u) << "nothing is granted before the result";
    ads->Answer(0, c.result);
    if (c.text) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].level, c.level);
      EXPECT_EQ(log.Lines()[0].text, c.text);
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
    // No frame runs between Answer and this check, so the grant has to happen during the callback,
    // unlike the grant without an ad, which waits for the end of the frame.
    EXPECT_EQ(journal.size(), c.grants ? 2u : 1u) << "a Finished result grants inside the callback";
    EXPECT_EQ(loggedBeforeGrant, c.grants);
  }
}

TEST_F(ReviveTest, TwoPendingRequestsAskForTwoAdsAndTwoFinishedResultsGrantTwice) {
  Build(false, &MakeScripted);
  auto* ads = static_cast<ScriptedAdsProvider*>(offer->adsProvider.Get());
  offer->RequestRevive();
  offer->RequestRevive();
  ASSERT_EQ(ads->pending.size(), 2u);
  // The later request is answered first, so a result has to work by itself, whatever order the ads
  // end in.
  ads->Answer(1, AdShowResult::Finished);
  ads->Answer(0, AdShowResult::Finished);
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& e) { return e.rfind("granted", 0) == 0; }),
            2);
  EXPECT_EQ(log.Count(LogLevel::Info), 2);
}

TEST_F(ReviveTest, ADisabledOfferIsNotReachedAndALateResultAfterItsDestructionIsDropped) {
  Build(false, &MakeScripted);
  auto* ads = static_cast<ScriptedAdsProvider*>(offer->adsProvider.Get());
  offer->Enabled(false);
  offer->RequestRevive();
  EXPECT_TRUE(ads->pending.empty()) << "only the other subscribers hear a request";
  offer->Enabled(true);
  offer->RequestRevive();
  // One pending ad, not two: the request made while the offer was disabled is not kept and
  // replayed.
  ASSERT_EQ(ads->pending.size(), 1u);
  // A restart while the ad shows: the offer goes, the ad still answers.
  engine::Destroy(offer);
  f.Step();
  journal.clear();
  // The provider sits on its own object and still holds the callback, which has to cope without
  // its offer: no grant, and not even the log line for a finished ad.
  ads->Answer(0, AdShowResult::Finished);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(log.Lines().empty());
}
