// The GL back end on a real (offscreen) GL ES context: where things land on screen, lighting, effects,
// caching.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/draw/ui_draw_list.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/bloom.h"
#include "engine/render/builtin_meshes.h"
#include "engine/render/camera.h"
#include "engine/render/color_correction.h"
#include "engine/render/gl/gl_blitter.h"
#include "engine/render/gl/gl_pixel_readback.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_ui_overlay.h"
#include "engine/render/graphics.h"
#include "engine/render/image_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_surface.h"
#include "extras/rgb_split_effect.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

struct Pixel {
  int r, g, b;
};

// Draws its camera image through a material (the colour split has no component of its own here).
class MaterialEffect : public engine::ImageEffect {
 public:
  engine::Material* material = nullptr;

 protected:
  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override {
    engine::Graphics::Blit(source, destination, material);
  }
};

// One offscreen context for the whole suite; each test builds its own scene on a fresh engine.
class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The offscreen driver needs no display server; it must work here (a failure is a failure).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s_platform = new engine::SdlPlatform();
    engine::SdlPlatformOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.hidden = true;
    options.vsync = false;
    options.frameCap = false;
    if (!s_platform->Open(options, s_error)) return;
    auto backend =
        std::make_unique<engine::GlRenderBackend>(std::string(ZEPHRA_SOURCE_DIR) + "/content/shaders");
    if (!backend->Initialize(s_error)) return;
    s_backend = backend.get();
    s_render = new engine::RenderSystem(std::move(backend));
    s_render->ScreenSize(WIDTH, HEIGHT);
  }
  static void TearDownTestSuite() {
    delete s_render;  // GL objects go while the context is still there
    s_render = nullptr;
    s_backend = nullptr;
    delete s_platform;
    s_platform = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(s_render, nullptr) << "no GL ES context with SDL_VIDEODRIVER=offscreen: " << s_error;
    f = std::make_unique<testing_support::EngineFixture>();
    f->Engine().AddSystem(s_render);
    scene = &f->NewScene();
    camera = scene->CreateObject("Camera");
    camera->Tag("MainCamera");
    camera->GetTransform().Position({0.0f, 0.0f, -5.0f});  // looking along +z at the origin
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
    cam->farClip = 100.0f;
    // The light travels along +z, straight onto the faces that look at the camera.
    scene->CreateObject("Sun")->AddComponent<engine::Light>();
    env = scene->CreateObject("Environment")->AddComponent<engine::RenderEnvironment>();
    env->fog = false;
    env->skyTopColor = {0.1f, 0.2f, 0.8f, 1.0f};
    env->skyHorizonColor = {0.2f, 0.3f, 0.8f, 1.0f};
    env->groundColor = {0.1f, 0.2f, 0.7f, 1.0f};
    cube = engine::BuiltinMeshes::Cube();
    sphere = engine::BuiltinMeshes::Sphere();
    box = AddMesh("Box", *cube, {0, 0, 0}, 2.0f, {0.8f, 0.1f, 0.1f, 1.0f});
  }
  void TearDown() override {
    f.reset();
    if (s_render) s_render->RenderScale(1.0f);  // the render system outlives the test
  }

  engine::MeshRenderer* AddMesh(const char* name, engine::Mesh& mesh, Vector3 position, float scale,
                                Color color) {
    SceneObject* o = scene->CreateObject(name);
    o->GetTransform().Position(position);
    o->GetTransform().LocalScale(Vector3(scale));
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = &mesh;
    r->color = color;
    return r;
  }

  // Renders one frame and reads the screen (top row first).
  void Frame() {
    f->Step(1);
    int w = 0, h = 0;
    ASSERT_TRUE(s_backend->ReadPixels(s_render->Screen(), pixels, w, h));
    ASSERT_EQ(w, WIDTH);
    ASSERT_EQ(h, HEIGHT);
  }
  Pixel At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  double MeanBrightness() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum / (3.0 * WIDTH * HEIGHT);
  }

  static inline engine::SdlPlatform* s_platform = nullptr;
  static inline engine::GlRenderBackend* s_backend = nullptr;
  static inline engine::RenderSystem* s_render = nullptr;
  static inline std::string s_error;

  std::unique_ptr<engine::Mesh> cube, sphere;
  std::unique_ptr<testing_support::EngineFixture> f;
  engine::Scene* scene = nullptr;  // being built until f->Start()
  SceneObject* camera = nullptr;
  engine::RenderEnvironment* env = nullptr;
  engine::MeshRenderer* box = nullptr;
  std::vector<std::uint8_t> pixels;
};

bool IsSky(const Pixel& p) { return p.b > 150 && p.b > p.r + 60 && p.b > p.g + 40; }

