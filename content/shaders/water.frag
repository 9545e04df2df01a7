#version 300 es
// The water: per-pixel wave normals (each wave fading once it is too fine for the distance, so the
// far sea does not shimmer), deep and shallow tints, the sky mirrored by a Fresnel term, a sun
// glint, fog. Kept cheap for software GL: wave constants come from the CPU, a short cos, no pow, and the
// glint's sharp power only where it can show.
precision highp float;

in vec3 vWorldPosition;
in vec2 vLocal;
in float vCrest;  // -1 trough .. 1 crest

uniform mat3 uNormalMatrix;
uniform vec4 uWaves[4];     // xy unit direction, z wave number, w amplitude
uniform vec4 uWavePhase;    // each wave's phase offset now
uniform vec4 uWaveFade;     // per wave: 1 / (10 wavelengths), the distance scale of its fading
uniform vec3 uCameraPosition;
uniform vec3 uDeepColor;
uniform vec3 uShallowColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec2 uFogRange;

out vec4 fragColor;

// cos(x) to within 1e-6 (about the float rounding of the waves' phases themselves): a turn taken off by
// fract, then a polynomial in the square of what is left. Software GL compiles the built-in cos to a far
// longer sequence, four times over, at the first draw of the sea.
float WaveCos(float x) {
  float t = fract(x * 0.159154943) - 0.5;  // cos(x) = -cos(2 pi t)
  float u = t * t;
  return -(0.999999222 +
           u * (-19.7389825 + u * (64.9287266 + u * (-85.272397 + u * (58.7940387 + u * -21.0767822)))));
}

void main() {
  vec3 toEye = uCameraPosition - vWorldPosition;
  float distance = length(toEye);
  vec3 v = toEye / max(distance, 1e-4);

  vec2 slope = vec2(0.0);
  for (int i = 0; i < 4; ++i) {
    vec4 w = uWaves[i];
    float fade = 1.0 / (1.0 + distance * uWaveFade[i]);
    slope += (w.w * w.z * fade * WaveCos(w.z * dot(w.xy, vLocal) - uWavePhase[i])) * w.xy;
  }
  vec3 n = normalize(uNormalMatrix * vec3(-slope.x, 1.0, -slope.y));

  float f = 1.0 - max(dot(n, v), 0.0);
  float f2 = f * f;
  float fresnel = 0.03 + 0.97 * f2 * f2 * f;
  vec3 r = reflect(-v, n);
  vec3 sky = mix(uSkyHorizon, uSkyTop, sqrt(clamp(r.y, 0.0, 1.0)));
  float lambert = max(dot(n, uSunDirection), 0.0);
  vec3 body = mix(uDeepColor, uShallowColor, clamp(vCrest * 0.5 + 0.5, 0.0, 1.0)) * (uAmbient + uSunColor * lambert);
  vec3 color = mix(body, sky, fresnel);
  float toSun = dot(r, uSunDirection);
  if (toSun > 0.97) {
    // toSun to the 300th by squaring (no exp2 and log2 for every pixel a software rasteriser runs this for).
    float t2 = toSun * toSun, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;
    float t64 = t32 * t32, t128 = t64 * t64, t256 = t128 * t128;
    color += uSunColor * (t256 * t32 * t8 * t4) * 3.0;
  }
  float fog = uFogColor.a * clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor.rgb, fog), 1.0);
}
