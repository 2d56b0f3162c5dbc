#pragma once
// Private to engine/ui: the batcher behind Canvas::draw, which draws through
// engine/gfx.

#include "engine/ui/canvas.h"

namespace engine::ui::detail {

// Draws one canvas's tree (layout already run) into the active target.
DrawStats drawCanvasTree(Canvas& canvas);

}  // namespace engine::ui::detail