TEST_F(GlRender, TheLitBoxFillsTheMiddleAndTheSkyTheRestWithRightAndUpTheWayTheyPoint) {
  AddMesh("RightMarker", *cube, {2.2f, 0.0f, 0.0f}, 0.6f, {0.1f, 0.9f, 0.1f, 1.0f});
  AddMesh("TopMarker", *sphere, {0.0f, 1.9f, 0.0f}, 0.7f, {0.9f, 0.9f, 0.1f, 1.0f});
  f->Start();
  Frame();

  // The front face is lit full on: a culling or winding mix-up would show the dark inside instead.
  for (const auto& [x, y] : {std::pair{32, 24}, {26, 19}, {38, 30}}) {
    const Pixel p = At(x, y);
    EXPECT_GT(p.r, 200) << x << "," << y;
    EXPECT_LT(p.g, 80) << x << "," << y;
    EXPECT_LT(p.b, 80) << x << "," << y;
  }
  // The box's front is 4 units away: it spans about 32 ± 10 across and 24 ± 10 down.
  for (const auto& [x, y] : {std::pair{2, 2}, {61, 45}, {32, 44}, {12, 24}}) {
    EXPECT_TRUE(IsSky(At(x, y))) << x << "," << y << " " << At(x, y).r << " " << At(x, y).g << " "
                                 << At(x, y).b;
  }
  // +x is to the right of the screen, +y up.
  const Pixel right = At(51, 24);
  EXPECT_GT(right.g, 150);
  EXPECT_LT(right.r, 100);
  const Pixel top = At(32, 8);
  EXPECT_GT(top.r, 150);
  EXPECT_GT(top.g, 150);
  EXPECT_LT(top.b, 100);
}

TEST_F(GlRender, BloomWithThresholdZeroAndIntensityTwoAndAHalfBrightensTheImage) {
  f->Start();
  Frame();
  const double before = MeanBrightness();
  const Pixel skyBefore = At(4, 4);

  auto* bloom = camera->AddComponent<engine::Bloom>();
  bloom->threshold = 0.0f;
  bloom->intensity = 2.5f;
  Frame();
  EXPECT_GT(MeanBrightness(), before * 1.4);
  const Pixel sky = At(4, 4);
  EXPECT_GT(sky.b, skyBefore.b);
  EXPECT_GT(sky.r, skyBefore.r + 40);
}

TEST_F(GlRender, BloomSpreadsAGlowAroundAnEmissiveSpotOnABlackSky) {
  env->skyTopColor = env->skyHorizonColor = env->groundColor = Color::Black();
  env->ambientColor = Color::Black();
  box->Owner().SetActive(false);
  engine::Material glow("Glow");
  glow.SetColor("_EmissionColor", {4.0f, 4.0f, 4.0f, 1.0f});
  AddMesh("Spot", *sphere, {0, 0, 0}, 0.6f, Color::Black())->material = &glow;
  f->Start();
  Frame();
  // The spot is about 7 pixels across around (32, 24); 8 pixels out is black without bloom.
  EXPECT_GT(At(32, 24).r, 240);
  EXPECT_LT(At(40, 24).r, 3);

  auto* bloom = camera->AddComponent<engine::Bloom>();
  bloom->threshold = 0.5f;  // below 1, so an 8-bit fallback target still glows
  bloom->intensity = 2.5f;
  Frame();
  EXPECT_GT(At(40, 24).r, 10);
  EXPECT_GT(At(32, 16).r, 10);
  EXPECT_LT(At(2, 2).r, 5);  // a glow, not a wash over the whole screen
}

// A played start brings its programs in one a frame: the first picture has the scene but no glow yet, the
// glow then grows in without a jump, and a dozen frames on the picture is the one drawn without a warm-up.
TEST_F(GlRender, AWarmUpStartShowsTheSceneAtOnceFadesTheGlowInAndEndsOnTheFinishedPicture) {
  env->skyTopColor = env->skyHorizonColor = env->groundColor = Color::Black();
  box->GetTransform().Position({-2.5f, 0.0f, 0.0f});
  box->GetTransform().LocalScale(Vector3(1.0f));
  auto* lamp = scene->CreateObject("Lamp");  // reaches the spot, not the box: both lit builds draw
  lamp->GetTransform().Position({1.0f, 0.0f, -1.0f});
  auto* light = lamp->AddComponent<engine::Light>();
  light->lightType = engine::LightType::Point;
  light->range = 1.5f;
  engine::Material glow("Glow");
  glow.SetColor("_EmissionColor", {4.0f, 4.0f, 4.0f, 1.0f});
  AddMesh("Spot", *sphere, {0.6f, 0, 0}, 0.6f, Color::Black())->material = &glow;
  auto* bloom = camera->AddComponent<engine::Bloom>();
  bloom->threshold = 0.5f;
  bloom->intensity = 2.5f;
  auto* grade = camera->AddComponent<engine::ColorCorrection>();
  grade->saturation = 0.5f;  // joins the composite, as in a level's menu
  f->Start();
  Frame();
  const std::vector<std::uint8_t> finished = pixels;
  const Pixel halo = At(44, 24);  // beside the spot: lit by the glow alone
  ASSERT_GT(halo.r, 10);

  s_backend->WarmUpOverFirstFrames();
  Frame();
  EXPECT_GT(At(37, 24).r, 240) << "the spot itself";
  const Pixel boxPixel = At(16, 24);
  EXPECT_GT(boxPixel.r, boxPixel.g + 10) << "the red box";
  EXPECT_GT(boxPixel.g, 10) << "greyed half way, as before";
  EXPECT_LT(At(44, 24).r, 3) << "no glow yet";
  int last = At(44, 24).r, frames = 1;
  bool between = false;
  while (pixels != finished && frames < 40) {
    Frame();
    ++frames;
    EXPECT_GE(At(44, 24).r, last) << "frame " << frames;
    between = between || (At(44, 24).r > 3 && At(44, 24).r < halo.r);
    last = At(44, 24).r;
  }
  EXPECT_EQ(pixels, finished);
  EXPECT_TRUE(between) << "the glow fades in";
  EXPECT_LE(frames, 15);
}

