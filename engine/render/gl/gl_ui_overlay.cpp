// The UI and ads overlay: canvases walked depth first, shapes in one SDF shader, text from baked DejaVu atlases.
#include "engine/render/gl/gl_ui_overlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <stb_truetype.h>

#include "engine/ads/ad_overlay_layout.h"
#include "engine/ads/ads_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/overlay_painter.h"
#include "engine/render/gl/overlay_panel.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// The atlas covers codes 32 to 126, as 32 + 95 - 1 = 126. Glyph index and character code differ by
// FIRST_CHAR, so both constants must match what is baked and what is looked up.
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 95;  // printable ASCII; anything else shows as '?'
constexpr int MAX_ATLASES = 32;  // beyond this the nearest size is scaled
// Sizes above this are drawn from the 200 pixel atlas and stretched, so 300 pixel text uses k =
// 1.5.
constexpr int MAX_FONT_PIXELS = 200;

// The order matters: DrawObject casts the numbers 0, 1 and 2 to these values. Start is the left or
// the top edge, End the right or the bottom.
enum class Align { Start, Center, End };

// The stb_truetype info keeps a pointer into data, so the bytes must stay loaded and unchanged for
// as long as info is used.
struct Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool loaded = false;
};

// One font at one pixel size, with its metrics in atlas pixels; DrawText scales them by k to the
// size asked for. The texture is a plain GL name without an owner here: copying an Atlas copies
// the name, and the overlay's destructor deletes it.
struct Atlas {
  int font = 0;
  int pixels = 0;
  GLuint texture = 0;
  int width = 0;
  int height = 0;
  float ascent = 0.0f;
  float lineHeight = 0.0f;
  stbtt_bakedchar chars[CHAR_COUNT]{};
};

// A turn about a screen point, anticlockwise; the default leaves everything where it is.
struct Turn {
  Vector2 about{0.0f, 0.0f};
  float cos = 1.0f;
  float sin = 0.0f;

  // Takes the sine and cosine once, so that turning the four corners of each glyph costs only
  // multiplications.
  static Turn About(Vector2 point, float radians) { return {point, std::cos(radians), std::sin(radians)}; }

  // With a quarter turn about (10, 10), the point (12, 10) has d = (2, 0) and lands on (10, 12).
  Vector2 Apply(Vector2 p) const {
    const Vector2 d = p - about;
    return about + Vector2(d.x * cos - d.y * sin, d.x * sin + d.y * cos);
  }
};

// The turn of an element's Transform in the screen's plane: where its x axis points, seen from the front.
float ZAngle(const Transform& transform) {
  // Only x and y of the turned axis count, so a tilt out of the screen's plane is flattened. A
  // quarter turn about z gives (0, 1) and so pi / 2.
  const glm::vec3 x = transform.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

// The given alpha replaces the graphic's own colour alpha; callers pass VisibleAlpha. A matching
// tint multiplies both the rgb and that alpha: a red of 0.5 under a tint of 0.8 becomes 0.4.
Color Tinted(const Graphic& graphic, float alpha) {
  Color c = graphic.color;
  // The tint of a selectable whose target is this graphic (on the same object or the parent).
  for (const SceneObject* o = &graphic.Owner(); o; o = o->Parent()) {
    const Selectable* s = o->GetComponent<Selectable>();
    if (s && s->IsActiveAndEnabled() && s->TargetGraphic() == &graphic) {
      const Color t = s->CurrentTint();
      c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a};
      alpha *= t.a;
      break;
    }
    // The first pass looks at the owner and falls through to the parent; the second ends here, so
    // higher ancestors are not searched.
    if (o != &graphic.Owner()) break;
  }
  c.a = alpha;
  return c;
}

}  // namespace

