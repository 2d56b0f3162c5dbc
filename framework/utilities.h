#pragma once
// The save writer: how a saveable's dictionary becomes the text of its file.

#include <string>

#include "framework/saveable.h"

namespace GameCore {

class Utilities {
public:
    // One line of JSON, no spaces, members in the dictionary's order; strings
    // escaped as JSON requires (invalid UTF-8 becomes U+FFFD), numbers in their
    // shortest text that reads back the same (non-finite ones as null, which
    // reads back as a missing value). addQuoteEscapes escapes the result once
    // more ('"' and '\'), for placing it inside a JSON string; save files use false.
    static std::string ConvertToJsonString(const SaveData& data, bool addQuoteEscapes);
};

}  // namespace GameCore
