// Probe snapshots: world position, active in the scene, and fields in registration order.
#include "game/object_probe.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"
#include "tests/support/sample_component.h"

namespace {

// The child gets two components of one registered type and one plain Component, which covers the
// naming of repeated types and of a type that registers no fields.
TEST(ObjectProbe, DescribesTheObjectThroughTheRegistry) {
  testing_support::RegisterSample();
  testing_support::EngineFixture fixture;
  engine::Scene& scene = fixture.NewScene();
  engine::SceneObject* root = scene.CreateObject("Root");
  root->GetTransform().Position({1.0f, 2.0f, 3.0f});
  engine::SceneObject* child = scene.CreateObject("Child", root);
  child->GetTransform().LocalPosition({0.0f, 1.0f, 0.0f});
  auto* first = child->AddComponent<testing_support::Sample>();
  first->speed = 0.8f;
  child->AddComponent<testing_support::Sample>()->Enabled(false);
  child->AddComponent<engine::Component>();
  fixture.Start();
  // Only the parent is switched off, and only after the start, so the child's own flag stays set.
  root->SetActive(false);

  // The ordered JSON type keeps keys in the order they were inserted. The plain one sorts them by
  // name, and the order checks below would mean nothing.
  nlohmann::ordered_json probe = game::ObjectProbe::Describe(*child);
  EXPECT_EQ(probe["path"], "/Root/Child");
  EXPECT_EQ(probe["active"], false);  // its own flag is set, but its parent is inactive
  // The root is neither turned nor scaled, so the positions simply add: (1, 2, 3) + (0, 1, 0) =
  // (1, 3, 3).
  EXPECT_EQ(probe["position"], nlohmann::ordered_json::parse("[1.0, 3.0, 3.0]"));

  const auto& fields = probe["fields"];
  std::vector<std::string> types;
  for (const auto& [key, value] : fields.items()) types.push_back(key);
  // The first component of a type has the bare name and the second adds "[2]", so two of a type do
  // not overwrite each other.
  EXPECT_EQ(types, (std::vector<std::string>{"Sample", "Sample[2]", "Component"}));

  std::vector<std::string> names;
  for (const auto& [key, value] : fields["Sample"].items()) names.push_back(key);
  // "enabled" comes first although it is not one of Sample's own fields, and the properties
  // Doubled and Level close the list.
  EXPECT_EQ(names, (std::vector<std::string>{"enabled", "count", "speed", "loud", "label", "offset", "tint",
                                             "mode", "target", "buddy", "spawn", "waypoints", "onPoke",
                                             "Doubled", "Level"}));
  EXPECT_EQ(fields["Sample"]["enabled"], true);
  EXPECT_EQ(fields["Sample"]["Doubled"], 6);
  EXPECT_EQ(fields["Sample"]["mode"], "Calm");
  EXPECT_EQ(fields["Sample[2]"]["enabled"], false);
  // With no registered fields there is still the enabled flag, so the entry is not empty.
  EXPECT_EQ(fields["Component"], nlohmann::ordered_json::parse(R"({"enabled": true})"));
}

TEST(ObjectProbe, CarriesTheWholeTransformAndTheScreenRectOfUiObjects) {
  testing_support::EngineFixture fixture;
  engine::Scene& scene = fixture.NewScene();
  engine::SceneObject* root = scene.CreateObject("Root");
  // The scale is the same on all three axes, so the parent's turn does not skew the child and its
  // world scale stays a plain product.
  root->GetTransform().LocalScale({2.0f, 2.0f, 2.0f});
  root->GetTransform().LocalEulerAngles({0.0f, 90.0f, 0.0f});
  engine::SceneObject* child = scene.CreateObject("Child", root);
  child->GetTransform().LocalPosition({1.0f, 0.0f, 0.0f});
  child->GetTransform().LocalEulerAngles({10.0f, 0.0f, 0.0f});
  child->GetTransform().LocalScale({1.0f, 3.0f, 1.0f});
  fixture.Start();

  nlohmann::ordered_json probe = game::ObjectProbe::Describe(*child);
  // The assertion leaves only the lambda, but it keeps the loop from indexing something that is
  // not a list of three. The tolerance absorbs float rounding in the turns.
  auto near = [](const nlohmann::ordered_json& got, glm::vec3 want) {
    ASSERT_TRUE(got.is_array() && got.size() == 3) << got;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<double>(), want[i], 1e-4) << got;
  };
  // Turned 90 degrees about y and doubled: local +x lands on world -z, twice as far.
  near(probe["position"], {0.0f, 0.0f, -2.0f});
  near(probe["localPosition"], {1.0f, 0.0f, 0.0f});
  // The parent turns about y and the child about x, and in these angles the two stay apart: 10
  // from the child and 90 from the parent.
  near(probe["rotation"], {10.0f, 90.0f, 0.0f});
  near(probe["localRotation"], {10.0f, 0.0f, 0.0f});
  // Multiplied axis by axis: 2 × 1, 2 × 3 and 2 × 1.
  near(probe["scale"], {2.0f, 6.0f, 2.0f});
  near(probe["localScale"], {1.0f, 3.0f, 1.0f});
  EXPECT_FALSE(probe.contains("rect"));  // not a UI object

  std::vector<std::string> keys;
  for (const auto& [key, value] : probe.items()) keys.push_back(key);
  // The list is compared whole, so a key that is added, dropped or moved fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "active", "position", "localPosition", "rotation",
                                            "localRotation", "scale", "localScale", "fields"}));
}

}  // namespace