// The drawing state behind GlUiOverlay. It is also the OverlayPainter handed to the tool panels,
// so their rectangles and text take the same path, and count in the same draw calls, as the UI and
// the ads.
struct GlUiOverlay::Impl : OverlayPainter {
  std::string shaderDir;
  GlProgram shape;
  GlProgram text;
  GLuint emptyVao = 0;
  GLuint textVao = 0;
  GLuint textVbo = 0;
  std::size_t textVboBytes = 0;
  // Four floats a vertex, x, y, s, t, and six vertices a glyph.
  std::vector<float> glyphVertices;  // reused every draw
  std::vector<std::pair<std::size_t, std::size_t>> lineBreaks;  // reused: each line's [from, to)
  Font fonts[2];                     // regular, bold
  std::vector<Atlas> atlases;
  std::vector<Canvas*> order;
  std::vector<AdsSystem::BannerOverlay> banners;
  // Not owned: a panel has to be removed before it is destroyed. They paint in the order they were
  // added.
  std::vector<OverlayPanel*> panels;
  int drawCalls = 0;
  int lastDrawCalls = 0;
  std::uint64_t lastDrawNs = 0;
  // Size of the target in pixels, set at the start of each DrawOverlay and sent to both shaders;
  // the scissor box is in the same pixels.
  int width = 1;
  int height = 1;
  // Keeps the missing font warning to one line in the log instead of one for each text in each
  // frame.
  bool warnedFont = false;

  // Uniform locations, looked up once.
  int sRect = -1, sRotation = -1, sScreen = -1, sColor = -1, sShape = -1, sRadius = -1, sFillMethod = -1,
      sFillAmount = -1, sFillOrigin = -1, sFillClockwise = -1;
  // GL ignores writes to location -1, so a uniform that keeps this value is skipped without an
  // error.
  int tScreen = -1, tAtlas = -1, tColor = -1;

  void DrawShape(const UIRect& r, const Color& c, ImageShape shapeKind, float radius, ImageFillMethod method,
                 float amount, int origin, bool clockwise, const Turn& turn = {});
  void DrawRect(const UIRect& r, const Color& c, ImageShape kind, float radius) {
    DrawShape(r, c, kind, radius, ImageFillMethod::Horizontal, 1.0f, 0, true);
  }
  const Atlas* FindAtlas(int font, float pixels);
  void DrawText(std::string_view s, const UIRect& r, float pixels, Align horizontal, Align vertical,
                const Color& c, bool bold, bool wrap = true, const Turn& turn = {});
  // Screen = b + R(angle)(a * layout): the scale `a` and the turn carried down from the ancestors.
  void DrawObject(const SceneObject& object, float scale, Vector2 a, Vector2 b, float angle, bool root);
  void DrawAds();

  // OverlayPainter, for the tool panels.
  void FillRect(const UIRect& r, const Color& c) override { DrawRect(r, c, ImageShape::Rectangle, 0.0f); }
  void DrawText(std::string_view s, float x, float top, float pixels, const Color& c,
                float maxWidth) override {
    // A line box a little taller than the font, so descenders stay inside the cut.
    const float boxHeight = pixels * 1.3f;
    // Rectangles have y up and their origin at the bottom left, so the box hangs down from top: at
    // 20 pixels and top = 100 it is 26 high and starts at y = 74. Wrapping is off, so a long line
    // is cut at maxWidth.
    DrawText(s, UIRect{x, top - boxHeight, maxWidth, boxHeight}, pixels, Align::Start, Align::Start, c, false,
             false);
  }
};

