// The trace: each source it subscribes to becomes one flushed line, and nothing after Detach.
#include "game/trace_writer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "gameplay/events/ui_events_publisher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The tests drive a TraceWriter attached to the fixture's engine, then read its file back as JSON,
// one object per line. SetUp opens the file, installs a clock and attaches to the engine, so
// whatever a test does afterwards is traced. The clock returns _now, which lets a test pick the
// time stamped on the next line. PlayCounter exists to give the play event a listener.
struct PlayCounter {
  int calls = 0;
  void OnPlay() { ++calls; }
};

class TraceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(_trace.Open(_path.string(), error)) << error;
    _trace.SetClock([this] { return _now; });
    _trace.Attach(_fixture.Engine());
  }
  void TearDown() override { _trace.Detach(); }
  // Read while the trace is still open: every line must already be on disk.
  std::vector<Json> Lines() const {
    // Json::parse throws on a half-written line, so a record that was not fully flushed fails the
    // test.
    std::vector<Json> out;
    std::ifstream in(_path);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }

  testing_support::EngineFixture _fixture;
  game::TraceWriter _trace;
  testing_support::TempFolder _folder{"trace"};
  // The initializer calls _folder.Path(), so _folder has to stay declared above this member.
  fs::path _path = _folder.Path() / "trace.jsonl";
  double _now = 0.25;
};

TEST_F(TraceWriterTest, RecordsEverySourceAsOneLine) {
  engine::Log::Warning("low fuel");
  // Widened to double, 0.8f is about 0.800000012, which would not equal the expected 0.8. The
  // trace has to write the short float form.
  engine::Prefs::SetFloat("traceTestVolume", 0.8f);
  engine::Prefs::DeleteKey("traceTestVolume");
  engine::Time::TimeScale(0.5f);
  engine::Time::TimeScale(0.5f);  // unchanged: no event
  engine::Time::TimeScale(1.0f);

  Zephra::UIEventsPublisher publisher;
  publisher.PublishPlay();  // nobody attached: no raise
  PlayCounter counter;
  Zephra::UIEventsPublisher::OnPlayEvent.Attach<&PlayCounter::OnPlay>(&counter);
  publisher.PublishPlay();
  // The event is static and was given the address of a local, so the counter must be detached
  // before it goes out of scope.
  Zephra::UIEventsPublisher::OnPlayEvent.Detach<&PlayCounter::OnPlay>(&counter);
  ASSERT_EQ(counter.calls, 1);

  _fixture.Engine().SetScene(std::make_unique<engine::Scene>("Traced", 4));
  _trace.Exit(0);

  const std::vector<Json> expected = {
      Json::parse(R"({"ev": "log", "level": "warning", "text": "low fuel"})"),
      Json::parse(R"({"ev": "prefs", "key": "traceTestVolume", "value": 0.8})"),
      Json::parse(R"({"ev": "prefs", "key": "traceTestVolume", "value": null})"),
      Json::parse(R"({"ev": "timescale", "value": 0.5})"),
      Json::parse(R"({"ev": "timescale", "value": 1.0})"),
      Json::parse(R"({"ev": "raise", "channel": "OnPlayEvent"})"),
      Json::parse(R"({"ev": "scene", "name": "Traced", "index": 4})"),
      Json::parse(R"({"ev": "exit", "code": 0})"),
  };
  std::vector<Json> lines = Lines();
  // This has to be fatal, because the loop below indexes expected by the position in lines.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["t"], 0.25);
    EXPECT_EQ(lines[i]["frame"], 0);
    for (const char* common : {"t", "game", "frame"}) lines[i].erase(common);
    EXPECT_EQ(lines[i], expected[i]);
  }

  // TearDown detaches again after this, so a second Detach must do no harm.
  _trace.Detach();
  engine::Log::Warning("after the trace let go");
  EXPECT_EQ(Lines().size(), expected.size());
}

TEST_F(TraceWriterTest, StateComesOnlyWithProvidersAtEachHalfSecond) {
  _now = 0.1;
  // Without a provider no line is written, and the time slot is not used up either: the same 0.1
  // gives a state line below.
  _trace.AfterFrame();
  EXPECT_TRUE(Lines().empty());

  int calls = 0;
  _trace.AddStateProvider([&calls](Json& state) { state["calls"] = ++calls; });
  std::vector<double> stated;
  // A line is due on the first call and then once per half-second mark. 0.1 writes, 0.4 waits, 0.5
  // - 1e-12 counts as 0.5 despite the rounding, 0.9 waits, 1.0 writes, and 1.75 writes for the
  // mark passed at 1.5.
  for (double t : {0.1, 0.4, 0.5 - 1e-12, 0.9, 1.0, 1.75}) {
    _now = t;
    _trace.AfterFrame();
  }
  std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  for (const Json& l : lines) stated.push_back(l["t"].get<double>());
  EXPECT_EQ(stated, (std::vector<double>{0.1, 0.5 - 1e-12, 1.0, 1.75}));
  EXPECT_EQ(lines[3]["ev"], "state");
  // Four calls for six frames: the provider runs only when a line is due.
  EXPECT_EQ(lines[3]["calls"], 4);
}

}  // namespace
