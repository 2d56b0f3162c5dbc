#pragma once
// Turns the account service's title data into the catalogue files.
//
// The account client fetches the title data after its login and hands the
// entries here in the service's order; keys are recognised by their prefix:
//   "artwork_test"        test pictures (category "Test2022")
//   "artwork_categories"  the catalogue's pictures
//   "artwork_daily"       the daily catalogue (each such key rewrites daily.txt)
//   "line_public_url"     base address of line-image downloads
// A value that does not parse is logged and skipped; the rest still counts.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/catalogue.h"

namespace huebook {

using TitleData = std::vector<std::pair<std::string, std::string>>;

struct TitleDataOutcome {
    // Every picture record, in title-data order.
    std::vector<JsonLevelDataRef> levels;
    // The last "line_public_url" base address, if any.
    std::optional<std::string> lineBaseUrl;
};

// Walks the entries; writes daily.txt for every daily key on the way.
TitleDataOutcome applyTitleData(const TitleData& titleData);

// The sort key of a category: the fixed table, 10 for any other name.
int GetCategoryPriorityIndex(std::string_view categoryName);

// Groups records by category (first appearance), orders the groups by priority
// (stable), and writes catergory.txt; false when the write failed.
JsonCategoryCollections groupLevels(const std::vector<JsonLevelDataRef>& levels);
bool SaveLevels(const std::vector<JsonLevelDataRef>& levels);

}  // namespace huebook
