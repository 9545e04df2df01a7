// The UI and ads overlay: the frame's UI draw list turned into one vertex stream (shapes by signed distance,
// text from baked DejaVu atlases) and drawn in as few batches as the glyph atlases allow.
#include "engine/render/gl/gl_ui_overlay.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/draw/ui_draw_list.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/overlay_painter.h"
#include "engine/render/gl/overlay_panel.h"

namespace engine {
namespace {

// Turns a UI draw list into textured quads and draws them with one shader program. For each frame
// DrawOverlay refills the list from the frame source and then the panels, AddShape and AddText
// append four vertices per quad while AddQuad sorts them into batches, and Draw uploads the
// vertices and issues one indexed call per batch. An atlas is baked when text first asks for its
// size and lives until destruction. The vertex, batch and line-break vectors are shared scratch
// space, cleared but not freed. Initialize has to succeed first, since DrawOverlay returns at once
// without a valid program.
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 95;   // printable ASCII; anything else shows as '?'
// Also the capacity Initialize reserves for the atlas vector, which is what keeps pointers into it
// valid.
constexpr int MAX_ATLASES = 32;  // beyond this the nearest size is scaled
constexpr int MIN_FONT_PIXELS = 4;
// Also sizes the atlasFor table. Larger text scales the biggest atlas: 300 pixels draws from the
// 200 pixel one at 1.5.
constexpr int MAX_FONT_PIXELS = 200;
constexpr float GLYPH_KIND = 4.0f;  // the shader's kind for a glyph; shapes are 0..3
// Shapes carry the clip attribute too, so they get bounds far outside any screen.
constexpr float NO_CLIP = 1.0e9f;

struct Font {
  // The font info points into these bytes, so they must stay unchanged for as long as it is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool loaded = false;
};

// One font baked at one pixel size. Its measures are in atlas pixels, and AddText scales them to
// the size asked for. Copying it copies only the texture's name; the overlay's destructor deletes
// the texture.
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

// One corner of a quad as ui.vert takes it.
struct Vertex {
  // Initialize's attribute table mirrors these fields by offset and float count, so a change here
  // needs one there and in the shader's inputs.
  float x, y;  // screen pixels
  float u, v;  // shape-local pixels, or atlas coordinates
  float r, g, b, a;
  float params[4];  // width, height, radius, fill amount
  float code;
  float clip[4];
};

// Quads drawn together: everything between two changes of glyph atlas.
struct Batch {
  GLuint atlas = 0;  // 0 while only shapes are in it
  std::size_t firstQuad = 0;
  std::size_t quads = 0;
};

}  // namespace

struct GlUiOverlay::Impl : OverlayPainter {
  std::string shaderDir;
  GlProgram program;
  int uScreen = -1;
  int uAtlas = -1;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  std::size_t vboBytes = 0;
  std::size_t iboQuads = 0;      // quads the index buffer covers
  std::vector<Vertex> vertices;  // four per quad, reused every frame
  std::vector<Batch> batches;
  std::vector<std::pair<std::size_t, std::size_t>> lineBreaks;  // reused: each line's [from, to)
  Font fonts[2];                                                // regular, bold
  std::vector<Atlas> atlases;
  // The atlas for each font and pixel size once asked for (an index into atlases, or -1).
  std::array<std::array<std::int16_t, MAX_FONT_PIXELS + 1>, 2> atlasFor{};
  FrameSource frameSource;
  UIDrawList list;
  std::vector<OverlayPanel*> panels;
  int lastDrawCalls = 0;
  std::uint64_t lastDrawNs = 0;
  int width = 1;
  int height = 1;
  bool warnedFont = false;

  const Atlas* FindAtlas(int font, float pixels);
  const Atlas* Bake(int font, int pixels);
  void AddQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& local, const Color& c,
               const std::array<float, 4>& params, float code, const std::array<float, 4>& clip,
               GLuint atlas);
  void AddShape(const UIDrawCommand& command);
  void AddText(const UIDrawCommand& command, std::string_view s);
  void Draw();

  // OverlayPainter, for the tool panels: their shapes and text join the list after the UI's.
  void FillRect(const UIRect& r, const Color& c) override { list.Shape(r, c, UIDrawShape::Rectangle, 0.0f); }
  void DrawText(std::string_view s, float x, float top, float pixels, const Color& c,
                float maxWidth) override {
    // A line box a little taller than the font, so descenders stay inside the cut.
    const float boxHeight = pixels * 1.3f;
    // The caller gives the top edge but a rectangle starts at its bottom, hence the subtraction:
    // 10 pixel text with its top at 100 gets a box from 87 to 100.
    list.Text(s, UIRect{x, top - boxHeight, maxWidth, boxHeight}, pixels, UIDrawAlign::Start,
              UIDrawAlign::Start, c, false, false);
  }
};

