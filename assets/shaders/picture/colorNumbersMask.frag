#version 300 es
// The colour numbers mask (source: the weight image, picture size, into a
// target of the same size). Opaque where the pixel's region still shows its
// number: the region is not coloured (its lookup entry is pure white, or has
// alpha 0 while its colour is selected) and its number size is at least
// _MinSizeToShow. Transparent over coloured regions, small ones and outlines.
precision highp float;

uniform highp sampler2D _MainTex;
uniform highp sampler2D _LookupTex;
uniform float _MinSizeToShow;
out vec4 fragColor;

void main() {
    ivec2 last = textureSize(_MainTex, 0) - 1;
    vec4 weight = texelFetch(_MainTex, clamp(ivec2(gl_FragCoord.xy), ivec2(0), last), 0);
    ivec3 w = ivec3(floor(weight.rgb * 255.0 + 0.5));
    // Red 0 is no region (and entry row 0 holds only the outline entry).
    if (weight.a < 0.5 || w.r == 0) {
        fragColor = vec4(0.0);
        return;
    }
    vec4 entry = texelFetch(_LookupTex, ivec2(w.g, w.r), 0);
    bool uncoloured = entry.a < 0.5 || all(greaterThan(entry.rgb, vec3(254.5 / 255.0)));
    // The threshold arrives divided by 255; compare in whole size units, with a
    // little slack so an integer threshold is not lost to rounding.
    bool bigEnough = float(w.b) >= _MinSizeToShow * 255.0 - 0.001;
    fragColor = (uncoloured && bigEnough) ? vec4(1.0) : vec4(0.0);
}
