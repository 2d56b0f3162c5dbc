#pragma once
// Clips the children of its node to the shape of the node's graphic: where
// that graphic's texture times vertex alpha is below 1/100, children are not
// drawn. Masks nest (a child of two masks shows where both let it). Hit tests
// clip to the mask's rectangle. The graphic itself shows or not by the switch;
// a hidden one still shapes the mask. A mask on a node without a graphic
// clips nothing. Drawing masks needs a stencil buffer (see canvas.h).

#include "engine/core/component.h"

namespace engine::ui {

enum class MaskGraphic { Show, Hide };

class ClipMask : public Component {
public:
    explicit ClipMask(MaskGraphic graphic = MaskGraphic::Show) : graphic_(graphic) {}

    bool showsGraphic() const { return graphic_ == MaskGraphic::Show; }
    void setGraphic(MaskGraphic graphic) { graphic_ = graphic; }

private:
    MaskGraphic graphic_;
};

}  // namespace engine::ui