// The warm-up's first frame asks the overlays to draw once more, before the image's last passes, with every
// pixel scissored away (that only builds their programs early): the screen shows them once, as without it.
TEST_F(GlRender, AWarmUpStartShowsTheOverlayOnceOverTheFirstPicture) {
  engine::GlUiOverlay ui(std::string(ZEPHRA_SOURCE_DIR) + "/content/shaders");
  std::string error;
  ASSERT_TRUE(ui.Initialize(error)) << error;
  int asked = 0;
  ui.SetFrameSource([&asked](engine::UIDrawList& list, engine::Vector2) {
    ++asked;
    // Half see-through over the left half: drawn twice, it would show whiter than drawn once.
    list.Shape({0.0f, 0.0f, WIDTH / 2.0f, HEIGHT}, {1.0f, 1.0f, 1.0f, 0.5f}, engine::UIDrawShape::Rectangle,
               0.0f);
  });
  s_backend->AddOverlay(&ui);
  f->Start();
  Frame();
  const std::vector<std::uint8_t> once = pixels;
  EXPECT_GT(At(2, 2).r, At(61, 2).r + 50) << "the overlay whitens the sky on the left";

  asked = 0;
  s_backend->WarmUpOverFirstFrames();
  Frame();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(pixels, once);
  for (int i = 0; i < 15; ++i) Frame();  // the warm-up over, for the tests after this one
  EXPECT_EQ(pixels, once);
  s_backend->RemoveOverlay(&ui);
}

// Seen from just above the sea, a wall further out shows down to the sea's level; where the sea's grid
// carries its waves (the water's build that raises the grid), their crests hide the foot of the wall.
TEST_F(GlRender, ASeaWhoseGridCarriesItsWavesRaisesCrestsOverWhatLiesBehind) {
  box->Owner().SetActive(false);
  AddMesh("Wall", *cube, {0.0f, 2.5f, 30.0f}, 15.0f, {1.0f, 0.0f, 0.0f, 1.0f});
  env->skyTopColor = env->skyHorizonColor = env->groundColor = {0.0f, 0.0f, 1.0f, 1.0f};
  camera->GetTransform().Position({0.0f, 3.0f, 0.0f});
  auto* water = scene->CreateObject("Water")->AddComponent<engine::WaterSurface>();
  water->size = {400.0f, 400.0f};
  water->resolution = 256;  // 1.6 m squares: waves 9 to 76 m long are all carried
  water->waveLength = 40.0f;
  water->deepColor = water->shallowColor = {0.0f, 1.0f, 0.0f, 1.0f};
  f->Start();
  const auto wallPixels = [this] {
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) n += At(x, y).r > 100 && At(x, y).g < 60 ? 1 : 0;
    }
    return n;
  };
  water->waveHeight = 0.0f;  // flat
  Frame();
  const int flat = wallPixels();
  water->waveHeight = 2.5f;  // crests up to about 5 m, over the camera's 3
  Frame();
  const int wavy = wallPixels();
  EXPECT_GT(flat, WIDTH * HEIGHT / 8) << "the wall, from the sea's level up";
  EXPECT_LT(wavy, flat - WIDTH / 2) << "its foot hidden by crests";
}

