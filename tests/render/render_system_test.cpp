// The render step: the main camera's image-effect chain, headless, and the blits the null back end records.
#include "engine/render/render_system.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/bloom.h"
#include "engine/render/camera.h"
#include "engine/render/color_correction.h"
#include "engine/render/film_noise.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_texture.h"
#include "tests/support/engine_fixture.h"

using engine::BlitRecord;
using engine::Camera;
using engine::Material;
using engine::RenderTexture;
using engine::SceneObject;
using engine::Vector4;

namespace {

// Notes its label and the textures it was handed; blits through its material unless told not to.
class ProbeEffect : public engine::ImageEffect {
 public:
  // The probes of one test share a journal, so the order of its entries is the order in which the
  // effects ran. The journal is not owned and has to outlive the effect.
  ProbeEffect(std::string label, std::vector<std::string>* journal)
      : _label(std::move(label)), _journal(journal) {}
  // When false, the destination is left untouched, which is the case where the render system has
  // to hand the source on to the next effect.
  bool writes = true;

 protected:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    _journal->push_back(_label + ":" + source.Name() + ">" + destination.Name());
    // A blit without a material is enough here: what counts is that the destination has been
    // written.
    if (writes) engine::Graphics::Blit(source, destination, nullptr);
  }

 private:
  std::string _label;
  std::vector<std::string>* _journal;
};

// Sets four vectors on a scene-supplied material and draws through it, as a colour split would.
class VectorEffect : public engine::ImageEffect {
 public:
  // Not owned. OnRenderImage dereferences it, so it must be set before the first frame is
  // rendered.
  Material* material = nullptr;
  Vector4 area{0.0f}, red{0.0f}, green{0.0f}, blue{0.0f};

 protected:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    // All four vectors are written on every call, zero ones included, and in this order; the
    // snapshot test relies on both the count and the order of the recorded properties.
    material->SetVector("_Area", area);
    material->SetVector("_Red", red);
    material->SetVector("_Green", green);
    material->SetVector("_Blue", blue);
    engine::Graphics::Blit(source, destination, material);
  }
};

// The render system is declared before the engine fixture so that it outlives the engine.
struct RenderFixture {
  // The raw pointer is kept for inspection and then handed to the unique_ptr that owns it. This
  // works because members are initialised in the order of their declaration, and backend is
  // declared before render.
  RenderFixture()
      : backend(new engine::NullRenderBackend()), render(std::unique_ptr<engine::RenderBackend>(backend)) {
    f.Engine().AddSystem(&render);
    camera = f.NewScene().CreateObject("Camera");
    camera->Tag("MainCamera");
    camera->AddComponent<Camera>();
  }
  // A view of the back end's record and not a copy; a later step replaces that record, so the
  // tests call this anew after stepping.
  std::span<const BlitRecord> Blits() const { return backend->FrameBlits(); }

  // Declared first and therefore destroyed last, after the engine fixture whose probes hold a
  // pointer to it.
  std::vector<std::string> journal;
  engine::NullRenderBackend* backend;  // owned by render
  engine::RenderSystem render;
  testing_support::EngineFixture f;
  SceneObject* camera;
};

}  // namespace

