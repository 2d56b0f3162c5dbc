#pragma once
// Small text helpers: building messages from pieces and naming types.

#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

// Concatenates the streamed form of every argument: str("loaded ", n, " files").
template <class... Args>
std::string str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// Replaces "{0}", "{1}", ... in a pattern with the arguments in order; texts of
// the game are written with numbered holes, so they stay readable as given.
template <class... Args>
std::string formatIndexed(std::string_view pattern, const Args&... args);

// The demangled name of a type with its namespaces, e.g. "GameCore::Runner".
std::string demangle(const std::type_info& type);
// The type's name without namespaces or template arguments, e.g. "Runner".
std::string shortTypeName(const std::type_info& type);

template <class T>
std::string typeName() {
    return shortTypeName(typeid(T));
}

template <class T>
std::string typeFullName() {
    return demangle(typeid(T));
}

namespace detail {
std::string formatIndexed(std::string_view pattern, const std::string* args, std::size_t count);
}

template <class... Args>
std::string formatIndexed(std::string_view pattern, const Args&... args) {
    const std::string pieces[] = {str(args)..., std::string()};
    return detail::formatIndexed(pattern, pieces, sizeof...(Args));
}

}  // namespace engine
