#version 300 es
// The line layer, drawn over the colour layer: black outlines, white over
// regions not coloured yet (entry pure white), a calm pattern of soft grey
// diagonal stripes on light grey over the uncoloured regions of the selected
// colour (entry alpha 0), and transparent over coloured regions so the colour
// layer shows through. Edges use the weight image's coverage.
precision highp float;

// _MainTex (the upscaled outline image) is the blit source; the weights give
// the same outlines with smooth edges, so it is not sampled.
uniform highp sampler2D _WeightTex;
uniform highp sampler2D _LookupTex;
// The picture's line image (row 0 at the bottom, like the weights), when it has one.
uniform highp sampler2D _LineTex;
uniform float _HasLineTex;
out vec4 fragColor;

vec3 highlight(vec2 position) {
    // A pure wave every 28 layer pixels along the diagonal: with no sharp
    // sides it has nothing finer to alias when the whole picture is shown at
    // a quarter of the layer's size, and it stays fine when zoomed in.
    float wave = 0.5 + 0.5 * cos((position.x + position.y) * (6.2831853 / 28.0));
    return mix(vec3(0.9), vec3(0.74), wave);
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 weight = texelFetch(_WeightTex, pixel, 0);
    ivec2 own = ivec2(floor(weight.rg * 255.0 + 0.5));
    if (own == ivec2(0)) {
        // Without a line image every pixel of no region is outline. With one, the
        // page around the art (no region, no line) stays white like paper.
        float line = 1.0;
        if (_HasLineTex > 0.5) {
            vec2 uv = (vec2(pixel) + 0.5) / vec2(textureSize(_WeightTex, 0));
            line = texture(_LineTex, uv).a;
        }
        fragColor = vec4(vec3(1.0 - step(0.5, line)), 1.0);
        return;
    }
    vec4 entry = texelFetch(_LookupTex, ivec2(own.y, own.x), 0);
    vec3 fill;
    if (entry.a < 0.5) {
        fill = highlight(gl_FragCoord.xy);
    } else if (all(greaterThan(entry.rgb, vec3(254.5 / 255.0)))) {
        fill = vec3(1.0);
    } else {
        fragColor = vec4(0.0);
        return;
    }
    fragColor = vec4(fill * weight.b, 1.0);
}
