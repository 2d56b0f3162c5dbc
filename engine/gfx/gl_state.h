#pragma once
// The graphics layer's hold on the GL context: error checks and the few GL
// objects it shares between draws (the full-screen quad, a scratch framebuffer,
// samplers, the copy shader), which are made on first use.

#include <string_view>

namespace engine::gfx {

// Logs every pending GL error as "[Gfx] GL error NAME after WHERE" and clears
// them; true when there was none. The layer runs it after its own operations
// in debug builds; tests call it to prove a sequence left no error.
bool checkGlErrors(std::string_view where);

// Blocks until the GPU has finished every command issued so far, so a
// measurement of a frame includes the drawing it asked for.
void waitForGpu();

// Deletes the shared GL objects; call before the GL context goes away (a test
// that closes its window). They are made again on next use.
void releaseSharedObjects();

}  // namespace engine::gfx
