/*
 * Checks the text that save data is turned into: compact, in insertion order, exact for fractions
 * and, on request, escaped to sit inside another JSON string. Literal text is compared where
 * layout matters, and the text is parsed back where values matter.
 */
#include "framework/utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/json.h"

namespace {
using GameCore::SaveData;
using GameCore::Utilities;

TEST(Utilities, TheSaveWriterWritesOneLineWithoutSpacesInTheDictionarysOrder) {
    SaveData entry = {{"key", "a"}, {"data", SaveData::object()}};
    SaveData nested;
    nested["levels"] = SaveData::array({entry});
    nested["awarded"] = "";
    SaveData scalars;
    // The keys go in as z, a, m, so a writer that sorted them would fail the comparison.
    scalars["z"] = 1;
    scalars["a"] = true;
    scalars["m"] = -2.5;
    scalars["list"] = {1, "two", false};
    struct Case {
        SaveData data;
        const char* text;
    };
    const Case cases[] = {
        {nested, R"({"levels":[{"key":"a","data":{}}],"awarded":""})"},
        {scalars, R"({"z":1,"a":true,"m":-2.5,"list":[1,"two",false]})"},
        {SaveData::object(), "{}"},
        {{{"s", "quote \" slash \\ line\nend"}}, R"({"s":"quote \" slash \\ line\nend"})"},
        {{{"nan", std::nan("")}}, R"({"nan":null})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::ConvertToJsonString(c.data, false), c.text);
}

TEST(Utilities, FractionsReadBackToTheSameValue) {
    const double start = 1734912345.123456789;
    const float volume = 0.1f;
    SaveData data = {{"start", start}, {"volume", volume}};
    auto back = engine::json::parseOrdered(Utilities::ConvertToJsonString(data, false), "test");
    ASSERT_TRUE(back);
    // Equality is exact on purpose: too few written digits would show here.
    EXPECT_EQ((*back)["start"].get<double>(), start);
    EXPECT_EQ((*back)["volume"].get<float>(), volume);
}

TEST(Utilities, QuoteEscapesMakeTheTextFitInsideAJsonString) {
    SaveData data = {{"s", "a\"b"}};
    std::string escaped = Utilities::ConvertToJsonString(data, true);
    EXPECT_EQ(escaped, R"({\"s\":\"a\\\"b\"})");
    // The quote inside the value is escaped twice, so undoing one level by parsing must give the
    // plain text again.
    auto wrapped = engine::json::parse("\"" + escaped + "\"", "test");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->get<std::string>(), Utilities::ConvertToJsonString(data, false));
}

}  // namespace
