/*
 * Checks how sectioned key = value text becomes configuration, how single values convert to
 * booleans and numbers, and which keys a deployment may override. A table of small texts drives
 * the parser, comparing its result, one look-up and, where given, a log line. The value tests
 * construct ConfigValue directly, without a file. The last two tests work with files: one loads
 * the shipped configuration and looks up the keys listed here, the other layers a credentials file
 * and an environment look-up over loaded text, and makes sure that no credential value reaches the
 * log.
 */
#include "gameops/app_configs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/log_capture.h"

namespace {
using huebook::AppConfigs;
using huebook::ConfigValue;

// One text and what must come of it. Each case makes a single look-up, so a text with several keys
// is judged by the one most telling for its rule.
struct ParseCase {
    const char* name;
    std::string text;
    bool parses;
    // Section, key and the value expected there (nullopt: the look-up misses).
    std::string section, key;
    // An empty string and nullopt differ: "k=" stores an empty value, while a key that was
    // commented out or never given has none.
    std::optional<std::string> value;
    // Left null by cases that expect no particular message; the test then skips the log check.
    const char* logged = nullptr;
};

class AppConfigsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AppConfigsParse, ReadsTheTextAsTheSyntaxSays) {
    const ParseCase& c = GetParam();
    // Has to exist before LoadText runs, or the parser's messages would be missed.
    engine::log::Capture log;
    AppConfigs configs;
    EXPECT_EQ(configs.LoadText(c.text), c.parses);
    // Checked after a failed parse as well, where the look-up must miss even for keys read before
    // the bad line. GetValue takes the key first, the reverse of the order in ParseCase.
    EXPECT_EQ(configs.GetValue(c.key, c.section).StringValue(), c.value);
    if (c.logged) {
        EXPECT_TRUE(log.contains(c.logged)) << "expected a log line with: " << c.logged;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppConfigsParse,
    ::testing::Values(
        ParseCase{"KeyValueTrimmedAroundTheFirstEquals", "[MAX]\n  MAX_SDK_key =  a=b  \n; note\n",
                  true, "MAX", "MAX_SDK_key", "a=b"},
        ParseCase{"SemicolonInsideAValueIsText", "[Ad]\ntest_devices = a;b;c\n", true, "Ad",
                  "test_devices", "a;b;c"},
        ParseCase{"CommentAndBlankLinesAreSkipped", "; top\n\n[G]\n; k = 1\n\t\nk = 2\n", true, "G",
                  "k", "2"},
        ParseCase{"CommentedKeyIsNotStored", "[G]\n; k = 1\n", true, "G", "k", std::nullopt},
        ParseCase{"EqualsAtTheEndStoresEmpty", "[G]\nk=\n", true, "G", "k", ""},
        ParseCase{"CarriageReturnsEndLines", "[G]\r\nk = 1\rj = 2\r\n", true, "G", "j", "2"},
        ParseCase{"ByteOrderMarkIsSkipped", "\xEF\xBB\xBF[G]\nk = 1\n", true, "G", "k", "1"},
        ParseCase{"QuotesAreKeptAsText", "[G]\nk = \"a b\"\n", true, "G", "k", "\"a b\""},
        ParseCase{"HeaderTrimmedWhenPaddedOutside", "\t[RemoteConfigs]  \nk = 1\n", true,
                  "RemoteConfigs", "k", "1"},
        ParseCase{"SpacesInsideBracketsBelongToTheName", "[ RemoteConfigs ]\nk = 1\n", true,
                  " RemoteConfigs ", "k", "1"},
        ParseCase{"SectionNamesAreCaseSensitive", "[max]\nk = 1\n", true, "MAX", "k", std::nullopt},
        ParseCase{"EmptySectionName", "[]\nk = 1\n", true, "", "k", "1"},
        ParseCase{"RepeatedKeyKeepsTheLaterValue", "[G]\nk = 1\nk = 2\n", true, "G", "k", "2",
                  "Line 3: the key \"k\" was given before"},
        ParseCase{"RepeatedSectionGoesOn", "[G]\na = 1\n[H]\n[G]\nb = 2\n", true, "G", "a", "1"},
        ParseCase{"KeyBeforeAnySectionStops", "; c\n\nk = 1\n[G]\nj = 2\n", false, "G", "j",
                  std::nullopt, "Parse configs failed at line 3. Section not found!"},
        ParseCase{"UnclosedHeaderDiscardsEarlierSections", "[G]\nk = 1\n[H\n", false, "G", "k",
                  std::nullopt, "Parse configs failed at line 3. Expect ']'!"},
        ParseCase{"LineWithoutEqualsDiscardsAll", "[G]\nk = 1\njunk\n", false, "G", "k",
                  std::nullopt, "Parse configs failed at line 3. Key and value not found!"},
        ParseCase{"EmptyKeyIsABadLine", "[G]\nk = 1\n= 2\n", false, "G", "k", std::nullopt,
                  "Parse configs failed at line 3. Key and value not found!"},
        ParseCase{"MissingKeyMisses", "[G]\nk = 1\n", true, "G", "absent", std::nullopt},
        ParseCase{"MissingSectionMisses", "[G]\nk = 1\n", true, "H", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Surrounding spaces and letter case don't matter, but "1" and "yes" are no booleans, and "truely"
// shows that the whole text must match.
TEST(ConfigValue, BooleansAreTrueOrFalseInAnyCaseAndNothingElse) {
    const std::map<std::string, std::optional<bool>> cases = {
        {"TRUE", true},        {" false ", false}, {"True", true},          {"1", std::nullopt},
        {"yes", std::nullopt}, {"", std::nullopt}, {"truely", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ConfigValue(text).BooleanValue(), expected) << '"' << text << '"';
    // A value that was never set gives nullopt, not false, so callers can tell a missing switch
    // from one turned off.
    EXPECT_EQ(ConfigValue().BooleanValue(), std::nullopt);
}

TEST(ConfigValue, NumbersReadTheUsEnglishWayWhateverTheLanguage) {
    // Commas after the first digit are dropped wherever they stand: "1,234.5" reads as 1234.5 and
    // "1,5" as 15, not as one and a half. A leading comma or a second point makes the text no
    // number.
    const std::map<std::string, std::optional<double>> doubles = {{"1.5", 1.5},
                                                                  {" -2.25 ", -2.25},
                                                                  {"+3", 3.0},
                                                                  {"1,234.5", 1234.5},
                                                                  {"1e3", 1000.0},
                                                                  {"1,5", 15.0},
                                                                  {"1.5.2", std::nullopt},
                                                                  {",1", std::nullopt},
                                                                  {"abc", std::nullopt},
                                                                  {"", std::nullopt}};
    for (const auto& [text, expected] : doubles)
        EXPECT_EQ(ConfigValue(text).DoubleValue(), expected) << '"' << text << '"';

    EXPECT_EQ(ConfigValue(" -42 ").LongValue(), -42);
    EXPECT_EQ(ConfigValue("+7").LongValue(), 7);
    EXPECT_EQ(ConfigValue("9000000000").LongValue(), 9000000000LL);
    // 9000000000 exceeds the 32-bit maximum of 2147483647. The result is nullopt, neither wrapped
    // nor clamped, though LongValue reads the same text.
    EXPECT_EQ(ConfigValue("9000000000").IntValue(), std::nullopt) << "beyond 32 bits";
    // Fractions are refused, not rounded; trailing letters are refused in the same way below.
    EXPECT_EQ(ConfigValue("1.5").LongValue(), std::nullopt);
    EXPECT_EQ(ConfigValue("12abc").IntValue(), std::nullopt);
    EXPECT_EQ(ConfigValue().IntValue(), std::nullopt);
}

TEST(AppConfigs, TheShippedFileParsesAndHoldsEveryKeyTheProgramReads) {
    AppConfigs configs;
    // Asserted, because after a failed load every look-up below would fail too and bury the cause.
    ASSERT_TRUE(configs.Load(std::filesystem::path(HUEBOOK_TEST_ASSETS) / "app_configs.txt"));
    // Pairs of section and key. A key newly read as a number or a boolean belongs in this list, so
    // that a typing slip in the shipped file is caught here.
    const std::pair<const char*, const char*> typed[] = {
        {"General", "enable_fps_counter"},
        {"General", "fps_update_interval"},
        {"Analytics", "duration_session_timeout"},
        {"Adjust", "sandbox"},
        {"Adjust", "log_level"},
        {"MAX", "MAX_show_mediation_debugger"},
        {"Ad", "enable_padding_banner"},
        {"Ad", "use_adaptive_banner"},
        {"Ad", "ios_hide_banner_ad_when_app_low_perf"},
        {"RemoteConfigs", "duration_cache_expired"},
        {"RemoteConfigs", "duration_retry_next_fetch"},
        {"RemoteConfigs", "auto_run_first_fetch"},
        {"RemoteConfigs", "remote_configs_timeout"},
        {"TGS", "max_retry_count"},
        {"TGS", "time_to_next_register"}};
    for (const auto& [section, key] : typed) {
        const ConfigValue value = configs.GetValue(key, section);
        // Both calls return optionals, so this asks whether the text can be read at all: "false"
        // and "0" pass just as "true" does.
        EXPECT_TRUE(value.BooleanValue() || value.DoubleValue())
            << section << "/" << key << " must hold a boolean or a number";
    }
    // Keys read as plain text, for which any content will do; only their presence is checked.
    const std::pair<const char*, const char*> texts[] = {{"Analytics", "fb_app_id"},
                                                         {"Analytics", "measurement_endpoint"},
                                                         {"Analytics", "measurement_id"},
                                                         {"Analytics", "measurement_api_secret"},
                                                         {"Adjust", "android_app_token"},
                                                         {"Adjust", "event_names"},
                                                         {"Adjust", "android_event_tokens"},
                                                         {"Adjust", "s2s_endpoint"},
                                                         {"MAX", "MAX_SDK_key"},
                                                         {"MAX", "MAX_android_banner_ad_id"},
                                                         {"MAX", "MAX_android_interstitial_ad_id"},
                                                         {"MAX", "MAX_android_rewarded_ad_id"},
                                                         {"Ad", "test_devices"},
                                                         {"RemoteConfigs", "remote_configs_url"},
                                                         {"TGS", "firebase_project_id"},
                                                         {"TGS", "tgs_root_api"},
                                                         {"TGS", "tgs_api_users"},
                                                         {"TGS", "tgs_user_name"},
                                                         {"TGS", "tgs_password"},
                                                         {"Feedback", "api_endpoint"}};
    for (const auto& [section, key] : texts)
        EXPECT_TRUE(configs.GetValue(key, section).HasValue()) << section << "/" << key;
    EXPECT_TRUE(configs.CredentialValues().empty()) << "the shipped file carries no secrets";
}

TEST(AppConfigs, CredentialsComeFromTheDataFolderAndTheEnvironmentOnly) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "huebook-app-configs-credentials";
    // The folder name is fixed, so leftovers of an earlier run that stopped at an ASSERT are
    // removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Three situations in one file: a credential given only here, a key that is no credential, and
    // a credential that the environment gives as well. The temporary stream closes with the
    // statement, so the file is complete when it is read.
    std::ofstream(folder / AppConfigs::kCredentialsFile)
        << "[TGS]\ntgs_password = from-file\ntgs_root_api = http://elsewhere\n"
           "[MAX]\nMAX_SDK_key = file-key\n";
    AppConfigs configs;
    // The loaded text has an empty password and no MAX section at all, so the overrides must both
    // replace a value and add a section.
    ASSERT_TRUE(configs.LoadText("[TGS]\ntgs_password =\ntgs_root_api = http://here\n"));
    engine::log::Capture log;
    // The environment is passed in as a function, so the test needn't change the variables of its
    // own process.
    configs.ApplyCredentialOverrides(folder,
                                     [](const std::string& name) -> std::optional<std::string> {
                                         // The variable's name is HUEBOOK_, the section, an
                                         // underscore and the key. Section MAX with key
                                         // MAX_SDK_key therefore gives the doubled MAX_MAX.
                                         if (name == "HUEBOOK_MAX_MAX_SDK_key")
                                             return "env-key";
                                         return std::nullopt;
                                     });
    EXPECT_EQ(configs.GetValue("tgs_password", "TGS").StringValue(), "from-file");
    // The environment wins over the file, which offered "file-key" for the same credential.
    EXPECT_EQ(configs.GetValue("MAX_SDK_key", "MAX").StringValue(), "env-key");
    EXPECT_EQ(configs.GetValue("tgs_root_api", "TGS").StringValue(), "http://here")
        << "only credentials are taken from the deployment";
    // The refused key is reported by section and name, so an entry without effect doesn't go
    // unnoticed.
    EXPECT_TRUE(log.contains("TGS/tgs_root_api, which is not a credential"));
    // Being a credential depends on section and key together; of two neighbours in one section,
    // one is and the other isn't.
    EXPECT_TRUE(AppConfigs::IsCredential("Analytics", "measurement_api_secret"));
    EXPECT_FALSE(AppConfigs::IsCredential("Analytics", "measurement_id"));
    // None of the supplied values may be logged, not even "file-key", which was overruled.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("from-file"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("file-key"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("env-key"), std::string::npos) << line.text;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