// Appends one quad and picks its batch. A shape (atlas 0) joins whatever batch is open, and a
// glyph may claim a batch that has only shapes so far, so a new batch starts only where two
// different atlases meet. Shape, glyph of A, shape, glyph of B gives a batch of three quads on A
// and one on B starting at quad 3. List order is kept, so later quads still cover earlier ones.
void GlUiOverlay::Impl::AddQuad(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& local,
                                const Color& c, const std::array<float, 4>& params, float code,
                                const std::array<float, 4>& clip, GLuint atlas) {
  if (batches.empty() || (atlas != 0 && batches.back().atlas != 0 && batches.back().atlas != atlas)) {
    // Must run before the vertices are pushed: the count so far divided by four is then this
    // quad's own index.
    batches.push_back({atlas, vertices.size() / 4, 0});
  }
  Batch& batch = batches.back();
  if (atlas != 0) batch.atlas = atlas;
  ++batch.quads;
  for (std::size_t i = 0; i < 4; ++i) {
    vertices.push_back({corners[i].x,
                        corners[i].y,
                        local[i].x,
                        local[i].y,
                        c.r,
                        c.g,
                        c.b,
                        c.a,
                        {params[0], params[1], params[2], params[3]},
                        code,
                        {clip[0], clip[1], clip[2], clip[3]}});
  }
}

// Only the corners are turned. The local coordinates stay upright, from (0, 0) to the rectangle's
// size, so they describe the same shape whatever the turn.
void GlUiOverlay::Impl::AddShape(const UIDrawCommand& d) {
  const UIRect& r = d.rect;
  const UIDrawTurn& turn = d.turn;
  // Corners in the order the index pattern takes them: bottom-left, bottom-right, top-left, top-right.
  const std::array<Vector2, 4> corners = {turn.Apply(r.Min()), turn.Apply({r.x + r.width, r.y}),
                                          turn.Apply({r.x, r.y + r.height}), turn.Apply(r.Max())};
  const std::array<Vector2, 4> local = {Vector2(0.0f), Vector2(r.width, 0.0f), Vector2(0.0f, r.height),
                                        r.Size()};
  // Packs four choices into one number: the shape below 8, the fill in steps of 8, the origin in
  // steps of 32 and the direction as 128. Shape 2, fill 1, origin 3, clockwise gives 2 + 8 + 96 +
  // 128 = 234. The fill must stay below 4 or it would run into the origin, which is clamped for
  // the same reason. A float holds such small whole numbers exactly.
  const float code = static_cast<float>(static_cast<int>(d.shape) + 8 * static_cast<int>(d.fill) +
                                        32 * std::clamp(d.fillOrigin, 0, 3) + (d.fillClockwise ? 128 : 0));
  AddQuad(corners, local, d.color, {r.width, r.height, d.radius, d.fillAmount}, code,
          {-NO_CLIP, -NO_CLIP, NO_CLIP, NO_CLIP}, 0);
}

// Bold falls back to regular when its file did not load. The result is null when neither is
// loaded, or when Bake has nothing to offer for the font.
const Atlas* GlUiOverlay::Impl::FindAtlas(int font, float pixels) {
  if (!fonts[font].loaded) font = 0;
  if (!fonts[font].loaded) return nullptr;
  // Sizes share an atlas per whole pixel: 15.6 uses the 16 pixel atlas, and AddText scales it by
  // 0.975.
  const int px = std::clamp(static_cast<int>(std::lround(pixels)), MIN_FONT_PIXELS, MAX_FONT_PIXELS);
  std::int16_t& known = atlasFor[static_cast<std::size_t>(font)][static_cast<std::size_t>(px)];
  if (known >= 0) return &atlases[static_cast<std::size_t>(known)];
  const Atlas* found = Bake(font, px);
  // A nearest-size substitute is remembered as well, so later requests for this size skip the
  // search in Bake. The subtraction is valid because Bake returns a pointer into atlases.
  if (found) known = static_cast<std::int16_t>(found - atlases.data());
  return found;
}

