#version 300 es
// Shared vertex stage of every blit: a full-screen quad whose uv runs 0 to 1
// with (0, 0) at the lower-left, so row 0 of the source lands on row 0 of the
// target.
layout(location = 0) in vec2 aPosition;
out vec2 vUv;

void main() {
    vUv = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
