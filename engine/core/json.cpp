/*
 * Connects the JSON library to the file helpers and turns its parse exceptions into empty
 * optionals with a log line.
 */
#include "engine/core/json.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine::json {

// One body serves both the sorted and the insertion-ordered type. Empty text is not valid JSON, so
// it also ends in the catch branch.
template <class BasicJson>
static std::optional<BasicJson> parseAs(std::string_view text, std::string_view what) {
    try {
        return BasicJson::parse(text);
    } catch (const nlohmann::json::exception& e) {
        log::error(str("[", what, "] Could not parse JSON: ", e.what()));
        return std::nullopt;
    }
}

std::optional<Json> parse(std::string_view text, std::string_view what) {
    return parseAs<Json>(text, what);
}

std::optional<OrderedJson> parseOrdered(std::string_view text, std::string_view what) {
    return parseAs<OrderedJson>(text, what);
}

std::optional<Json> readFile(const std::filesystem::path& path, std::string_view what) {
    auto text = files::readText(path);
    // Nothing is logged here, whether the file is missing or could not be read; only a parse
    // failure logs.
    if (!text)
        return std::nullopt;
    return parse(*text, what);
}

bool writeFile(const std::filesystem::path& path, const Json& value, int indent) {
    // dump builds the complete text before the write starts on any file.
    return files::writeTextAtomically(path, value.dump(indent));
}

void logUnreadableMember(std::string_view what, std::string_view key) {
    log::error(str("[", what, "] The member \"", key,
                   "\" is out of range or of the wrong type; it reads as its default"));
}

}  // namespace engine::json
