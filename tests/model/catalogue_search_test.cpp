/*
 * Checks how a typed query finds pictures by title, tags, category and name. The tests index a
 * handful of records, run find and compare the names it returns, joined in result order, so both
 * the choice and the ranking are covered. The last test looks at searchWords by itself, the step
 * that turns text into plain lower-case words.
 */
#include "model/catalogue_search.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace huebook;

JsonLevelDataRef picture(std::string name, std::string title, std::string category,
                         std::vector<std::string> tags) {
    return std::make_shared<JsonLevelData>(JsonLevelData{.category = std::move(category),
                                                         .name = std::move(name),
                                                         .title = std::move(title),
                                                         .tags = std::move(tags)});
}

// The order of these records matters: it is the catalogue order that equal matches and the empty
// query come back in. The last picture has no title and no tags, so it can be found by its name or
// category alone.
CatalogueSearch smallLibrary() {
    CatalogueSearch search;
    search.index({
        picture("tiger", "Sleeping Tiger", "Animals", {"cat", "stripes", "jungle"}),
        picture("brulee", "Crème Brûlée", "Food", {"dessert", "sweet"}),
        picture("sunflower", "Red Sunflower", "Flowers", {"summer", "garden"}),
        picture("engine", "Fire Engine", "Vehicles", {"truck", "rescue"}),
        picture("castle", "Château on the Hill", "Nature", {"castle", "countryside"}),
        picture("pig_farm_01", "", "Animals", {}),
    });
    return search;
}

// Joins the names with commas, as in "tiger,pig_farm_01"; no results give an empty string, which
// is what the table's empty expectations compare with.
std::string namesOf(const std::vector<JsonLevelDataRef>& found) {
    std::string out;
    for (const auto& record : found)
        out += (out.empty() ? "" : ",") + record->name;
    return out;
}

struct SearchCase {
    const char* what;
    const char* query;
    const char* finds;  // names in result order; empty: nothing
};

class CatalogueSearchFinds : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CatalogueSearchFinds, TheQueryFindsThosePictures) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(namesOf(smallLibrary().find(c.query)), c.finds) << c.what;
}

// Swapped neighbours count as a slip, so "tigre" reaches "tiger". "kountrysyde" differs from the
// tag "countryside" in two letters, k for c and y for i. "cet" is one letter away from the tag
// "cat" but is too short to be allowed a slip. In "red flowers" the first word comes from the
// title and the second from the category, so words may match in different fields.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueSearchFinds,
    ::testing::Values(SearchCase{"any case", "TIGER", "tiger"},
                      SearchCase{"accents in the title, none typed", "creme brulee", "brulee"},
                      SearchCase{"accents typed, none in the title", "Sünflöwer", "sunflower"},
                      SearchCase{"accents on both sides", "château", "castle"},
                      SearchCase{"two letters swapped", "tigre", "tiger"},
                      SearchCase{"a letter missing", "sunflowr", "sunflower"},
                      SearchCase{"a letter wrong", "brulei", "brulee"},
                      SearchCase{"two slips in a long word", "kountrysyde", "castle"},
                      SearchCase{"a tag", "dessert", "brulee"},
                      SearchCase{"a category name", "vehicles", "engine"},
                      SearchCase{"a category shared by two", "animals", "tiger,pig_farm_01"},
                      SearchCase{"the start of a word, as it is typed", "sun", "sunflower"},
                      SearchCase{"every word must match", "red flowers", "sunflower"},
                      SearchCase{"an untitled picture by its name", "farm", "pig_farm_01"},
                      SearchCase{"blanks and signs around the words", "  fire-engine! ", "engine"},
                      SearchCase{"a short word allows no slip", "cet", ""},
                      SearchCase{"no match", "spaceship", ""},
                      SearchCase{"one word matching and one not", "tiger spaceship", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CatalogueSearch, AQueryWithoutWordsGivesEveryPictureInCatalogueOrder) {
    const CatalogueSearch search = smallLibrary();
    EXPECT_EQ(namesOf(search.find("")), "tiger,brulee,sunflower,engine,castle,pig_farm_01");
    // A lone sign holds no word, so it has to act like an empty query and not like one that
    // matches nothing.
    EXPECT_EQ(namesOf(search.find(" - ")), namesOf(search.find("")));
}

TEST(CatalogueSearch, ExactWordsComeBeforeStartedWordsAndStartedWordsBeforeSlips) {
    CatalogueSearch search;
    // Indexed in the reverse of the expected order, so the ranking has to come from the quality of
    // the match. "bear" is a whole word in the last title and starts "bearded"; without its e it
    // is "bar", which starts "bards".
    search.index({picture("slip", "Bards", "Music", {}),
                  picture("started", "Bearded man", "Human", {}),
                  picture("exact", "Polar bear", "Animals", {})});
    EXPECT_EQ(namesOf(search.find("bear")), "exact,started,slip");
}

TEST(CatalogueSearch, WordsFoldToLowerCaseWithoutAccentsAndSplitAtSigns) {
    // Some letters fold to two: ß becomes ss and Œ becomes oe.
    EXPECT_EQ(searchWords("Crème BRÛLÉE, Straße & Œuvre"),
              (std::vector<std::string>{"creme", "brulee", "strasse", "oeuvre"}));
    // An apostrophe is dropped without splitting the word, both the plain one and the curly one,
    // whose UTF-8 bytes are spelled out in the next check.
    EXPECT_EQ(searchWords("Santa's sleigh"), (std::vector<std::string>{"santas", "sleigh"}));
    EXPECT_EQ(searchWords("Santa\xE2\x80\x99s"), (std::vector<std::string>{"santas"}));
    // Bytes that are not UTF-8 break a word instead of reading past the text.
    EXPECT_EQ(searchWords("ab\xC3"), (std::vector<std::string>{"ab"}));
    // The literal is in two pieces because b is a hex digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(searchWords("a\xFF"
                          "b"),
              (std::vector<std::string>{"a", "b"}));
}

}  // namespace
