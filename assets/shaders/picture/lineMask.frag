#version 300 es
// The line layer, drawn over the colour layer: black outlines, white over
// regions not coloured yet (entry pure white), a calm pattern of soft grey
// diagonal stripes on light grey over the uncoloured regions of the selected
// colour (entry alpha 0), and transparent over coloured regions so the colour
// layer shows through. Edges use the weight image's coverage.
//
// The player's options: with _HighContrast the selected colour's regions get
// strong yellow and black stripes instead; with _PatternStrength above 0 every
// uncoloured region carries its colour's pattern, that much darker under the
// marks (the colour-blind aid; play/colour_patterns.cpp draws the same
// patterns on the swatches, keep the two alike).
precision highp float;

// _MainTex (the upscaled outline image) is the blit source; the weights give
// the same outlines with smooth edges, so it is not sampled.
uniform highp sampler2D _WeightTex;
uniform highp sampler2D _LookupTex;
// The picture's line image (row 0 at the bottom, like the weights), when it has one.
uniform highp sampler2D _LineTex;
uniform float _HasLineTex;
uniform float _UpscaleFactor;
uniform float _HighContrast;
uniform float _PatternStrength;
out vec4 fragColor;

vec3 highlight(vec2 position) {
    // A pure wave every 28 layer pixels along the diagonal: with no sharp
    // sides it has nothing finer to alias when the whole picture is shown at
    // a quarter of the layer's size, and it stays fine when zoomed in.
    float wave = 0.5 + 0.5 * cos((position.x + position.y) * (6.2831853 / 28.0));
    return mix(vec3(0.9), vec3(0.74), wave);
}

vec3 strongHighlight(vec2 position) {
    float wave = 0.5 + 0.5 * cos((position.x + position.y) * (6.2831853 / 28.0));
    return mix(vec3(1.0, 0.84, 0.0), vec3(0.08), smoothstep(0.62, 0.72, wave));
}

// Lines across u at every multiple of period, each about a sixth of it wide.
float lines(float u, float period) {
    float distance = abs(fract(u / period + 0.5) - 0.5) * period;
    float halfWidth = max(1.5, period * 0.16);
    return clamp(halfWidth - distance + 0.5, 0.0, 1.0);
}

float patternCoverage(int pattern, vec2 p) {
    const float spacings[4] = float[4](22.0, 14.0, 32.0, 18.0);
    float period = spacings[(pattern / 8) % 4];
    const float diagonal = 0.70710678;
    int kind = pattern % 8;
    if (kind == 0)
        return lines(p.y, period);
    if (kind == 1)
        return lines(p.x, period);
    if (kind == 2)
        return lines((p.x + p.y) * diagonal, period);
    if (kind == 3)
        return lines((p.x - p.y) * diagonal, period);
    if (kind == 4) {
        vec2 d = (fract(p / period + 0.5) - 0.5) * period;
        return clamp(period * 0.24 - length(d) + 0.5, 0.0, 1.0);
    }
    if (kind == 5)
        return max(lines(p.x, period), lines(p.y, period));
    if (kind == 6)
        return max(lines((p.x + p.y) * diagonal, period), lines((p.x - p.y) * diagonal, period));
    bool a = fract(p.x / period) < 0.5;
    bool b = fract(p.y / period) < 0.5;
    return a != b ? 1.0 : 0.0;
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
        fill = _HighContrast > 0.5 ? strongHighlight(gl_FragCoord.xy) : highlight(gl_FragCoord.xy);
    } else if (all(greaterThan(entry.rgb, vec3(254.5 / 255.0)))) {
        fill = vec3(1.0);
    } else {
        fragColor = vec4(0.0);
        return;
    }
    if (_PatternStrength > 0.0) {
        // In picture pixels, so the marks keep their size at any upscale.
        vec2 at = gl_FragCoord.xy / max(_UpscaleFactor, 1.0);
        fill *= 1.0 - _PatternStrength * patternCoverage(own.x - 1, at);
    }
    fragColor = vec4(fill * weight.b, 1.0);
}
