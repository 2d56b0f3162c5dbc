/*
 * Checks filling numbered holes in a pattern and the spelling of type names, with literal inputs
 * and two empty local types.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

namespace outer::inner {
struct Probe {};
template <class T>
struct Box {};
}  // namespace outer::inner

namespace {

TEST(Text, FormatIndexedFillsNumberedHolesAndLeavesOthers) {
    struct Case {
        std::string pattern, expected;
    };
    // Arguments count from zero, so GameManager is {0} and 7 is {1}; {2} has no argument and stays
    // as written, as do holes without a number.
    for (const auto& c : {
             Case{"[SaveManager] The ISaveable {0} has already been registed",
                  "[SaveManager] The ISaveable GameManager has already been registed"},
             Case{"{1} before {0}", "7 before GameManager"},
             Case{"{2} is out of range", "{2} is out of range"},
             Case{"{x} and {} stay", "{x} and {} stay"},
         }) {
        EXPECT_EQ(engine::formatIndexed(c.pattern, "GameManager", 7), c.expected);
    }
}

TEST(Text, TypeNamesDropNamespacesAndTemplateArguments) {
    EXPECT_EQ(engine::typeName<outer::inner::Probe>(), "Probe");
    EXPECT_EQ(engine::typeFullName<outer::inner::Probe>(), "outer::inner::Probe");
    EXPECT_EQ(engine::typeName<outer::inner::Box<int>>(), "Box");
}

}  // namespace
