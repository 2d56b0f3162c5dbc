#pragma once
// Finding pictures by what the player types: every word typed must match a
// word of a picture's title, category or tags. A word matches when it is the
// same word or the start of one (the player is still typing), whatever the
// case and accents, and, from four letters on, with one slip (a letter
// wrong, missing, extra or two swapped; two slips from eight letters on).
//
// The index folds and splits the words once; a query compares each typed word
// with each distinct indexed word once, so typing stays instant on a library
// of thousands. Plain C++, any thread, but one index per thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"

namespace huebook {

// The text as search compares it: ASCII lower case, Latin accents dropped
// ("Crème Brûlée" reads "creme brulee"), split into words at anything that is
// not a letter or a digit; an apostrophe joins ("santa's" reads "santas").
std::vector<std::string> searchWords(std::string_view text);

class CatalogueSearch {
public:
    // Indexes the entries' titles, categories and tags (a record without a
    // title is found by the words of its name). Keeps the handles, in order.
    void index(std::vector<JsonLevelDataRef> entries);

    // The indexed entries matching every word of the query: exact words first,
    // then started words, then slips, each in catalogue order. A query without
    // words gives every entry.
    std::vector<JsonLevelDataRef> find(std::string_view query) const;

    std::size_t size() const { return entries_.size(); }

private:
    std::vector<JsonLevelDataRef> entries_;
    // Each distinct folded word once, and per entry the ids of its words.
    std::vector<std::string> words_;
    std::vector<std::vector<std::uint32_t>> entryWords_;
};

}  // namespace huebook
