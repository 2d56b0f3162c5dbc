#version 300 es
// Paints each index-image pixel with its region's table entry (red picks the
// row, green the column; entry 0 is black outline). Entries of highlighted
// regions carry alpha 0; they are uncoloured, so they come out white, and the
// result is always opaque. With _OutlineIsPage set (an export that lays the
// line image over the result), pixels of no region are page, white.
precision highp float;

uniform highp sampler2D _MainTex;
uniform highp sampler2D _LookupTex;
uniform float _OutlineIsPage;
in vec2 vUv;
out vec4 fragColor;

void main() {
    vec2 index = texture(_MainTex, vUv).rg;
    ivec2 entry = ivec2(floor(index.g * 255.0 + 0.5), floor(index.r * 255.0 + 0.5));
    if (_OutlineIsPage > 0.5 && entry == ivec2(0)) {
        fragColor = vec4(1.0);
        return;
    }
    vec4 colour = texelFetch(_LookupTex, entry, 0);
    fragColor = colour.a < 0.5 ? vec4(1.0) : vec4(colour.rgb, 1.0);
}
