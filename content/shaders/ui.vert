#version 300 es
// The UI in one batch: shapes and glyphs as quads in screen pixels (origin bottom-left), already turned.
// What a quad is and how it is filled comes with its vertices, so a whole frame of UI needs only as many
// draws as it uses glyph atlases.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;   // shapes: pixels from the rectangle's corner before the turn; glyphs: atlas uv
layout(location = 2) in vec4 aColor;   // straight alpha
layout(location = 3) in vec4 aParams;  // shapes: width, height, radius, fill amount
layout(location = 4) in float aCode;   // kind + 8 * fill method + 32 * fill origin + 128 * clockwise; kind 4 is a glyph
layout(location = 5) in vec4 aClip;    // pixels whose centres fall outside (x0, y0, x1, y1) are left out

uniform vec2 uScreen;  // framebuffer size in pixels

out vec2 vLocal;
flat out vec4 vColor;
flat out vec4 vParams;
flat out int vCode;
flat out vec4 vClip;

void main() {
  vLocal = aLocal;
  vColor = aColor;
  vParams = aParams;
  vCode = int(aCode + 0.5);
  vClip = aClip;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