// A new atlas for the size, or the nearest size there is once there are MAX_ATLASES.
const Atlas* GlUiOverlay::Impl::Bake(int font, int px) {
  // Candidates are limited to the same font, and the strict comparison keeps the earlier atlas on
  // a tie. With the store full and no atlas of this font, the result is null.
  const Atlas* nearest = nullptr;
  for (const Atlas& a : atlases) {
    if (a.font != font) continue;
    if (!nearest || std::abs(a.pixels - px) < std::abs(nearest->pixels - px)) nearest = &a;
  }
  if (static_cast<int>(atlases.size()) >= MAX_ATLASES) return nearest;

  // Baked once per size; grows the bitmap until every glyph fits.
  Atlas a;
  a.font = font;
  a.pixels = px;
  int side = 128;
  std::vector<unsigned char> bitmap;
  // The side doubles from 128 up to 4096. A positive result means all the characters fitted; at
  // 4096 the loop ends whatever the result. The bitmap is zeroed again for each try.
  for (;;) {
    bitmap.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    const int result = stbtt_BakeFontBitmap(fonts[font].data.data(), 0, static_cast<float>(px), bitmap.data(),
                                            side, side, FIRST_CHAR, CHAR_COUNT, a.chars);
    if (result > 0 || side >= 4096) break;
    side *= 2;
  }
  a.width = a.height = side;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&fonts[font].info, &ascent, &descent, &lineGap);
  // The bake scales by pixel height in the same way, so these metrics line up with the glyphs in
  // the bitmap.
  const float scale = stbtt_ScaleForPixelHeight(&fonts[font].info, static_cast<float>(px));
  a.ascent = static_cast<float>(ascent) * scale;
  // The descent is negative, so subtracting it adds the part below the baseline: 900, -200 and a
  // gap of 0 make 1100 font units.
  a.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;

  glGenTextures(1, &a.texture);
  glBindTexture(GL_TEXTURE_2D, a.texture);
  // The bitmap has one byte per texel and no row padding. Alignment is context-wide state, so it
  // goes back to the default of 4 after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlases.push_back(a);
  return &atlases.back();
}