// A flat image keeps its colour through every level of the glow's sum, so with threshold 0 and intensity 1
// the bloom doubles it, whatever the number of levels (the top level counted twice or not) and however
// small the image (a 2 x 2 one has no quarter-size level).
TEST_F(GlRender, BloomOfAFlatImageAtThresholdZeroAddsTheImageTimesTheIntensity) {
  env->skyTopColor = env->skyHorizonColor = env->groundColor = {0.25f, 0.25f, 0.25f, 1.0f};
  box->Owner().SetActive(false);
  auto* bloom = camera->AddComponent<engine::Bloom>();
  bloom->threshold = 0.0f;
  bloom->intensity = 1.0f;
  f->Start();
  engine::RenderTexture& screen = const_cast<engine::RenderTexture&>(s_render->Screen());
  for (const auto& [width, height] : {std::pair{WIDTH, HEIGHT}, std::pair{2, 2}}) {
    for (const int iterations : {0, 2, 5}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", iterations " + std::to_string(iterations));
      bloom->blurIterations = iterations;
      Frame();  // the bloom's material takes the settings
      engine::RenderTexture image("Image", width, height), bloomed("Bloomed", width, height);
      s_backend->BeginFrame(screen);
      s_backend->DrawScene(*camera->GetComponent<engine::Camera>(), f->Active(), image);
      s_backend->Blit(image, bloomed, &bloom->EffectMaterial());
      s_backend->EndFrame();
      std::vector<std::uint8_t> rgba;
      int w = 0, h = 0;
      ASSERT_TRUE(s_backend->ReadPixels(bloomed, rgba, w, h));
      for (std::size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_NEAR(rgba[i], 128, 3) << "pixel " << i / 4;
        ASSERT_NEAR(rgba[i + 2], 128, 3) << "pixel " << i / 4;
      }
    }
  }
}

// The screen is cleared only when nothing drew it, so a frame without a camera must still show black,
// not the last camera's picture.
TEST_F(GlRender, AFrameWithoutACameraShowsBlack) {
  f->Start();
  Frame();
  ASSERT_GT(MeanBrightness(), 20.0);
  camera->SetActive(false);
  Frame();
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()) * 3 / 4);
}

TEST_F(GlRender, SaturationZeroLeavesOnlyGreys) {
  AddMesh("RightMarker", *cube, {2.2f, 0.0f, 0.0f}, 0.6f, {0.1f, 0.9f, 0.1f, 1.0f});
  camera->AddComponent<engine::ColorCorrection>()->saturation = 0.0f;
  f->Start();
  Frame();
  EXPECT_GT(MeanBrightness(), 20.0);
  int coloured = 0;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const Pixel p = At(x, y);
      coloured += std::abs(p.r - p.g) > 2 || std::abs(p.g - p.b) > 2;
    }
  }
  EXPECT_EQ(coloured, 0);
}

TEST_F(GlRender, ColourSplitReadsEachChannelFromItsOffsetInsideTheAreaOnly) {
  f->Start();
  Frame();
  const std::vector<std::uint8_t> plain = pixels;
  const Pixel centre = At(32, 24);

  engine::Material split("Split", "extras/color_split");
  auto* effect = camera->AddComponent<MaterialEffect>();
  effect->material = &split;
  Frame();  // every vector zero: no area, the image as it was (give or take filtering's rounding)
  int changed = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) changed += std::abs(pixels[i] - plain[i]) > 2;
  EXPECT_EQ(changed, 0);

  split.SetVector("_Area", {0.0f, 0.0f, 1.0f, 0.5f});   // the bottom half of the screen
  split.SetVector("_Red", {-0.25f, 0.0f, 0.0f, 0.0f});  // red from 16 pixels to the left
  Frame();
  const Pixel top = At(32, 20);  // above the area: untouched red box
  EXPECT_GT(top.r, 200);
  const Pixel shifted = At(32, 28);  // inside: red comes from the sky at x = 16, green and blue stay
  EXPECT_LT(shifted.r, 120);
  EXPECT_NEAR(shifted.g, centre.g, 3);
  EXPECT_NEAR(shifted.b, centre.b, 3);
  EXPECT_GT(At(48, 28).r, 200);  // and the box's red turns up 16 pixels right of where it was
}

