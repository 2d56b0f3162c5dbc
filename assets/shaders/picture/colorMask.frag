#version 300 es
// The colour layer: the full-colour picture with smooth region edges, from the
// weight image alone (the blit's source is not sampled): a colour's regions all
// share their table row, and _RowColourTex holds each row's colour. It never
// reads the table, so it shows every region coloured; the line layer on top
// hides what is not coloured yet. Opaque everywhere.
precision highp float;

uniform highp sampler2D _WeightTex;
uniform highp sampler2D _RowColourTex;
uniform float _UpscaleFactor;
out vec4 fragColor;

ivec2 regionOf(vec4 weight) {
    return ivec2(floor(weight.rg * 255.0 + 0.5));
}

// The colour of a region's row; an entry of alpha 0 (no colour) is white.
vec3 rowColour(int row) {
    vec4 entry = texelFetch(_RowColourTex, ivec2(row, 0), 0);
    return entry.a < 0.5 ? vec3(1.0) : entry.rgb;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(_WeightTex, 0) - 1;
    vec4 weight = texelFetch(_WeightTex, pixel, 0);
    ivec2 own = regionOf(weight);
    if (own == ivec2(0)) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    int f = max(1, int(_UpscaleFactor + 0.5));
    vec3 colour = vec3(0.0);
    if (weight.a > 0.5) {
        colour = rowColour(own.x);
    } else {
        // The pixel lies on outline next to its region: it takes the region's colour
        // when the middle of a neighbouring source texel lies in that region.
        ivec2 base = ivec2(floor((vec2(pixel) + 0.5) / float(f) - 0.5));
        for (int k = 0; k < 4; ++k) {
            ivec2 texel = base + ivec2(k & 1, k >> 1);
            ivec2 middle = clamp(texel * f + f / 2, ivec2(0), last);
            vec4 there = texelFetch(_WeightTex, middle, 0);
            if (regionOf(there) == own && there.a > 0.5) {
                colour = rowColour(own.x);
                break;
            }
        }
    }
    fragColor = vec4(colour * weight.b, 1.0);
}
