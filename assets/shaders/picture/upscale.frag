#version 300 es
// Enlarges the source to the target's size, each texel a block of whole pixels
// (the mask shaders do the smoothing).
precision highp float;

uniform highp sampler2D _MainTex;
uniform vec4 _MainTexSize;
in vec2 vUv;
out vec4 fragColor;

void main() {
    ivec2 texel = clamp(ivec2(floor(vUv * _MainTexSize.xy)), ivec2(0), ivec2(_MainTexSize.xy) - 1);
    fragColor = texelFetch(_MainTex, texel, 0);
}
