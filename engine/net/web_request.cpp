/*
 * Answers a caller's questions about a request and turns a local path into a URL the client can
 * fetch. The readers see only what has been delivered, so until then text and headers come back
 * empty.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>

namespace engine {

WebRequest::WebRequest(Key, WebRequestDesc desc, std::uint64_t id)
    : desc_(std::move(desc)), id_(id) {}

bool WebRequest::isDone() const {
    // Read once, so that all three comparisons judge the same state even if the atomic changes
    // between them.
    RequestState now = state();
    return now == RequestState::Succeeded || now == RequestState::Failed ||
           now == RequestState::Cancelled;
}

std::string_view WebRequest::text() const {
    return {reinterpret_cast<const char*>(body_.data()), body_.size()};
}

std::string_view WebRequest::header(std::string_view name) const {
    auto sameLetters = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    for (const auto& header : headers_) {
        if (sameLetters(header.name, name))
            return header.value;
    }
    return {};
}

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string plain = (ec ? path : absolute).generic_string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : plain) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // High four bits first, then the low four: a space, 0x20, becomes %20, and a two-byte
            // UTF-8 letter becomes two such groups.
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace engine