// The back end holds effect passes back: a colour correction joins the bloom's composite, the last pass
// draws straight into the screen, and a pass that writes the texture it reads trades targets. Drawn
// pass by pass instead (reading each texture back forces that), the picture must be the same.
TEST_F(GlRender, AnEffectChainHeldBackMatchesTheSameChainDrawnPassByPass) {
  AddMesh("RightMarker", *cube, {2.2f, 0.0f, 0.0f}, 0.6f, {0.1f, 0.9f, 0.1f, 1.0f});
  engine::Material glow("Glow");
  glow.SetColor("_EmissionColor", {3.0f, 2.0f, 0.5f, 1.0f});
  AddMesh("Spot", *sphere, {-1.5f, 1.2f, -1.0f}, 0.5f, Color::Black())->material = &glow;
  f->Start();
  Frame();
  const Pixel plainMarker = At(51, 22);  // above the split's area

  auto* bloom = camera->AddComponent<engine::Bloom>();
  bloom->threshold = 0.5f;
  bloom->intensity = 1.5f;
  auto* grade = camera->AddComponent<engine::ColorCorrection>();
  grade->saturation = 0.4f;
  engine::Material split("Split", "extras/color_split");
  split.SetVector("_Area", {0.0f, 0.0f, 1.0f, 0.5f});
  split.SetVector("_Red", {-0.1f, 0.0f, 0.0f, 0.0f});
  camera->AddComponent<MaterialEffect>()->material = &split;
  Frame();
  Frame();  // the effects' materials now hold the settings above
  const std::vector<std::uint8_t> chained = pixels;

  engine::RenderTexture image("Image", WIDTH, HEIGHT), bloomed("Bloomed", WIDTH, HEIGHT),
      graded("Graded", WIDTH, HEIGHT), splitted("Split", WIDTH, HEIGHT);
  engine::RenderTexture& screen = const_cast<engine::RenderTexture&>(s_render->Screen());
  std::vector<std::uint8_t> readBack;
  int w = 0, h = 0;
  s_backend->BeginFrame(screen);
  s_backend->DrawScene(*camera->GetComponent<engine::Camera>(), f->Active(), image);
  s_backend->Blit(image, bloomed, &bloom->EffectMaterial());
  ASSERT_TRUE(s_backend->ReadPixels(bloomed, readBack, w, h));
  s_backend->Blit(bloomed, graded, &grade->EffectMaterial());
  ASSERT_TRUE(s_backend->ReadPixels(graded, readBack, w, h));
  s_backend->Blit(graded, splitted, &split);
  ASSERT_TRUE(s_backend->ReadPixels(splitted, readBack, w, h));
  s_backend->Blit(splitted, screen, nullptr);
  s_backend->EndFrame();
  ASSERT_TRUE(s_backend->ReadPixels(screen, pixels, w, h));

  ASSERT_EQ(pixels.size(), chained.size());
  int differing = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) differing += std::abs(pixels[i] - chained[i]) > 2;
  EXPECT_EQ(differing, 0);
  // And the chain did its work: the colours faded towards grey (saturation 0.4), still green.
  const Pixel marker = At(51, 22);
  ASSERT_GT(plainMarker.g - plainMarker.r, 100);
  EXPECT_LT(marker.g - marker.r, (plainMarker.g - plainMarker.r) * 6 / 10);
  EXPECT_GT(marker.g, marker.r);
}

TEST_F(GlRender, AColourSplitThatSplitsNothingCostsNoPassAndChangesNoPixel) {
  engine::Material glow("Glow");
  glow.SetColor("_EmissionColor", {3.0f, 2.0f, 0.5f, 1.0f});
  AddMesh("Spot", *sphere, {-1.5f, 1.2f, -1.0f}, 0.5f, Color::Black())->material = &glow;
  camera->AddComponent<engine::Bloom>()->threshold = 0.5f;
  f->Start();
  Frame();
  Frame();
  const int bloomPasses = s_backend->LastFrameStats().passes;
  const std::vector<std::uint8_t> bloomed = pixels;

  // The levels' split as shipped: nothing set, so the shader would copy its source unchanged.
  auto* split = camera->AddComponent<RGBSplitEffect>();
  Frame();
  EXPECT_EQ(s_backend->LastFrameStats().passes, bloomPasses);
  EXPECT_EQ(pixels, bloomed);

  split->splitDefine.area = {0.0f, 0.0f, 1.0f, 0.5f};
  split->splitDefine.red = {-0.1f, 0.0f, 0.0f, 0.0f};
  Frame();
  EXPECT_EQ(s_backend->LastFrameStats().passes, bloomPasses + 1);
  EXPECT_NE(pixels, bloomed);
}

// At 0.5 the bloom's composite draws at the image's size and a copy stretches it; at 0.8 the composite
// draws the screen itself, reading its images stretched: one pass fewer, the same picture.
TEST_F(GlRender, ARenderScaleStretchesASmallerImageOverTheWholeScreen) {
  f->Start();
  for (const bool bloom : {false, true}) {
    if (bloom) camera->AddComponent<engine::Bloom>();
    s_render->RenderScale(1.0f);
    Frame();
    const Pixel centre = At(WIDTH / 2, HEIGHT / 2), corner = At(2, 2);
    const double brightness = MeanBrightness();
    const int fullSizePasses = s_backend->LastFrameStats().passes;
    for (const float scale : {0.5f, 0.8f}) {
      SCOPED_TRACE(std::string(bloom ? "through the bloom's composite" : "copied to the screen") +
                   ", scale " + std::to_string(scale));
      s_render->RenderScale(scale);
      Frame();
      // The box still fills the middle and the sky the corners, at the same place on the screen.
      EXPECT_NEAR(At(WIDTH / 2, HEIGHT / 2).r, centre.r, 12);
      EXPECT_NEAR(At(2, 2).b, corner.b, 12);
      EXPECT_NEAR(MeanBrightness(), brightness, brightness * 0.05);
      EXPECT_EQ(s_render->ChainTexture(0).Width(), std::lround(WIDTH * scale));
      EXPECT_EQ(s_backend->LastFrameStats().passes, fullSizePasses + (bloom && scale < 0.7f ? 1 : 0));
    }
  }
}

