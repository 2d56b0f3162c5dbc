#version 300 es
// Index image -> weight image, f times larger. Per upscaled pixel:
//   rg  the region it belongs to (as in the index image; 0, 0 for outline),
//   b   how much of the pixel that region covers, from the bilinear field of
//       "texel is this region" around it: straight edges stay crisp, stair
//       steps and corners get in-between values, which smooths them,
//   a   1 when the nearest source texel itself lies in that region.
// Where the nearest texel is outline, the pixel joins the neighbouring region
// with the largest share, so edges blend into the outline from both sides.
precision highp float;

uniform highp sampler2D _MainTex;
uniform vec4 _MainTexSize;
in vec2 vUv;
out vec4 fragColor;

ivec2 regionAt(ivec2 texel) {
    ivec2 last = ivec2(_MainTexSize.xy) - 1;
    vec2 index = texelFetch(_MainTex, clamp(texel, ivec2(0), last), 0).rg;
    return ivec2(floor(index * 255.0 + 0.5));
}

bool isOutline(ivec2 region) {
    return region.x == 0 && region.y == 0;
}

void main() {
    vec2 s = vUv * _MainTexSize.xy - 0.5;
    vec2 base = floor(s);
    vec2 t = s - base;
    ivec2 b = ivec2(base);
    ivec2 taps[4] = ivec2[4](regionAt(b), regionAt(b + ivec2(1, 0)), regionAt(b + ivec2(0, 1)),
                             regionAt(b + ivec2(1, 1)));
    float weights[4] = float[4]((1.0 - t.x) * (1.0 - t.y), t.x * (1.0 - t.y), (1.0 - t.x) * t.y,
                                t.x * t.y);

    ivec2 nearest = regionAt(ivec2(floor(vUv * _MainTexSize.xy)));
    ivec2 own = nearest;
    if (isOutline(own)) {
        float best = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (isOutline(taps[k]))
                continue;
            float share = 0.0;
            for (int m = 0; m < 4; ++m)
                share += taps[m] == taps[k] ? weights[m] : 0.0;
            if (share > best) {
                best = share;
                own = taps[k];
            }
        }
    }
    if (isOutline(own)) {
        fragColor = vec4(0.0, 0.0, 0.0, 0.0);
        return;
    }
    float field = 0.0;
    for (int k = 0; k < 4; ++k)
        field += taps[k] == own ? weights[k] : 0.0;
    float cover = clamp((field - 0.25) * 2.0, 0.0, 1.0);
    fragColor = vec4(vec2(own) / 255.0, cover, own == nearest ? 1.0 : 0.0);
}