// Draws one rectangle as a four vertex strip with no vertex buffer; everything about it goes
// through uniforms. Invisible, empty or unfilled shapes return early and cost no draw call.
void GlUiOverlay::Impl::DrawShape(const UIRect& r, const Color& c, ImageShape shapeKind, float radius,
                                  ImageFillMethod method, float amount, int origin, bool clockwise,
                                  const Turn& turn) {
  if (c.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f || amount <= 0.0f) return;
  // The program must be in use before the uniforms below, since glUniform writes to the current
  // program. A core profile also needs a vertex array bound to draw, even one without attributes.
  shape.Use();
  glBindVertexArray(emptyVao);
  glUniform4f(sRect, r.x, r.y, r.width, r.height);
  glUniform4f(sRotation, turn.about.x, turn.about.y, turn.cos, turn.sin);
  glUniform2f(sScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform4f(sColor, c.r, c.g, c.b, c.a);
  glUniform1i(sShape, static_cast<int>(shapeKind));
  glUniform1f(sRadius, radius);
  glUniform1i(sFillMethod, static_cast<int>(method));
  glUniform1f(sFillAmount, amount);
  glUniform1i(sFillOrigin, origin);
  glUniform1i(sFillClockwise, clockwise ? 1 : 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++drawCalls;
}

// Finds the atlas for a font at the rounded size, baking it on first use. Bold falls back to
// regular when it did not load; null means that regular is missing too. The result may have
// another size than asked for, so the caller scales by the ratio of the two.
const Atlas* GlUiOverlay::Impl::FindAtlas(int font, float pixels) {
  if (!fonts[font].loaded) font = 0;
  if (!fonts[font].loaded) return nullptr;
  const int px = std::clamp(static_cast<int>(std::lround(pixels)), 4, MAX_FONT_PIXELS);
  const Atlas* nearest = nullptr;
  for (const Atlas& a : atlases) {
    if (a.font != font) continue;
    if (a.pixels == px) return &a;
    if (!nearest || std::abs(a.pixels - px) < std::abs(nearest->pixels - px)) nearest = &a;
  }
  if (static_cast<int>(atlases.size()) >= MAX_ATLASES && nearest) return nearest;

  // Baked once per size; grows the bitmap until every glyph fits.
  Atlas a;
  a.font = font;
  a.pixels = px;
  int side = 128;
  std::vector<unsigned char> bitmap;
  for (;;) {
    bitmap.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    const int result = stbtt_BakeFontBitmap(fonts[font].data.data(), 0, static_cast<float>(px), bitmap.data(),
                                            side, side, FIRST_CHAR, CHAR_COUNT, a.chars);
    // A positive result means that all the characters fitted; zero or a negative one means some
    // did not. The side then doubles, 128, 256, 512 and so on, and the loop ends at 4096 whatever
    // the result.
    if (result > 0 || side >= 4096) break;
    side *= 2;
  }
  a.width = a.height = side;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&fonts[font].info, &ascent, &descent, &lineGap);
  // Turns font units into pixels so that ascent minus descent equals px; descent is negative. With
  // ascent 1900, descent -500, no gap and px = 24 the scale is 0.01, the ascent 19 and the line
  // height 24.
  const float scale = stbtt_ScaleForPixelHeight(&fonts[font].info, static_cast<float>(px));
  a.ascent = static_cast<float>(ascent) * scale;
  a.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;

  glGenTextures(1, &a.texture);
  glBindTexture(GL_TEXTURE_2D, a.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  // Pixel store settings belong to the whole context, so GL's default of 4 is put back for later
  // uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlases.push_back(a);
  return &atlases.back();
}

// Lays the text out in three steps: split into lines in lineBreaks, turn each line into glyph
// quads, then upload and draw them all in one call cut to the rectangle. Positions are worked out
// unturned, and the turn is applied to each corner last.
void GlUiOverlay::Impl::DrawText(std::string_view s, const UIRect& r, float pixels, Align horizontal,
                                 Align vertical, const Color& c, bool bold, bool wrap, const Turn& turn) {
  if (s.empty() || c.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f || pixels <= 0.0f) return;
  const Atlas* atlas = FindAtlas(bold ? 1 : 0, pixels);
  if (!atlas) {
    if (!warnedFont) Log::Warning("UI text is not drawn: no font could be read");
    warnedFont = true;
    return;
  }
  // The ratio of wanted to baked size: 13.4 pixel text uses the 13 pixel atlas with k of about
  // 1.03.
  const float k = pixels / static_cast<float>(atlas->pixels);
  const auto glyph = [](char ch) {
    // The cast keeps bytes above 127 from becoming negative. Text is read byte by byte, so a two
    // byte UTF-8 letter shows as two question marks.
    const int i = static_cast<unsigned char>(ch) - FIRST_CHAR;
    return (i >= 0 && i < CHAR_COUNT) ? i : ('?' - FIRST_CHAR);
  };
  const auto advance = [&](char ch) { return atlas->chars[glyph(ch)].xadvance * k; };
  const auto widthOf = [&](std::size_t from, std::size_t to) {
    float w = 0.0f;
    for (std::size_t i = from; i < to; ++i) w += advance(s[i]);
    return w;
  };
  // Lines wrap at spaces to the rectangle's width (a word longer than the width breaks anywhere).
  lineBreaks.clear();
  std::size_t paragraph = 0;
  // The test is <= so that an empty last paragraph counts: "a\n" gives the lines [0, 1) and [2,
  // 2). The step to end + 1 at the bottom passes the size and ends the loop.
  while (paragraph <= s.size()) {
    std::size_t end = s.find('\n', paragraph);
    if (end == std::string_view::npos) end = s.size();
    std::size_t pos = paragraph;
    if (pos == end) lineBreaks.emplace_back(pos, end);
    while (pos < end) {
      float w = 0.0f;
      std::size_t fit = pos, lastSpace = std::string_view::npos;
      // The fit == pos case takes at least one character even when it is wider than the rectangle;
      // without it pos would never move and the loop would not end.
      while (fit < end && (!wrap || w + advance(s[fit]) <= r.width || fit == pos)) {
        if (s[fit] == ' ') lastSpace = fit;
        w += advance(s[fit]);
        ++fit;
      }
      std::size_t lineEnd = fit;
      // With 10 pixel characters and a width of 100, "hello big world" fits up to the w, so the
      // line goes back to the space at 9 and the next one starts at 10. A space at pos itself does
      // not count, as breaking there would give an empty line.
      if (fit < end && s[fit] != ' ' && lastSpace != std::string_view::npos && lastSpace > pos) lineEnd = lastSpace;
      std::size_t trimmed = lineEnd;
      while (trimmed > pos && s[trimmed - 1] == ' ') --trimmed;
      lineBreaks.emplace_back(pos, trimmed);
      pos = lineEnd;
      while (pos < end && s[pos] == ' ') ++pos;
    }
    paragraph = end + 1;
  }
  const int lines = static_cast<int>(lineBreaks.size());
  const float lineHeight = atlas->lineHeight * k;
  // The last line counts with the font size and the others with the line height: three lines at 20
  // pixels with a line height of 24 make 20 + 48 = 68.
  const float blockHeight = pixels + static_cast<float>(lines - 1) * lineHeight;
  float top = r.y + r.height;
  // Centred text 20 high in a rectangle 100 high at y = 0 gets its top at 60 and so fills 40 to
  // 60.
  if (vertical == Align::Center) top = r.y + (r.height + blockHeight) * 0.5f;
  if (vertical == Align::End) top = r.y + blockHeight;

  glyphVertices.clear();
  float baseline = top - atlas->ascent * k;
  for (const auto& [from, to] : lineBreaks) {
    const float w = widthOf(from, to);
    float x = r.x;
    if (horizontal == Align::Center) x = r.x + (r.width - w) * 0.5f;
    if (horizontal == Align::End) x = r.x + r.width - w;
    // Baked quads are laid out y down from the baseline at 0, in atlas pixels.
    float penX = 0.0f, penY = 0.0f;
    for (std::size_t i = from; i < to; ++i) {
      stbtt_aligned_quad q;
      // Moves penX by the glyph's advance, the same sum that widthOf uses without k, so the
      // measured width and the drawn line agree.
      stbtt_GetBakedQuad(atlas->chars, atlas->width, atlas->height, glyph(s[i]), &penX, &penY, &q, 1);
      const float x0 = x + q.x0 * k, x1 = x + q.x1 * k;
      // The minus signs flip the baked y, which grows downwards, into the overlay's y, which grows
      // upwards.
      const float y0 = baseline - q.y0 * k, y1 = baseline - q.y1 * k;  // y0 top
      const Vector2 tl = turn.Apply({x0, y0}), tr = turn.Apply({x1, y0});
      const Vector2 bl = turn.Apply({x0, y1}), br = turn.Apply({x1, y1});
      const float quad[24] = {tl.x, tl.y, q.s0, q.t0, tr.x, tr.y, q.s1, q.t0, bl.x, bl.y, q.s0, q.t1,
                              tr.x, tr.y, q.s1, q.t0, br.x, br.y, q.s1, q.t1, bl.x, bl.y, q.s0, q.t1};
      glyphVertices.insert(glyphVertices.end(), std::begin(quad), std::end(quad));
    }
    baseline -= lineHeight;
  }
  if (glyphVertices.empty()) return;

  const std::size_t bytes = glyphVertices.size() * sizeof(float);
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  // At least doubles, so slowly growing text does not reallocate each time. A glyph takes 96
  // bytes: 200 of them need 19200, more than the first 16384, and the buffer becomes 32768.
  if (bytes > textVboBytes) {
    textVboBytes = std::max(bytes, textVboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), glyphVertices.data());
  text.Use();
  glUniform2f(tScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform4f(tColor, c.r, c.g, c.b, c.a);
  glUniform1i(tAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas->texture);
  // Text that overflows its rectangle is cut at the rectangle (turned text at the box round it).
  Vector2 lo = turn.Apply(r.Min()), hi = lo;
  for (const Vector2 corner : {Vector2(r.x + r.width, r.y), Vector2(r.x, r.y + r.height), r.Min() + r.Size()}) {
    const Vector2 p = turn.Apply(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  glEnable(GL_SCISSOR_TEST);
  // glScissor counts from the bottom left as the overlay does, so y needs no flip. Rounding
  // outwards keeps partly covered edge pixels: 10.3 to 50.2 gives x = 10 and a width of 41.
  const int sx = static_cast<int>(std::floor(lo.x)), sy = static_cast<int>(std::floor(lo.y));
  glScissor(sx, sy, static_cast<int>(std::ceil(hi.x)) - sx, static_cast<int>(std::ceil(hi.y)) - sy);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(glyphVertices.size() / 4));
  ++drawCalls;
  glDisable(GL_SCISSOR_TEST);
}

// Draws the object's image, then its text, then its children, so children cover their parent and
// later siblings cover earlier ones. An inactive object ends the walk for its whole subtree. The
// root passes its scale, offset and angle on unchanged; its own Transform is not applied.
void GlUiOverlay::Impl::DrawObject(const SceneObject& object, float scale, Vector2 a, Vector2 b, float angle,
                                   bool root) {
  if (!object.ActiveInHierarchy()) return;
  const UIRect layout = RectTransform::ScreenRectOf(object);
  if (!root) {
    // The object's scale and its turn in the screen's plane work around its pivot and carry over to
    // its children (the fuel gauge shrinks this way, the dial's needle turns). A turn under an
    // unevenly scaled parent would shear; it is drawn as a plain turn instead.
    const Transform& transform = object.GetTransform();
    const glm::vec3 local = transform.LocalScale();
    const Vector2 s{local.x, local.y};
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const Vector2 pivot = rt ? rt->ScreenPosition() : layout.Center();
    const float turned = angle + ZAngle(transform);
    // The pivot stays where the ancestors put it.
    const Vector2 origin{0.0f, 0.0f};
    // Solves for the offset that leaves the pivot in place after the new scale and turn. With a =
    // 1, b = 0, pivot (100, 50) and scale 0.5, b becomes (50, 25), and (50, 25) + 0.5 * (100, 50)
    // is (100, 50) again. It needs the old a and angle, so both are updated after it.
    b = b + Turn::About(origin, angle).Apply(a * pivot) - Turn::About(origin, turned).Apply(a * s * pivot);
    a = a * s;
    angle = turned;
  }
  // The rectangle below is scaled and moved but not turned; turning it about b gives b +
  // R(angle)(a * layout), the formula this walk keeps.
  const Turn turn = Turn::About(b, angle);
  const Vector2 min = a * layout.Min() + b;
  const Vector2 size = a * layout.Size();
  // A negative scale makes size negative; taking the smaller corner and the absolute size keeps
  // the rectangle valid. With a.x = -1 and b.x = 0, x = 10 and width 20 become x = -30 and width
  // 20. The contents are not mirrored.
  const UIRect rect{std::min(min.x, min.x + size.x), std::min(min.y, min.y + size.y), std::abs(size.x),
                    std::abs(size.y)};
  if (const Image* image = object.GetComponent<Image>(); image && image->IsActiveAndEnabled()) {
    const Color c = Tinted(*image, image->VisibleAlpha());
    const float shortSide = std::min(rect.width, rect.height);
    // Measured on the shorter side after scaling: a 100 by 40 rectangle gets 4.8 for a ring and 10
    // for the other shapes.
    const float radius = image->shape == ImageShape::Ring ? shortSide * 0.12f : shortSide * 0.25f;
    DrawShape(rect, c, image->shape, radius, image->fillMethod, image->FillAmount(), image->fillOrigin,
              image->fillClockwise, turn);
  }
  if (const Text* label = object.GetComponent<Text>(); label && label->IsActiveAndEnabled()) {
    const Color c = Tinted(*label, label->VisibleAlpha());
    const int align = static_cast<int>(label->alignment);
    // The alignment counts in rows of three, the column being horizontal and the row vertical: 5
    // gives 5 % 3 = 2, End, and 5 / 3 = 1, Center.
    const Align horizontal = static_cast<Align>(align % 3);
    const Align vertical = static_cast<Align>(align / 3);
    const bool bold = label->font.find("old") != std::string::npos;  // "bold", "Bold", "DejaVuSans-Bold"
    DrawText(label->text, rect, static_cast<float>(label->fontSize) * scale * std::abs(a.y), horizontal, vertical,
             c, bold, true, turn);
  }
  for (const Transform* child : object.GetTransform().Children()) DrawObject(child->Owner(), scale, a, b, angle, false);
}

// Runs after the canvases, so ads cover the UI. Banners come first, then the full screen ads,
// whose panel hides them but for the 5 percent its alpha lets through.
void GlUiOverlay::Impl::DrawAds() {
  AdsSystem* ads = AdsSystem::Current();
  if (!ads) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float density = AdOverlayLayout::Density(h);
  const Color panel{0.12f, 0.12f, 0.14f, 0.95f};
  const Color label = Color::White();
  const Color button{0.85f, 0.85f, 0.88f, 1.0f};
  const Color buttonLabel{0.1f, 0.1f, 0.1f, 1.0f};

  ads->VisibleBanners(banners);
  for (const AdsSystem::BannerOverlay& b : banners) {
    const UIRect r = AdOverlayLayout::Banner(w, h, b.size, b.position);
    DrawRect(r, panel, ImageShape::RoundedRectangle, r.height * 0.2f);
    DrawText("Ad", r, r.height * 0.5f, Align::Center, Align::Center, label, true);
  }

  const float buttonSize = AdOverlayLayout::ButtonSize(h);
  if (const auto shown = ads->ShowingInterstitial()) {
    const UIRect screen{0.0f, 0.0f, w, h};
    DrawRect(screen, panel, ImageShape::Rectangle, 0.0f);
    DrawText("Advertisement", screen, 40.0f * density, Align::Center, Align::Center, label, true);
    if (shown->closeButtonShown) {
      const UIRect close = AdOverlayLayout::InterstitialClose(w, h);
      DrawRect(close, button, ImageShape::Circle, 0.0f);
      DrawText("X", close, buttonSize * 0.55f, Align::Center, Align::Center, buttonLabel, true);
    }
  }

  const RewardedAdSimulator& rewarded = ads->Rewarded();
  if (rewarded.CurrentPhase() == RewardedAdSimulator::Phase::Showing) {
    const UIRect screen{0.0f, 0.0f, w, h};
    DrawRect(screen, panel, ImageShape::Rectangle, 0.0f);
    DrawText("Rewarded ad", screen, 40.0f * density, Align::Center, Align::Center, label, true);
    // Rounds up, so the countdown reaches 0 only when the time is over: 30 - 12.3 = 17.7 shows 18.
    // The lower bound keeps a late frame from showing a negative number.
    const int left = std::max(0, static_cast<int>(std::ceil(rewarded.Duration() - rewarded.Elapsed())));
    char countdown[32];
    std::snprintf(countdown, sizeof countdown, "Reward in %d", left);
    const UIRect top{0.0f, h - buttonSize * 1.5f, w, buttonSize * 1.5f};
    DrawText(countdown, top, 24.0f * density, Align::Center, Align::Center, label, false);
    if (rewarded.CanSkip()) {
      const UIRect skip = AdOverlayLayout::RewardedSkip(w, h);
      DrawRect(skip, button, ImageShape::RoundedRectangle, buttonSize * 0.3f);
      DrawText("Skip", skip, buttonSize * 0.5f, Align::Center, Align::Center, buttonLabel, true);
    }
  }
}

GlUiOverlay::GlUiOverlay(std::string shaderDir) : _impl(std::make_unique<Impl>()) {
  _impl->shaderDir = std::move(shaderDir);
}

GlUiOverlay::~GlUiOverlay() {
  for (const Atlas& a : _impl->atlases) glDeleteTextures(1, &a.texture);
  if (_impl->textVbo) glDeleteBuffers(1, &_impl->textVbo);
  if (_impl->textVao) glDeleteVertexArrays(1, &_impl->textVao);
  if (_impl->emptyVao) glDeleteVertexArrays(1, &_impl->emptyVao);
}

// Needs a current GL context. A shader that fails to load ends it with false; a font that fails
// only logs a warning, and the overlay still draws its shapes.
bool GlUiOverlay::Initialize(std::string& error) {
  Impl& m = *_impl;
  if (!m.shape.Load(m.shaderDir + "/ui_shape.vert", m.shaderDir + "/ui_shape.frag", error)) return false;
  if (!m.text.Load(m.shaderDir + "/ui_text.vert", m.shaderDir + "/ui_text.frag", error)) return false;
  m.sRect = m.shape.Location("uRect");
  m.sRotation = m.shape.Location("uRotation");
  m.sScreen = m.shape.Location("uScreen");
  m.sColor = m.shape.Location("uColor");
  m.sShape = m.shape.Location("uShape");
  m.sRadius = m.shape.Location("uRadius");
  m.sFillMethod = m.shape.Location("uFillMethod");
  m.sFillAmount = m.shape.Location("uFillAmount");
  m.sFillOrigin = m.shape.Location("uFillOrigin");
  m.sFillClockwise = m.shape.Location("uFillClockwise");
  m.tScreen = m.text.Location("uScreen");
  m.tAtlas = m.text.Location("uAtlas");
  m.tColor = m.text.Location("uColor");

  glGenVertexArrays(1, &m.emptyVao);
  glGenVertexArrays(1, &m.textVao);
  glGenBuffers(1, &m.textVbo);
  glBindVertexArray(m.textVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.textVbo);
  m.textVboBytes = 4096 * sizeof(float);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.textVboBytes), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array remembers this layout together with the buffer bound now. DrawText grows the
  // same buffer name, so the layout needs no second setup.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  const char* paths[2] = {REGULAR_FONT, BOLD_FONT};
  for (int i = 0; i < 2; ++i) {
    Font& f = m.fonts[i];
    std::ifstream in(paths[i], std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file leaves data empty, which is tested first so that stb_truetype is not handed
    // an empty buffer.
    f.loaded = !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), 0) != 0;
    if (!f.loaded) Log::Warning(std::string("UI font not readable: ") + paths[i]);
  }
  m.glyphVertices.reserve(4096);
  m.lineBreaks.reserve(64);
  m.atlases.reserve(MAX_ATLASES);  // pointers into it stay valid
  m.order.reserve(16);
  m.banners.reserve(8);
  return true;
}

// Draws over the framebuffer bound now. The viewport is not set here, so the caller's should match
// width and height. Canvases go first, then ads, then tool panels on top.
void GlUiOverlay::DrawOverlay(int width, int height) {
  Impl& m = *_impl;
  if (!m.shape.Valid() || width <= 0 || height <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  m.width = width;
  m.height = height;
  m.drawCalls = 0;
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, and an opaque
  // target stays at 1. With the colour factors for both, the first case would stay at 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  m.order.clear();
  for (Canvas* c : Canvas::EnabledCanvases()) {
    // Nested canvases are left out because the walk from their root reaches them as children;
    // listing them too would draw them twice.
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) m.order.push_back(c);
  }
  // Insertion sort: stable and, unlike std::stable_sort, without a scratch buffer per frame.
  for (std::size_t i = 1; i < m.order.size(); ++i) {
    // Lower sortOrder is drawn first and so lies underneath. The strict comparison leaves equal
    // canvases in the order they were listed.
    for (std::size_t j = i; j > 0 && m.order[j - 1]->sortOrder > m.order[j]->sortOrder; --j) {
      std::swap(m.order[j - 1], m.order[j]);
    }
  }
  for (const Canvas* c : m.order) m.DrawObject(c->Owner(), c->ScaleFactor(), Vector2(1.0f), Vector2(0.0f), 0.0f, true);
  m.DrawAds();
  for (OverlayPanel* panel : m.panels) panel->Paint(m, width, height);
  glDisable(GL_BLEND);
  m.lastDrawCalls = m.drawCalls;
  // This is the time the CPU spent walking and issuing calls; the GPU may still be drawing when it
  // is taken.
  m.lastDrawNs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

int GlUiOverlay::AtlasCount() const { return static_cast<int>(_impl->atlases.size()); }

// Null and a panel already in the list are ignored. Do not add or remove panels from inside Paint,
// as DrawOverlay is looping over the list then.
void GlUiOverlay::AddPanel(OverlayPanel* panel) {
  if (panel && std::find(_impl->panels.begin(), _impl->panels.end(), panel) == _impl->panels.end())
    _impl->panels.push_back(panel);
}

void GlUiOverlay::RemovePanel(OverlayPanel* panel) { std::erase(_impl->panels, panel); }

// Both figures are from the last DrawOverlay that ran to its end; one that returned early leaves
// them as they were.
int GlUiOverlay::LastDrawCalls() const { return _impl->lastDrawCalls; }
std::uint64_t GlUiOverlay::LastDrawNs() const { return _impl->lastDrawNs; }

}  // namespace engine
