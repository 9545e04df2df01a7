// The OpenGL ES 3.0 back end: the scene into HDR off-screen targets, image effects through their shaders, the
// screen. Effect passes are held back until needed, so a colour correction joins the bloom's composite and
// the last pass before the screen copy draws into the screen itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

class GlOverlay;

struct GlFrameStats {
  int drawCalls = 0;  // scene draws; image-effect passes are counted in blits
  std::int64_t triangles = 0;
  int culled = 0;
  int blits = 0;
  int passes = 0;  // full-screen passes drawn (the bloom's small ones included), after joining blits
  std::uint64_t meshUploads = 0;  // since start
  // With pass timing on (benchmarks): wall time of each part of the frame, each one waited for.
  std::int64_t sceneNs = 0;                                          // the scene pass
  std::int64_t sceneOpaqueNs = 0, sceneWaterNs = 0, sceneSkyNs = 0;  // parts of it, each waited for too
  std::int64_t effectsNs = 0;  // image-effect blits into off-screen targets
  std::int64_t screenNs = 0;   // blits into the screen
  std::int64_t overlayNs = 0;  // the overlays
};

// Needs a current GL ES 3.0 context from construction to destruction (the platform owns it).
class GlRenderBackend : public RenderBackend {
 public:
  // shaderDir: the folder with lit.vert, copy.frag, engine/bloom_*.frag and the rest. preferHdr
  // false keeps the off-screen targets 8-bit even where half floats work (cheaper on software GL).
  explicit GlRenderBackend(std::string shaderDir, bool preferHdr = true);
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  // Compiles every shader and picks the off-screen format. False when a shader fails, with error
  // naming the file and quoting the GL info log.
  bool Initialize(std::string& error);

  // The first start on software GL builds each program at its first draw (50-150 ms apiece): from now
  // on the first frame draws with only the programs it cannot do without and the others are brought in
  // one a frame (the meshes no point light reaches, then the bloom's passes, whose glow then fades in),
  // so the first picture comes sooner. The first frame also asks the overlays to draw once, all scissored
  // away, before the image's last passes, so their programs are built while the driver's threads raster
  // the scene. About a dozen frames on, the picture is what it would have been.
  // Off by default (tests and screenshots want the finished picture from the first frame).
  void WarmUpOverFirstFrames();

  void BeginFrame(RenderTexture& screen) override;
  void DrawScene(const Camera& camera, const Scene& scene, RenderTexture& target) override;
  void Blit(RenderTexture& source, RenderTexture& destination, const Material* material) override;
  void EndFrame() override;
  void Discard(RenderTexture& texture) override;

  // Overlays are not owned; remove one before it dies.
  void AddOverlay(GlOverlay* overlay);
  void RemoveOverlay(GlOverlay* overlay);

  // The pixels of a texture this back end drew, or of the screen (the texture given to BeginFrame),
  // as 8-bit RGBA rows from the top of the image down. The screen must be read before the buffers
  // are swapped. False (and nothing written) for a texture never drawn. A texture discarded since its
  // last blit may hold older pixels: the pass into it may never have been drawn.
  bool ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba, int& width, int& height);

  // Waits until everything queued so far is drawn (benchmarks time whole frames with it).
  void Finish();
  // Benchmarks only: waits for the GL around each part of the frame and times it into LastFrameStats.
  // Off by default; the waits cost the overlap a frame would otherwise have.
  void TimePasses(bool on);
  // Times the scene pass's opaque meshes, water and sky apart (more waits: the pass's own total grows).
  void TimeSceneParts(bool on);

  bool HdrTargets() const;  // RGBA16F off-screen targets, else RGBA8
  const std::string& ShaderDir() const;
  const GlFrameStats& LastFrameStats() const;
  // The renderer and version strings of the context, for the start-up log.
  std::string DriverDescription() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
