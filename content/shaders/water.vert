#version 300 es
// The water: one tile of the grid in the object's xz plane, built with GRID_WAVES raised by four waves
// (their constants come worked out per frame: see water.frag). Normals are found per pixel in
// water.frag, so the shading does not alias. The grid's waves fade out with the distance from the
// camera, so far tiles drawn with fewer squares meet the near ones without gaps. A sea whose grid
// carries no wave (as wide seas are) is drawn by the build without them: the same flat surface, and on
// software GL a much smaller shader to compile at the first draw.
layout(location = 0) in vec2 aTile;  // 0..1 across the tile

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uSize;           // local x and z extent
uniform float uResolution;    // grid squares along a side of the whole plane
uniform vec2 uTileOrigin;     // the tile's corner, in grid squares from the plane's corner
uniform vec2 uCameraGrid;     // the camera over the plane, in grid squares
uniform vec2 uGridFade;       // grid squares from the camera where the grid's waves start and end fading
uniform vec4 uWaves[4];       // xy unit direction, z wave number (2 pi / length), w amplitude
uniform vec4 uWavePhase;      // each wave's phase offset now
uniform vec4 uGridAmplitude;  // the amplitudes the grid can carry (short waves would alias: zero)
uniform float uHeight;        // main wave amplitude

out vec3 vWorldPosition;
out vec2 vLocal;  // local xz, for the per-pixel waves
out float vCrest;

const float TILE_SQUARES = 16.0;

void main() {
  vec2 g = min(uTileOrigin + aTile * TILE_SQUARES, vec2(uResolution));
  vec2 p = (g / uResolution - 0.5) * uSize;
  float h = 0.0;
#ifdef GRID_WAVES
  vec2 away = abs(g - uCameraGrid);
  float carried = 1.0 - smoothstep(uGridFade.x, uGridFade.y, max(away.x, away.y));
  for (int i = 0; i < 4; ++i) h += uGridAmplitude[i] * sin(uWaves[i].z * dot(uWaves[i].xy, p) - uWavePhase[i]);
  h *= carried;
#endif
  vec4 world = uModel * vec4(p.x, h, p.y, 1.0);
  vWorldPosition = world.xyz;
  vLocal = p;
  vCrest = h / max(uHeight * 2.05, 1e-4);
  gl_Position = uViewProjection * world;
}
