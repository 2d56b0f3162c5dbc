#include "framework/utilities.h"

#include "engine/core/json.h"

namespace GameCore {

std::string Utilities::ConvertToJsonString(const SaveData& data, bool addQuoteEscapes) {
    // The library's compact form is exactly the save format: members in
    // insertion order, no spaces, JSON escapes, round-trip number texts.
    // Replacing invalid UTF-8 keeps a bad string from costing the whole file.
    std::string text = data.dump(-1, ' ', false, SaveData::error_handler_t::replace);
    if (!addQuoteEscapes)
        return text;
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace GameCore
