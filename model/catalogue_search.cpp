/*
 * Folds text into plain words and ranks pictures by how well their words match a query.
 * searchWords serves both sides, so indexed and typed words are folded alike and can be compared
 * byte by byte. index() must run before find() has anything to search, and each call replaces the
 * former index. find() rates each typed word against each distinct indexed word through compare,
 * which falls back to slipsToStart, then adds up the best ratings per picture.
 */
#include "model/catalogue_search.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace huebook {

namespace {

// The base letter of each code point from U+00C0 to U+017F: a letter, ' ' for
// a sign that breaks words (multiplication, division), '*' for the few that
// fold to two letters (see twoLetters).
constexpr std::string_view kLatinBase =
    "aaaaaa*ceeeeiiiidnooooo ouuuuyt*"
    "aaaaaa*ceeeeiiiidnooooo ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii**jjkkkllllllllllnnnnnnnnn"
    "oooooo**rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
// A character too few or too many would shift the base letter of each code point behind it; this
// stops such an edit at compile time.
static_assert(kLatinBase.size() == 0x180 - 0xC0);

std::string_view twoLetters(char32_t code) {
    switch (code) {
        case 0xC6:
        case 0xE6:
            return "ae";
        case 0xDF:
            return "ss";
        case 0x132:
        case 0x133:
            return "ij";
        default:
            return "oe";  // U+0152, U+0153
    }
}

// Decodes the code point at text[at]; length 0 for a broken sequence.
char32_t decode(std::string_view text, std::size_t at, std::size_t& length) {
    // char may be signed, and a byte from 0x80 up would then be negative and fail the range tests
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    length = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xE  ? 3
             : (lead >> 3) == 0x1E ? 4
                                   : 0;
    // A lead byte whose sequence would run past the end of the text is refused before the loop
    // reads those bytes.
    if (length == 0 || at + length > text.size()) {
        length = 0;
        return 0;
    }
    // The mask keeps the payload bits of the lead byte. For "é", bytes C3 A9, the length is 2 and
    // the mask 0x1F: 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return code;
}

// Counted in bytes. searchWords cuts words to this length, and the rows in slipsToStart are sized
// by it, so words given to that function must not be longer.
constexpr std::size_t kLongestWord = 32;

// The fewest slips (a letter replaced, dropped, added, or two neighbours
// swapped) that turn typed into the start of word, or max + 1 when more.
int slipsToStart(std::string_view typed, std::string_view word, int max) {
    const std::size_t m = typed.size();
    // Letters beyond m + max cannot belong to a start that is within max slips, so they are not
    // looked at.
    const std::size_t n = std::min(word.size(), m + static_cast<std::size_t>(max));
    std::array<std::array<int, kLongestWord + 4>, 3> rows{};  // rows i-2, i-1, i
    for (std::size_t j = 0; j <= n; ++j)
        rows[1][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= m; ++i) {
        // Row i lives in rows[(i + 1) % 3], which is why row 0 was filled into rows[1]. Three rows
        // are enough because a swap reaches back two.
        auto& row = rows[(i + 1) % 3];
        const auto& previous = rows[i % 3];
        const auto& beforePrevious = rows[(i + 2) % 3];
        row[0] = static_cast<int>(i);
        int rowBest = row[0];
        for (std::size_t j = 1; j <= n; ++j) {
            const int cost = typed[i - 1] == word[j - 1] ? 0 : 1;
            int best = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            // Two neighbours swapped count as one slip instead of two replacements: "tigre"
            // against "tiger" costs 1.
            if (i > 1 && j > 1 && typed[i - 1] == word[j - 2] && typed[i - 2] == word[j - 1])
                best = std::min(best, beforePrevious[j - 2] + 1);
            row[j] = best;
            rowBest = std::min(rowBest, best);
        }
        // A later row's minimum is never lower than this one's, so the result could only be over
        // the limit.
        if (rowBest > max)
            return max + 1;
    }
    const auto& last = rows[(m + 1) % 3];
    // The minimum over the whole last row, not its final cell, lets typed match any start of the
    // word: the unread rest of a long word costs nothing.
    return *std::min_element(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(n) + 1);
}

// Ordered from best to worst: find() takes the minimum as the best match and adds the values up as
// a score.
enum Quality : std::uint8_t { kExact, kStart, kSlip, kNone };

Quality compare(std::string_view typed, std::string_view word) {
    if (word.starts_with(typed))
        return word.size() == typed.size() ? kExact : kStart;
    // Short words get no slips, since one changed letter in three would match too much. "tigr" has
    // four letters, so one slip is allowed and it matches "tiger" as kSlip.
    const int allowed = typed.size() >= 8 ? 2 : typed.size() >= 4 ? 1 : 0;
    if (allowed == 0)
        return kNone;
    return slipsToStart(typed, word, allowed) <= allowed ? kSlip : kNone;
}

}  // namespace

