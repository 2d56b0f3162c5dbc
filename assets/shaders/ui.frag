#version 300 es
// Texture times vertex colour times group alpha, straight alpha out. Mask
// shapes are drawn with _AlphaClip > 0: fragments fainter than that are not
// part of the shape and leave the stencil alone.
precision mediump float;

uniform sampler2D _MainTex;
uniform float _AlphaClip;
in vec2 vUv;
in vec4 vColor;
in float vAlpha;
out vec4 fragColor;

void main() {
    vec4 colour = texture(_MainTex, vUv) * vColor;
    if (colour.a < _AlphaClip)
        discard;
    fragColor = vec4(colour.rgb, colour.a * vAlpha);
}
