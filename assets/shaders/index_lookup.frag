#version 300 es
// Paints each pixel of an index image with an entry of a 256 x 256 table: the
// source's red channel picks the table's row and green its column.
precision highp float;

uniform sampler2D _MainTex;
uniform sampler2D _LookupTex;
in vec2 vUv;
out vec4 fragColor;

void main() {
    vec4 index = texture(_MainTex, vUv);
    ivec2 entry = ivec2(floor(index.g * 255.0 + 0.5), floor(index.r * 255.0 + 0.5));
    fragColor = texelFetch(_LookupTex, entry, 0);
}