TEST(RenderSystem, RunsLiveImageEffectsInComponentOrderPingPongingEveryFrame) {
  RenderFixture r;
  r.camera->AddComponent<ProbeEffect>("a", &r.journal);
  r.camera->AddComponent<ProbeEffect>("off", &r.journal)->Enabled(false);
  r.camera->AddComponent<ProbeEffect>("b", &r.journal);
  r.camera->AddComponent<ProbeEffect>("c", &r.journal);
  r.f.Start();

  r.f.Step(2);
  const std::vector<std::string> frame = {"a:ImageChainA>ImageChainB", "b:ImageChainB>ImageChainA",
                                          "c:ImageChainA>ImageChainB"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(r.journal, twice);  // the same two textures every frame; the disabled effect never runs

  // Only the last frame is kept: three effect blits, then the last destination to the screen.
  ASSERT_EQ(r.Blits().size(), 4u);
  // Three effects carry the image from A to B, back to A and to B again, so the screen blit reads
  // B. With an even number of writing effects it would read A.
  EXPECT_EQ(r.Blits()[3].source->Name(), "ImageChainB");
  EXPECT_EQ(r.Blits()[3].destination, &r.render.Screen());
  EXPECT_FALSE(r.Blits()[3].hasMaterial);
  EXPECT_EQ(r.backend->ScenesDrawn(), 2u);
}

// The chain follows the camera's components as they change between frames: an effect added, one
// destroyed, one destroyed and another added in the same frame (the same count of components).
TEST(RenderSystem, TheChainFollowsEffectsAddedAndDestroyedBetweenFrames) {
  RenderFixture r;
  auto* a = r.camera->AddComponent<ProbeEffect>("a", &r.journal);
  r.f.Start();
  const auto lastFrame = [&r](int frames) {
    r.journal.clear();
    r.f.Step(frames);
    return r.journal;
  };
  EXPECT_EQ(lastFrame(1), std::vector<std::string>{"a:ImageChainA>ImageChainB"});

  auto* b = r.camera->AddComponent<ProbeEffect>("b", &r.journal);
  EXPECT_EQ(lastFrame(1),
            (std::vector<std::string>{"a:ImageChainA>ImageChainB", "b:ImageChainB>ImageChainA"}));

  r.f.Active().QueueDestroy(*a);
  r.f.Step(1);
  EXPECT_EQ(lastFrame(1), std::vector<std::string>{"b:ImageChainA>ImageChainB"});

  r.f.Active().QueueDestroy(*b);
  r.f.Step(1);  // b goes at the end of this frame
  r.camera->AddComponent<ProbeEffect>("c", &r.journal);
  EXPECT_EQ(lastFrame(2),
            (std::vector<std::string>{"c:ImageChainA>ImageChainB", "c:ImageChainA>ImageChainB"}));
  EXPECT_EQ(r.Blits().back().source->Name(), "ImageChainB");
}

// A camera object destroyed and another made in its place (perhaps at the same address) brings its own
// chain, never the old one's effects; an effect switched off and on again between frames runs again.
TEST(RenderSystem, AReplacedCameraObjectBringsItsOwnChain) {
  RenderFixture r;
  r.camera->AddComponent<ProbeEffect>("a", &r.journal);
  r.f.Start();
  r.f.Step(1);
  r.f.Active().QueueDestroy(*r.camera);
  r.f.Step(1);
  SceneObject* next = r.f.Active().CreateObject("Camera");
  next->Tag("MainCamera");
  next->AddComponent<Camera>();
  auto* b = next->AddComponent<ProbeEffect>("b", &r.journal);
  r.journal.clear();
  r.f.Step(1);
  EXPECT_EQ(r.journal, std::vector<std::string>{"b:ImageChainA>ImageChainB"});

  b->Enabled(false);
  r.journal.clear();
  r.f.Step(1);
  EXPECT_TRUE(r.journal.empty());
  b->Enabled(true);
  r.f.Step(1);
  EXPECT_EQ(r.journal, std::vector<std::string>{"b:ImageChainA>ImageChainB"});
}

TEST(RenderSystem, AnEffectThatWritesNothingPassesItsSourceOnWithOneWarning) {
  RenderFixture r;
  engine::LogCapture log;
  // The flag is set before the first frame, so this effect never writes. It still runs and notes
  // its textures in the journal.
  r.camera->AddComponent<ProbeEffect>("lazy", &r.journal)->writes = false;
  r.camera->AddComponent<ProbeEffect>("b", &r.journal);
  r.f.Start();

  r.f.Step(3);
  // The lazy effect was offered A as source and B as destination. As it wrote nothing, the two do
  // not swap roles, and b gets the same pair.
  EXPECT_EQ(r.journal.back(), "b:ImageChainA>ImageChainB");  // b reads the scene image itself
  // The effect stays idle in all three frames, yet the warning must not repeat with each one.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // The lazy effect records no blit, which leaves the one by b and the final one to the screen.
  ASSERT_EQ(r.Blits().size(), 2u);
  EXPECT_EQ(r.Blits()[1].source->Name(), "ImageChainB");
}

TEST(RenderSystem, WithoutEffectsTheSceneImageGoesStraightToTheScreenAndWithoutCameraNothingIsDrawn) {
  RenderFixture r;
  r.f.Start();
  r.f.Step();
  ASSERT_EQ(r.Blits().size(), 1u);
  // The scene image lies in ImageChainA, where the chain starts; with no effect to move it on, the
  // screen blit reads it from there.
  EXPECT_EQ(r.Blits()[0].source->Name(), "ImageChainA");

  r.camera->SetActive(false);
  r.f.Step();
  EXPECT_TRUE(r.Blits().empty());
  // The step without a camera still counts as a rendered frame. The empty list above therefore
  // also shows that the blit of the frame before was dropped.
  EXPECT_EQ(r.backend->FramesRendered(), 2u);
}

TEST(RenderSystem, BlitRecordsTheMaterialVectorsAsTheyWereAtTheBlit) {
  RenderFixture r;
  Material split("RGBSplit", "zephra/rgb_split");
  auto* effect = r.camera->AddComponent<VectorEffect>();
  effect->material = &split;
  effect->area = {0.1f, 0.2f, 0.8f, 0.9f};
  effect->red = {-0.01f, 0.0f, 0.0f, 1.0f};
  effect->blue = {0.02f, 0.03f, 0.5f, -1.0f};  // green stays zero
  r.f.Start();
  r.f.Step();

  ASSERT_EQ(r.Blits().size(), 2u);
  const BlitRecord& blit = r.Blits()[0];
  EXPECT_EQ(blit.materialName, "RGBSplit");
  EXPECT_EQ(blit.shaderName, "zephra/rgb_split");
  ASSERT_EQ(blit.properties.size(), 4u);
  EXPECT_EQ(blit.properties[0].name, "_Area");  // in the order the effect wrote them
  EXPECT_EQ(blit.properties[3].name, "_Blue");
  EXPECT_EQ(blit.GetVector("_Area"), effect->area);
  EXPECT_EQ(blit.GetVector("_Red"), effect->red);
  EXPECT_EQ(blit.GetVector("_Green"), Vector4(0.0f));
  EXPECT_EQ(blit.GetVector("_Blue"), effect->blue);

  split.SetVector("_Area", Vector4(5.0f));
  EXPECT_EQ(blit.GetVector("_Area"), effect->area);  // a snapshot, not a view

  // Later frames' records follow the material as it is then: new values, a property added, and another
  // material of as many properties, under other names, drawn in the same place.
  effect->red = Vector4(3.0f);
  split.SetFloat("_Extra", 1.5f);
  r.f.Step();
  ASSERT_EQ(r.Blits().size(), 2u);
  EXPECT_EQ(r.Blits()[0].GetVector("_Red"), Vector4(3.0f));
  EXPECT_FLOAT_EQ(r.Blits()[0].GetFloat("_Extra"), 1.5f);
  Material other("Tinted", "zephra/tint");
  other.SetFloat("_Tint", 2.0f);
  effect->material = &other;
  r.f.Step();
  ASSERT_EQ(r.Blits().size(), 2u);
  const BlitRecord& swapped = r.Blits()[0];
  EXPECT_EQ(swapped.materialName, "Tinted");
  EXPECT_EQ(swapped.shaderName, "zephra/tint");
  ASSERT_EQ(swapped.properties.size(), 5u);  // its own float, then the effect's four vectors
  EXPECT_EQ(swapped.properties[0].name, "_Tint");
  EXPECT_FALSE(swapped.HasProperty("_Extra"));
  EXPECT_FLOAT_EQ(swapped.GetFloat("_Tint"), 2.0f);
  EXPECT_EQ(swapped.GetVector("_Red"), Vector4(3.0f));
}

TEST(RenderSystem, BuiltInEffectsDrawThroughMaterialsCarryingTheirSettings) {
  RenderFixture r;
  auto* bloom = r.camera->AddComponent<engine::Bloom>();
  auto* color = r.camera->AddComponent<engine::ColorCorrection>();
  auto* noise = r.camera->AddComponent<engine::FilmNoise>();
  noise->Enabled(false);  // the film noise is on only while enabled
  r.f.Start();
  // The settings change only after the start, so the effects must pick up their fields when they
  // draw and not once at start-up.
  bloom->intensity = 2.5f;
  bloom->threshold = 0.0f;
  color->saturation = 0.4f;
  r.f.Step();

  // Bloom, colour correction and the screen blit; the disabled film noise adds none.
  ASSERT_EQ(r.Blits().size(), 3u);
  EXPECT_EQ(r.Blits()[0].shaderName, "engine/bloom");
  EXPECT_FLOAT_EQ(r.Blits()[0].GetFloat("_Intensity"), 2.5f);
  EXPECT_FLOAT_EQ(r.Blits()[0].GetFloat("_Threshold"), 0.0f);
  EXPECT_EQ(r.Blits()[1].shaderName, "engine/color_correction");
  EXPECT_FLOAT_EQ(r.Blits()[1].GetFloat("_Saturation"), 0.4f);

  noise->grain = 0.7f;
  noise->Enabled(true);
  r.f.Step();
  // The noise blit slots in at index 2, after the two earlier components, and moves the screen
  // blit to index 3.
  ASSERT_EQ(r.Blits().size(), 4u);
  EXPECT_EQ(r.Blits()[2].shaderName, "engine/film_noise");
  EXPECT_FLOAT_EQ(r.Blits()[2].GetFloat("_Grain"), 0.7f);
}

TEST(RenderSystem, ARenderScaleDrawsTheChainSmallerAndStillFillsTheScreen) {
  RenderFixture r;
  r.render.ScreenSize(1280, 720);
  r.camera->AddComponent<ProbeEffect>("a", &r.journal);
  r.f.Start();
  struct Case {
    float asked;
    float kept;
    int width, height;
  };
  // The chain size is the screen size times the kept scale: 0.7 gives 1280 * 0.7 = 896 by 720 *
  // 0.7 = 504. Requests outside 0.25 to 1 are brought to the nearer bound, so 0.1 gives 320 by
  // 180, and a NaN counts as full size.
  for (const Case& c : {Case{0.7f, 0.7f, 896, 504}, Case{0.5f, 0.5f, 640, 360}, Case{0.1f, 0.25f, 320, 180},
                        Case{2.0f, 1.0f, 1280, 720}, Case{std::nanf(""), 1.0f, 1280, 720}}) {
    SCOPED_TRACE(c.asked);
    r.render.RenderScale(c.asked);
    EXPECT_EQ(r.render.RenderScale(), c.kept);
    r.f.Step();
    // Both textures are checked because the effects read one and write the other, so they have to
    // change size together.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r.render.ChainTexture(i).Width(), c.width);
      EXPECT_EQ(r.render.ChainTexture(i).Height(), c.height);
    }
    ASSERT_EQ(r.Blits().size(), 2u);
    EXPECT_EQ(r.Blits()[1].destination, &r.render.Screen());  // the last step stretches it over the screen
    EXPECT_EQ(r.render.Screen().Width(), 1280);
  }
  // A new screen size keeps the scale.
  r.render.RenderScale(0.5f);
  // Half of 800 by 600 is 400 by 300. The sizes are read without a step in between, so they must
  // be right as soon as the screen size is set.
  r.render.ScreenSize(800, 600);
  EXPECT_EQ(r.render.ChainTexture(0).Width(), 400);
  EXPECT_EQ(r.render.ChainTexture(0).Height(), 300);
}