TEST_F(GlRender, ATrailDrawsAsARibbonFacingTheCamera) {
  SceneObject* mover = scene->CreateObject("Mover");
  mover->GetTransform().Position({-3.0f, -1.0f, -2.0f});
  auto* trail = mover->AddComponent<engine::TrailRenderer>();
  trail->startWidth = trail->endWidth = 0.3f;
  trail->startColor = trail->endColor = Color::White();
  f->Start();
  for (int i = 0; i <= 12; ++i) {
    mover->GetTransform().Position({-3.0f + 0.5f * static_cast<float>(i), -1.0f, -2.0f});
    Frame();
  }
  ASSERT_GE(trail->PointCount(), 2u);
  // The path at y = -1, 3 units in front of the camera, crosses row 38.
  int brightest = 0;
  for (int y = 34; y <= 42; ++y) brightest = std::max(brightest, At(20, y).r + At(20, y).g);
  EXPECT_GT(brightest, 400);
  EXPECT_TRUE(IsSky(At(20, 30)));
}

TEST_F(GlRender, AMeshIsUploadedOnceAndAgainOnlyWhenItsVersionMoves) {
  f->Start();
  Frame();
  const std::uint64_t first = s_backend->LastFrameStats().meshUploads;
  Frame();
  Frame();
  EXPECT_EQ(s_backend->LastFrameStats().meshUploads, first);
  cube->vertices[0].x -= 0.01f;
  ++cube->version;
  Frame();
  EXPECT_EQ(s_backend->LastFrameStats().meshUploads, first + 1);
}

TEST_F(GlRender, ShaderErrorsNameTheFileAndQuoteTheDriver) {
  engine::GlProgram program;
  std::string error;
  const std::string vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  EXPECT_FALSE(program.Build(vertex, "good.vert", "#version 300 es\nvoid main() { nonsense; }\n",
                             "broken.frag", error));
  EXPECT_NE(error.find("broken.frag"), std::string::npos) << error;
  EXPECT_NE(error.find("nonsense"), std::string::npos) << error;  // the info log names the culprit
  EXPECT_FALSE(program.Valid());

  engine::GlRenderBackend missing("/nonexistent/shaders");
  EXPECT_FALSE(missing.Initialize(error));
  EXPECT_NE(error.find("/nonexistent/shaders/fullscreen.vert"), std::string::npos) << error;
}

// Directional light is summed per vertex: on a flat face that is the face's own Lambert term at every pixel,
// here a cube face-on to the camera lit at 60 degrees (half the light) plus a second light from behind it.
TEST_F(GlRender, DirectionalLightOnAFlatFaceIsItsLambertTermAtEveryPixel) {
  auto* sun = scene->FindObjectOfType<engine::Light>();
  ASSERT_NE(sun, nullptr);
  sun->GetTransform().LocalRotation(engine::Rotation::Euler(0.0f, 60.0f, 0.0f));
  auto* back = scene->CreateObject("Back")->AddComponent<engine::Light>();
  back->GetTransform().LocalRotation(
      engine::Rotation::Euler(0.0f, 180.0f, 0.0f));  // lights the far side only
  f->Start();
  Frame();
  const Color ambient = env->ambientColor;
  const Color base = box->color;
  const auto expected = [&](float lit, float ambientPart, float baseColor) {
    return static_cast<int>(std::lround(std::clamp(baseColor * (ambientPart + lit), 0.0f, 1.0f) * 255.0f));
  };
  // The face covers the middle of the view; sample its centre and near two of its corners.
  for (const auto& [x, y] : {std::pair{WIDTH / 2, HEIGHT / 2}, std::pair{WIDTH / 2 - 8, HEIGHT / 2 - 8},
                             std::pair{WIDTH / 2 + 8, HEIGHT / 2 + 8}}) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
    const Pixel p = At(x, y);
    EXPECT_NEAR(p.r, expected(0.5f, ambient.r, base.r), 2);
    EXPECT_NEAR(p.g, expected(0.5f, ambient.g, base.g), 2);
    EXPECT_NEAR(p.b, expected(0.5f, ambient.b, base.b), 2);
  }
}

