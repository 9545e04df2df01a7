#version 300 es
// The water: a grid in the object's xz plane raised by four waves (their constants come worked out
// per frame: see water.frag). Normals are found per pixel in water.frag, so the shading does not alias.
layout(location = 0) in vec2 aGrid;  // 0..1 across the plane

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uSize;           // local x and z extent
uniform vec4 uWaves[4];       // xy unit direction, z wave number (2 pi / length), w amplitude
uniform vec4 uWavePhase;      // each wave's phase offset now
uniform vec4 uGridAmplitude;  // the amplitudes the grid can carry (short waves would alias: zero)
uniform float uHeight;        // main wave amplitude

out vec3 vWorldPosition;
out vec2 vLocal;  // local xz, for the per-pixel waves
out float vCrest;

void main() {
  vec2 p = (aGrid - 0.5) * uSize;
  float h = 0.0;
  for (int i = 0; i < 4; ++i) h += uGridAmplitude[i] * sin(uWaves[i].z * dot(uWaves[i].xy, p) - uWavePhase[i]);
  vec4 world = uModel * vec4(p.x, h, p.y, 1.0);
  vWorldPosition = world.xyz;
  vLocal = p;
  vCrest = h / max(uHeight * 2.05, 1e-4);
  gl_Position = uViewProjection * world;
}
