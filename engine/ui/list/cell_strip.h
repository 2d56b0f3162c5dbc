#pragma once
// Where the cells of a list lie along its scroll axis: a run of cells of given
// sizes with spacing between them and padding before the first and after the
// last, all in reference pixels from the start of the content.
//
// A list that loops repeats the run endlessly, one lap being every cell plus
// the spacing after it (the last cell too, so laps join like any two cells).
// Its cells are then named by a "slot": any integer, lap × count + data index,
// slot 0 being cell 0 of the lap that starts at the leading padding. Without
// looping a slot is just the data index. Pure arithmetic, no engine.

#include <vector>

namespace engine::ui {

enum class Wrap { None, Loop };

struct StripDesc {
    float spacing = 0.0f;
    float leading = 0.0f;   // before the first cell
    float trailing = 0.0f;  // after the last cell (unused when looping)
};

class CellStrip {
public:
    // Takes the cells' sizes, already checked (none negative).
    void rebuild(std::vector<float> sizes, const StripDesc& desc);

    int count() const { return static_cast<int>(sizes_.size()); }
    float size(int index) const { return sizes_[index]; }
    // The data index a slot shows.
    int dataIndex(int slot) const;
    // Offset of a slot's cell from the first cell's start (0 for slot 0).
    float offsetOf(int slot) const;
    // Start and end of a slot's cell in content coordinates.
    float startOf(int slot) const { return desc_.leading + offsetOf(slot); }
    float endOf(int slot) const { return startOf(slot) + size(dataIndex(slot)); }
    // Everything from the leading to the trailing padding.
    float contentLength() const;
    // One lap of a looping list; 0 when there are no cells.
    float lapLength() const { return lap_; }

    // The slot whose cell, with the spacing after it, holds a content
    // coordinate; without looping, clamped to the first and last cell.
    int slotAt(float coordinate, Wrap wrap) const;

private:
    std::vector<float> sizes_;
    std::vector<float> offsets_;  // offsetOf for slots 0 .. count - 1
    StripDesc desc_;
    float lap_ = 0.0f;
};

}  // namespace engine::ui
