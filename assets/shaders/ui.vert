#version 300 es
// Vertex stage of every UI draw. Positions arrive in clip space (the batcher
// places them on the CPU), colours as straight-alpha bytes, and the opacity
// groups' product as a separate alpha.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aAlpha;
out vec2 vUv;
out vec4 vColor;
out float vAlpha;

void main() {
    vUv = aUv;
    vColor = aColor;
    vAlpha = aAlpha;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