// Works in three stages: split the text into line ranges, place the block of lines in the
// rectangle, then emit one quad per visible glyph.
void GlUiOverlay::Impl::AddText(const UIDrawCommand& d, std::string_view s) {
  const UIRect& r = d.rect;
  const float pixels = d.pixels;
  const Atlas* atlas = FindAtlas(d.bold ? 1 : 0, pixels);
  if (!atlas) {
    if (!warnedFont) Log::Warning("UI text is not drawn: no font could be read");
    warnedFont = true;
    return;
  }
  const float k = pixels / static_cast<float>(atlas->pixels);
  const auto glyph = [](char ch) {
    // The unsigned cast comes first so that bytes above 127 land past the table instead of going
    // negative. A UTF-8 character outside ASCII therefore shows one '?' for each of its bytes.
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
  // The test includes the end of the text, so empty text gives one empty line and "a\n" gives two,
  // the second empty.
  while (paragraph <= s.size()) {
    std::size_t end = s.find('\n', paragraph);
    if (end == std::string_view::npos) end = s.size();
    std::size_t pos = paragraph;
    if (pos == end) lineBreaks.emplace_back(pos, end);
    while (pos < end) {
      float w = 0.0f;
      std::size_t fit = pos, lastSpace = std::string_view::npos;
      // The first character is accepted even when it is wider than the rectangle; otherwise the
      // line would be empty and the loop would never advance.
      while (fit < end && (!d.wrap || w + advance(s[fit]) <= r.width || fit == pos)) {
        if (s[fit] == ' ') lastSpace = fit;
        w += advance(s[fit]);
        ++fit;
      }
      std::size_t lineEnd = fit;
      // Backs up to the last space when the cut falls inside a word. With room for 8 characters,
      // "hello world" stops at 'r', backs up to index 5, and gives the ranges [0, 5) and [6, 11).
      // A space at pos itself does not count, since breaking there would add an empty line.
      if (fit < end && s[fit] != ' ' && lastSpace != std::string_view::npos && lastSpace > pos)
        lineEnd = lastSpace;
      // Trailing spaces are dropped so that centred and end-aligned lines are measured by their
      // visible text.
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
  // The first line counts as the font size and each further one adds a line height: three lines at
  // 20 pixels with a line height of 24 make 68.
  const float blockHeight = pixels + static_cast<float>(lines - 1) * lineHeight;
  float top = r.y + r.height;
  // Y grows upward and top is the block's upper edge. In a rectangle from 0 to 100, a block of 20
  // gets its top at 60 and spans 40 to 60.
  if (d.vertical == UIDrawAlign::Center) top = r.y + (r.height + blockHeight) * 0.5f;
  if (d.vertical == UIDrawAlign::End) top = r.y + blockHeight;

  // Text that overflows its rectangle is cut at the rectangle (turned text at the box round it), on whole
  // pixels.
  const UIDrawTurn& turn = d.turn;
  Vector2 lo = turn.Apply(r.Min()), hi = lo;
  for (const Vector2 corner : {Vector2(r.x + r.width, r.y), Vector2(r.x, r.y + r.height), r.Max()}) {
    const Vector2 p = turn.Apply(corner);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Rounded outward, so the cut never takes away part of a pixel the rectangle covers.
  const std::array<float, 4> clip = {std::floor(lo.x), std::floor(lo.y), std::ceil(hi.x), std::ceil(hi.y)};
  const std::array<float, 4> params = {0.0f, 0.0f, 0.0f, 1.0f};

  float baseline = top - atlas->ascent * k;
  for (const auto& [from, to] : lineBreaks) {
    const float w = widthOf(from, to);
    float x = r.x;
    if (d.horizontal == UIDrawAlign::Center) x = r.x + (r.width - w) * 0.5f;
    if (d.horizontal == UIDrawAlign::End) x = r.x + r.width - w;
    // Baked quads are laid out y down from the baseline at 0, in atlas pixels.
    float penX = 0.0f, penY = 0.0f;
    for (std::size_t i = from; i < to; ++i) {
      stbtt_aligned_quad q;
      // Moves the pen as well as filling the quad, so it has to run for spaces too, before the
      // test that skips them.
      stbtt_GetBakedQuad(atlas->chars, atlas->width, atlas->height, glyph(s[i]), &penX, &penY, &q, 1);
      if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space: nothing to draw
      const float x0 = x + q.x0 * k, x1 = x + q.x1 * k;
      // Flips from y down to y up: with the baseline at 100 and k at 1, a glyph top at -12 lands
      // at 112. The lower corners below accordingly take t1.
      const float y0 = baseline - q.y0 * k, y1 = baseline - q.y1 * k;  // y0 top
      AddQuad({turn.Apply({x0, y1}), turn.Apply({x1, y1}), turn.Apply({x0, y0}), turn.Apply({x1, y0})},
              {Vector2(q.s0, q.t1), Vector2(q.s1, q.t1), Vector2(q.s0, q.t0), Vector2(q.s1, q.t0)}, d.color,
              params, GLYPH_KIND, clip, atlas->texture);
    }
    baseline -= lineHeight;
  }
}

void GlUiOverlay::Impl::Draw() {
  if (vertices.empty()) return;
  const std::size_t quads = vertices.size() / 4;
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const std::size_t bytes = vertices.size() * sizeof(Vertex);
  if (bytes > vboBytes) {
    // At least doubles, so a UI that grows little by little seldom reallocates. The new storage
    // starts without contents, and the upload below fills the part in use.
    vboBytes = std::max(bytes, vboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  if (quads > iboQuads) {
    // Two triangles per quad, counter-clockwise; the pattern only ever grows.
    iboQuads = std::max(quads, iboQuads * 2);
    std::vector<std::uint32_t> indices;
    indices.reserve(iboQuads * 6);
    for (std::uint32_t q = 0; q < iboQuads; ++q) {
      const std::uint32_t v = q * 4;
      // Follows the corner order of AddQuad. Quad 2 starts at vertex 8 and gives 8, 9, 10 and 9,
      // 11, 10.
      indices.insert(indices.end(), {v, v + 1, v + 2, v + 1, v + 3, v + 2});
    }
    // Bound while the vertex array is bound, so the vertex array keeps this buffer for the draws
    // below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  program.Use();
  glUniform2f(uScreen, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches) {
    // A batch stays at 0 only when the whole list has no glyphs, since shapes never open a batch
    // after the first.
    if (b.atlas != 0) glBindTexture(GL_TEXTURE_2D, b.atlas);
    // The offset is in bytes: a batch starting at quad 10 begins 10 * 6 * 4 = 240 bytes into the
    // index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(b.firstQuad * 6 * sizeof(std::uint32_t)));
    ++lastDrawCalls;
  }
  glBindVertexArray(0);
}

GlUiOverlay::GlUiOverlay(std::string shaderDir) : _impl(std::make_unique<Impl>()) {
  _impl->shaderDir = std::move(shaderDir);
}

// Needs the GL context if anything was created. The zero tests avoid GL calls for buffers that
// Initialize never got to make.
GlUiOverlay::~GlUiOverlay() {
  for (const Atlas& a : _impl->atlases) glDeleteTextures(1, &a.texture);
  if (_impl->vbo) glDeleteBuffers(1, &_impl->vbo);
  if (_impl->ibo) glDeleteBuffers(1, &_impl->ibo);
  if (_impl->vao) glDeleteVertexArrays(1, &_impl->vao);
}

bool GlUiOverlay::Initialize(std::string& error) {
  Impl& m = *_impl;
  if (!m.program.Load(m.shaderDir + "/ui.vert", m.shaderDir + "/ui.frag", error)) return false;
  m.uScreen = m.program.Location("uScreen");
  m.uAtlas = m.program.Location("uAtlas");
  m.program.Use();
  // Matches the GL_TEXTURE0 unit on which Draw binds each atlas.
  glUniform1i(m.uAtlas, 0);
  glUseProgram(0);

  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);  // part of the vertex array's state
  const auto field = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  constexpr GLsizei STRIDE = sizeof(Vertex);
  // Location, float count and offset for each input of ui.vert. The pointer calls below also
  // record the array buffer bound at that moment, so vbo must be bound before them.
  const struct {
    GLuint location;
    GLint size;
    std::size_t offset;
  } attributes[] = {{0, 2, offsetof(Vertex, x)},    {1, 2, offsetof(Vertex, u)},
                    {2, 4, offsetof(Vertex, r)},    {3, 4, offsetof(Vertex, params)},
                    {4, 1, offsetof(Vertex, code)}, {5, 4, offsetof(Vertex, clip)}};
  for (const auto& attribute : attributes) {
    glEnableVertexAttribArray(attribute.location);
    glVertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE, STRIDE,
                          field(attribute.offset));
  }
  glBindVertexArray(0);

  const char* paths[2] = {REGULAR_FONT, BOLD_FONT};
  for (int i = 0; i < 2; ++i) {
    Font& f = m.fonts[i];
    // Read in one go: byte by byte through a stream iterator, the two fonts took milliseconds of the start.
    std::ifstream in(paths[i], std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. A failed open gives 0 and a
    // failed tellg gives -1; both leave the data empty and the font unloaded.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    f.data.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    if (f.data.empty() || !in.read(reinterpret_cast<char*>(f.data.data()), size)) f.data.clear();
    // Comes after the data has its final size and contents, because stb_truetype keeps the pointer
    // it is given.
    f.loaded = !f.data.empty() && stbtt_InitFont(&f.info, f.data.data(), 0) != 0;
    if (!f.loaded) Log::Warning(std::string("UI font not readable: ") + paths[i]);
  }
  // The table starts as zeros, which would read as atlas 0 for every size, so this must come
  // before the first FindAtlas.
  for (auto& sizes : m.atlasFor) sizes.fill(-1);
  m.vertices.reserve(4096);
  m.batches.reserve(64);
  m.lineBreaks.reserve(64);
  m.atlases.reserve(MAX_ATLASES);  // pointers into it stay valid
  return true;
}

void GlUiOverlay::DrawOverlay(int width, int height) {
  Impl& m = *_impl;
  if (!m.program.Valid() || width <= 0 || height <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  m.width = width;
  m.height = height;
  m.lastDrawCalls = 0;

  // The frame source hands over what the UI shows; the tool panels paint over it.
  const Vector2 screen(static_cast<float>(width), static_cast<float>(height));
  m.list.Clear();
  if (m.frameSource) m.frameSource(m.list, screen);
  // Panels paint into the same list through the OverlayPainter interface, so being called after
  // the frame source is what puts them on top.
  for (OverlayPanel* panel : m.panels) panel->Paint(m, width, height);

  m.vertices.clear();
  m.batches.clear();
  for (const UIDrawCommand& command : m.list.Commands()) {
    if (command.kind == UIDrawCommand::Kind::Shape) {
      m.AddShape(command);
    } else {
      m.AddText(command, m.list.TextOf(command));
    }
  }
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
  // factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m.Draw();
  glDisable(GL_BLEND);
  m.lastDrawNs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void GlUiOverlay::SetFrameSource(FrameSource source) { _impl->frameSource = std::move(source); }

int GlUiOverlay::AtlasCount() const { return static_cast<int>(_impl->atlases.size()); }

// Keeps the bare pointer without owning it. Null and a panel already present are ignored, so no
// panel is painted twice in a frame.
void GlUiOverlay::AddPanel(OverlayPanel* panel) {
  if (panel && std::find(_impl->panels.begin(), _impl->panels.end(), panel) == _impl->panels.end())
    _impl->panels.push_back(panel);
}

void GlUiOverlay::RemovePanel(OverlayPanel* panel) { std::erase(_impl->panels, panel); }

int GlUiOverlay::LastDrawCalls() const { return _impl->lastDrawCalls; }
std::uint64_t GlUiOverlay::LastDrawNs() const { return _impl->lastDrawNs; }

}  // namespace engine