std::vector<std::string> searchWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    const auto breakWord = [&] {
        if (!word.empty()) {
            // Typed and indexed words are cut alike, so two longer words are compared by their
            // first 32 bytes.
            word.resize(std::min(word.size(), kLongestWord));
            words.push_back(std::move(word));
        }
        word.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const char32_t code = decode(text, at, length);
        if (length == 0) {  // not UTF-8: a break, one byte on
            breakWord();
            // Moving on by a single byte lets decoding pick up again at the next valid lead byte.
            ++at;
            continue;
        }
        const std::string_view bytes = text.substr(at, length);
        at += length;
        if (code < 0x80) {
            const char c = static_cast<char>(code);
            if (c >= 'A' && c <= 'Z')
                word += static_cast<char>(c - 'A' + 'a');
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                word += c;
            else if (c != '\'')
                breakWord();
        } else if (code >= 0xC0 && code < 0x180) {
            const char base = kLatinBase[code - 0xC0];
            if (base == ' ')
                breakWord();
            else if (base == '*')
                word += twoLetters(code);
            else
                word += base;
        } else if (code == 0x2019) {  // the typographic apostrophe joins too
        } else if (code < 0xC0 || (code >= 0x2000 && code < 0x2070) || code == 0x3000) {
            breakWord();  // Latin-1 signs and spaces, general punctuation
        } else {
            // No case folding happens here, so upper and lower case stay different in these
            // scripts.
            word += bytes;  // other scripts compare as they are
        }
    }
    breakWord();
    return words;
}

void CatalogueSearch::index(std::vector<JsonLevelDataRef> entries) {
    entries_ = std::move(entries);
    words_.clear();
    // One list per entry, also for null handles, keeps the indices in step with entries_. A null
    // entry has no words, so only a query without words returns it.
    entryWords_.assign(entries_.size(), {});
    std::unordered_map<std::string, std::uint32_t> ids;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const JsonLevelData* record = entries_[e].get();
        if (!record)
            continue;
        std::vector<std::string> words = searchWords(record->category);
        const auto add = [&words](std::string_view text) {
            for (std::string& word : searchWords(text))
                words.push_back(std::move(word));
        };
        add(record->title.empty() ? std::string_view(record->name) : record->title);
        for (const std::string& tag : record->tags)
            add(tag);
        std::vector<std::uint32_t>& own = entryWords_[e];
        for (std::string& word : words) {
            // The id offered is the position the word would take in words_, so ids and positions
            // agree. try_emplace copies the key, which leaves word intact for the move below.
            const auto [it, fresh] =
                ids.try_emplace(word, static_cast<std::uint32_t>(words_.size()));
            if (fresh)
                words_.push_back(std::move(word));
            own.push_back(it->second);
        }
        // unique removes only neighbouring duplicates, hence the sort. A word found in both title
        // and tags is then listed once.
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
    }
}

std::vector<JsonLevelDataRef> CatalogueSearch::find(std::string_view query) const {
    const std::vector<std::string> typed = searchWords(query);
    if (typed.empty())
        return entries_;
    // How well each typed word matches each indexed word, worked out once.
    std::vector<std::vector<Quality>> quality(typed.size(), std::vector<Quality>(words_.size()));
    for (std::size_t t = 0; t < typed.size(); ++t) {
        for (std::size_t w = 0; w < words_.size(); ++w)
            quality[t][w] = compare(typed[t], words_[w]);
    }
    struct Found {
        std::size_t entry;
        int score;
    };
    std::vector<Found> found;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        int score = 0;
        bool all = true;
        for (std::size_t t = 0; t < typed.size() && all; ++t) {
            Quality best = kNone;
            // An entry without words keeps kNone and drops out.
            for (std::uint32_t id : entryWords_[e])
                best = std::min(best, quality[t][id]);
            all = best != kNone;
            // Lower is better: for "red tig", a picture with the words "red" and "tiger" scores 0
            // + 1 = 1.
            score += best;
        }
        if (all)
            found.push_back({e, score});
    }
    // found is filled in entry order, and the stable sort keeps that order among equal scores.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.score < b.score; });
    std::vector<JsonLevelDataRef> result;
    result.reserve(found.size());
    for (const Found& f : found)
        result.push_back(entries_[f.entry]);
    return result;
}

}  // namespace huebook