// A wall of 3200 triangles is drawn in clusters, each given only the point lights that reach it; the
// same wall as two triangles is one draw with every light. A lamp over a corner where clusters meet and
// one far out of range must give the same picture either way, and the lamp must show.
TEST_F(GlRender, AMeshDrawnInClustersIsLitAndCoveredAsTheSameMeshDrawnWhole) {
  box->Owner().SetActive(false);
  scene->FindObjectOfType<engine::Light>()->intensity = 0.2f;
  env->ambientColor = {0.05f, 0.05f, 0.05f, 1.0f};
  const auto lamp = [&](const char* name, Vector3 position) {
    SceneObject* o = scene->CreateObject(name);
    o->GetTransform().Position(position);
    auto* l = o->AddComponent<engine::Light>();
    l->lightType = engine::LightType::Point;
    l->range = 2.0f;
    l->intensity = 2.0f;
  };
  lamp("Lamp", {0.8f, 0.8f, -0.6f});
  lamp("FarLamp", {30.0f, 0.0f, -0.5f});
  const std::unique_ptr<engine::Mesh> fine = engine::BuiltinMeshes::Plane(40),
                                      whole = engine::BuiltinMeshes::Plane(1);
  const auto wall = [&](const char* name, engine::Mesh& mesh) {
    engine::MeshRenderer* r = AddMesh(name, mesh, {0.0f, 0.0f, 0.0f}, 0.8f, {0.8f, 0.8f, 0.8f, 1.0f});
    r->GetTransform().LocalRotation(engine::Rotation::Euler(-90.0f, 0.0f, 0.0f));  // facing the camera
    return &r->Owner();
  };
  SceneObject* clustered = wall("Clustered", *fine);
  SceneObject* single = wall("Single", *whole);
  single->SetActive(false);
  f->Start();
  Frame();
  const std::vector<std::uint8_t> inClusters = pixels;
  clustered->SetActive(false);
  single->SetActive(true);
  Frame();

  int differing = 0, sky = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) differing += std::abs(pixels[i] - inClusters[i]) > 1;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) sky += IsSky(At(x, y));
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(sky, 0) << "the wall covers the view";
  // The lamp is up and to the right of the middle: bright there, the far side of the wall dim.
  const Pixel lit = At(WIDTH / 2 + 8, HEIGHT / 2 - 8), dim = At(4, HEIGHT - 4);
  EXPECT_GT(lit.r, dim.r + 60) << lit.r << " against " << dim.r;
}

// Linear fog between its start and end distance: none on the near box, all of it on a box past the end,
// half on a wall half way, whether or not a point light reaches the mesh.
TEST_F(GlRender, FogGrowsLinearlyFromItsStartToItsEndDistance) {
  env->fog = true;
  env->fogColor = {0.0f, 1.0f, 0.0f, 1.0f};
  env->fogStart = 10.0f;
  env->fogEnd = 30.0f;
  env->ambientColor = Color::Black();
  scene->FindObjectOfType<engine::Light>()->intensity = 0.0f;  // unlit: black but for the fog
  box->color = Color::White();
  SceneObject* lamp = scene->CreateObject("Lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  light->lightType = engine::LightType::Point;
  light->intensity = 0.0f;  // adds nothing, but puts the meshes it reaches on the point-light shader
  light->range = 10.0f;
  AddMesh("Far", *cube, {-20.0f, 0.0f, 40.0f}, 8.0f, Color::White());
  // A wall 20 units from the camera across the right of the view: facing it, every pixel is ~20 away.
  AddMesh("Half", *cube, {12.0f, 0.0f, 15.0f}, 6.0f, Color::White());
  f->Start();
  // Out of every mesh's reach, then by the far box.
  for (const Vector3 at : {Vector3(40.0f, 0.0f, -20.0f), Vector3(-20.0f, 0.0f, 33.0f)}) {
    SCOPED_TRACE(testing::Message() << "lamp at " << at.x << ", " << at.z);
    lamp->GetTransform().Position(at);
    Frame();
    EXPECT_LT(At(32, 24).g, 3) << "the near box, 4 units away";
    EXPECT_GT(At(12, 21).g, 250) << "the far box, 40 units away (the sky there: about 70)";
    EXPECT_NEAR(At(60, 24).g, 128, 24) << "the wall, about 20 away";
  }
}

// The sea seen from above at a slant, with a red ground tone under the horizon that only a hole in the
// water would show: a wide flat sea (one quad per tile) and a sea whose grid carries its waves (full
// detail near the camera, coarser tiles further out).
TEST_F(GlRender, TheSeaLeavesOutTilesOutOfViewAndCoversItsPartOfTheViewWithoutHoles) {
  struct Case {
    const char* name;
    float size;
    int resolution;
    float waveHeight, waveLength;
    bool flat;
  };
  const Case cases[] = {{"flat", 2400.0f, 128, 0.25f, 9.0f, true},
                        {"wavy", 2000.0f, 256, 1.5f, 40.0f, false}};
  box->Owner().SetActive(false);
  env->skyTopColor = env->skyHorizonColor = {0.1f, 0.2f, 0.9f, 1.0f};
  env->groundColor = {1.0f, 0.0f, 0.0f, 1.0f};
  env->sunColor = {0.2f, 0.2f, 0.2f, 1.0f};
  camera->GetTransform().Position({0.0f, 60.0f, 0.0f});
  camera->GetTransform().LocalRotation(engine::Rotation::Euler(20.0f, 0.0f, 0.0f));  // 20 degrees down
  camera->GetComponent<engine::Camera>()->farClip = 5000.0f;
  auto* water = scene->CreateObject("Water")->AddComponent<engine::WaterSurface>();
  f->Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    water->size = {c.size, c.size};
    water->resolution = c.resolution;
    water->waveHeight = c.waveHeight;
    water->waveLength = c.waveLength;
    Frame();
    const engine::GlFrameStats& stats = s_backend->LastFrameStats();
    const int tiles = (c.resolution + 15) / 16;
    EXPECT_GT(stats.culled, tiles * tiles / 4) << "the tiles behind and beside the camera";
    if (c.flat) {
      EXPECT_LE(stats.triangles, 2 * tiles * tiles);
    }
    // The horizon is 10 degrees under the top of the 60-degree view: a sixth of the way down, and the sea's
    // edge lies beyond it; everything from a row further down is water.
    int holes = 0;
    for (int y = HEIGHT / 6 + 2; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) holes += At(x, y).r > 120 ? 1 : 0;
    }
    EXPECT_EQ(holes, 0);
  }
}

