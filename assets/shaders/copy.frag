#version 300 es
// Copies the blit source, sampled with its own (or the blit's) filter.
precision highp float;

uniform sampler2D _MainTex;
in vec2 vUv;
out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, vUv);
}
