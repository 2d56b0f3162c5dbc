#pragma once
// Private to engine/ui: the batcher and GL draw behind Canvas::draw.

#include "engine/ui/canvas.h"

namespace engine::ui::detail {

// Draws one canvas's tree (layout already run) into the active target.
DrawStats drawCanvasTree(Canvas& canvas);

}  // namespace engine::ui::detail
