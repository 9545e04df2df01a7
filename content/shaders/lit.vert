#version 300 es
// Meshes: world-space position, normal and colour for lit.frag, and the directional lights' Lambert sum
// and the fog worked out here, once per vertex instead of once per pixel (the Lambert sum is exact on the
// flat faces most meshes have, where all three vertices share the face's normal; the fog, linear in the
// distance, differs from a per-pixel fog by a fraction of a step on faces far smaller than their
// distance, and meshes are, against a fog that starts hundreds of metres out).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;  // the inverse transpose of the model matrix's upper 3x3, up to a positive factor
uniform mat4 uViewProjection;
uniform vec4 uColor;  // renderer colour times material "_Color"
uniform vec3 uDirectionalDirection[4];  // the way the light travels (the light's forward axis)
uniform vec3 uDirectionalColor[4];      // colour times intensity; black for the slots no light fills
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;  // rgb, a = 1 when fog is on
uniform vec2 uFogRange;  // start, end distance

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec3 vDirectional;  // the directional lights' sum
out float vFog;         // how much of the fog colour shows

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vec3 n = normalize(vNormal);
  vDirectional = vec3(0.0);
  // Always all four slots (an unfilled one adds exactly nothing): a loop of fixed length is unrolled,
  // which software GL compiles at the first draw far quicker than a loop of a uniform length.
  for (int i = 0; i < 4; ++i) {
    vDirectional += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
  }
  vColor = aColor * uColor;
  float distance = length(world.xyz - uCameraPosition);
  vFog = uFogColor.a * clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  gl_Position = uViewProjection * world;
}
