#pragma once
// The load-time widening for the level file reader, which has already checked the runs.

#include <vector>

#include "model/picture_data.h"

namespace huebook {

// PictureData::ExpandRanges for the runs of one region, known to lie each in one row of a
// picture of at most kMaxPictureHeight rows, as the level file checks make sure; rowOrder
// says whether their rows never go up from run to run. The same result, without the pass
// that finds both out.
void widenRunsInRows(std::vector<Range>& runs, bool rowOrder);

}  // namespace huebook
