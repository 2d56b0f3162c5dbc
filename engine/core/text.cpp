/*
 * Turns compiler type names into readable ones and fills numbered holes in text patterns.
 */
#include "engine/core/text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string demangle(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string shortTypeName(const std::type_info& type) {
    std::string full = demangle(type);
    // Drop template arguments, then every enclosing namespace or class.
    if (auto angle = full.find('<'); angle != std::string::npos)
        full.erase(angle);
    // Searching after the cut keeps "::" inside template arguments out of it: "a::Box<b::Item>"
    // becomes "a::Box", then "Box".
    if (auto colon = full.rfind("::"); colon != std::string::npos)
        full.erase(0, colon + 2);
    return full;
}

namespace detail {

// Copies the pattern and swaps in arguments; with one argument "x", "{0} {1} {}" gives "x {1} {}".
// Inserted text goes straight to the output, so holes inside an argument are not filled.
std::string formatIndexed(std::string_view pattern, const std::string* args, std::size_t count) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                bool numeric = digits.find_first_not_of("0123456789") == std::string_view::npos;
                if (numeric) {
                    std::size_t index = std::stoul(std::string(digits));
                    if (index < count) {
                        out += args[index];
                        // The loop's increment then steps past the closing brace.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace detail
}  // namespace engine