// A blit's uniforms are looked up once per program, and values once per material: what reaches the shader
// must still follow the material's properties (changed, or added after the first draw), another material,
// the global values (set later, cleared) and a pass's own overrides, draw after draw.
TEST_F(GlRender, ABlitsValuesFollowItsMaterialTheGlobalsAndItsOverridesFromDrawToDraw) {
  engine::GlBlitter blitter;
  std::string error;
  const std::string dir = std::string(ZEPHRA_SOURCE_DIR) + "/content/shaders";
  ASSERT_TRUE(blitter.Initialize(dir, error)) << error;
  const std::string vertex =
      "#version 300 es\nout vec2 vUv;\nvoid main() {\n"
      "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
      "  vUv = p;\n  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n}\n";
  const std::string fragment =
      "#version 300 es\nprecision highp float;\nuniform float _Gain;\n"
      "uniform vec4 _Tint;\nout vec4 fragColor;\n"
      "void main() { fragColor = vec4(_Gain, _Tint.y, 0.0, 1.0); }\n";
  engine::GlProgram probe;
  ASSERT_TRUE(probe.Build(vertex, "probe.vert", fragment, "probe.frag", error)) << error;
  engine::GlRenderTarget target;
  ASSERT_TRUE(target.Ensure(4, 4, engine::GlRenderTarget::Format::Rgba8, false));
  engine::Material first("First", "probe"), second("Second", "probe");
  first.SetColor("_Tint", {0.0f, 1.0f, 0.0f, 1.0f});
  engine::Shader::ClearGlobals();

  struct Step {
    const char* what;
    std::function<void()> change;
    const engine::Material* material;
    float overrideGain;  // below zero: none
    int red, green;
  };
  const Step steps[] = {
      {"nothing set", [] {}, &first, -1.0f, 0, 255},
      {"a global set", [] { engine::Shader::SetGlobalFloat("_Gain", 0.5f); }, &first, -1.0f, 128, 255},
      {"the material's own, added", [&] { first.SetFloat("_Gain", 0.25f); }, &first, -1.0f, 64, 255},
      {"the material's own, changed", [&] { first.SetFloat("_Gain", 0.75f); }, &first, -1.0f, 191, 255},
      {"an override", [] {}, &first, 1.0f, 255, 255},
      {"another material", [] {}, &second, -1.0f, 128, 0},
      {"the globals cleared", [] { engine::Shader::ClearGlobals(); }, &second, -1.0f, 0, 0},
      {"the first again", [] {}, &first, -1.0f, 191, 255},
  };
  std::vector<std::uint8_t> rgba;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const engine::GlBlitter::Override gain[] = {{"_Gain", engine::Vector4(step.overrideGain, 0, 0, 0)}};
    const std::span<const engine::GlBlitter::Override> overrides =
        step.overrideGain >= 0.0f ? std::span<const engine::GlBlitter::Override>(gain)
                                  : std::span<const engine::GlBlitter::Override>();
    blitter.Draw({target.Framebuffer(), 4, 4}, probe, 0, 4, 4, step.material, overrides);
    engine::GlPixelReadback::ReadTopRowFirst(target.Framebuffer(), 4, 4, rgba);
    EXPECT_NEAR(rgba[0], step.red, 1);
    EXPECT_NEAR(rgba[1], step.green, 1);
  }
  blitter.EndPasses();
  engine::Shader::ClearGlobals();
}

TEST_F(GlRender, ARunningFrameAllocatesNothingOnceWarm) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  AddMesh("RightMarker", *sphere, {2.2f, 0.0f, 0.0f}, 0.6f, {0.1f, 0.9f, 0.1f, 0.5f});  // transparent
  scene->CreateObject("Lamp")->AddComponent<engine::Light>()->lightType = engine::LightType::Point;
  scene->CreateObject("Water")->AddComponent<engine::WaterSurface>()->resolution = 8;
  SceneObject* mover = scene->CreateObject("Mover");
  mover->AddComponent<engine::TrailRenderer>();
  camera->AddComponent<engine::Bloom>();
  camera->AddComponent<engine::ColorCorrection>();
  f->Start();
  for (int i = 0; i < 4; ++i) {
    mover->GetTransform().Position({0.3f * static_cast<float>(i), -1.0f, -2.0f});
    Frame();
  }
  const std::uint64_t before = testing_support::AllocationCount();
  for (int i = 0; i < 5; ++i) s_render->Render(f->Active());
  EXPECT_EQ(testing_support::AllocationCount(), before);
}

}  // namespace
