#version 300 es
// The outline picture at source size: the table is all white but entry 0, so
// regions come out white and pixels of no region black.
precision highp float;

uniform highp sampler2D _MainTex;
uniform highp sampler2D _LookupTex;
in vec2 vUv;
out vec4 fragColor;

void main() {
    vec2 index = texture(_MainTex, vUv).rg;
    ivec2 entry = ivec2(floor(index.g * 255.0 + 0.5), floor(index.r * 255.0 + 0.5));
    fragColor = vec4(texelFetch(_LookupTex, entry, 0).rgb, 1.0);
}
