/*
 * Lays cells end to end and converts between slots, data indices and coordinates. rebuild stores
 * the offsets of one lap and its length; other laps reuse that table, shifted by whole laps, and
 * slotAt searches it in reverse.
 */
#include "engine/ui/list/cell_strip.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Floor division, so slot -1 is the last cell of lap -1.
int lapOf(int slot, int count) {
    // Integer division rounds towards zero, so negatives are rounded up first: with 5 cells, slot
    // -5 gives -(9 / 5) = -1 and slot -6 gives -(10 / 5) = -2. count must not be 0.
    return slot >= 0 ? slot / count : -((-slot + count - 1) / count);
}
}  // namespace

void CellStrip::rebuild(std::vector<float> sizes, const StripDesc& desc) {
    sizes_ = std::move(sizes);
    desc_ = desc;
    offsets_.resize(sizes_.size());
    float offset = 0.0f;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        offsets_[i] = offset;
        offset += sizes_[i] + desc_.spacing;
    }
    lap_ = offset;
}

int CellStrip::dataIndex(int slot) const {
    const int n = count();
    return slot - lapOf(slot, n) * n;
}

float CellStrip::offsetOf(int slot) const {
    const int n = count();
    const int lap = lapOf(slot, n);
    return offsets_[slot - lap * n] + static_cast<float>(lap) * lap_;
}

float CellStrip::contentLength() const {
    if (sizes_.empty())
        return desc_.leading + desc_.trailing;
    return desc_.leading + lap_ - desc_.spacing + desc_.trailing;
}

int CellStrip::slotAt(float coordinate, Wrap wrap) const {
    const int n = count();
    if (n == 0)
        return 0;
    float offset = coordinate - desc_.leading;
    int lap = 0;
    if (wrap == Wrap::Loop && lap_ > 0.0f) {
        lap = static_cast<int>(std::floor(offset / lap_));
        offset -= static_cast<float>(lap) * lap_;
    }
    // The last cell that starts at or before the offset.
    const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    // An offset before the first cell gives -1 here, clamped to 0.
    const int index = std::clamp(static_cast<int>(after - offsets_.begin()) - 1, 0, n - 1);
    return lap * n + index;
}

}  // namespace engine::ui
