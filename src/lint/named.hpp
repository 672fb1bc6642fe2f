// The tables of the linter's choices (formats, languages) are looked up by
// name, each entry with a name and what --help says of it.
#ifndef PARENCHECK_LINT_NAMED_HPP
#define PARENCHECK_LINT_NAMED_HPP

#include <array>
#include <cstddef>
#include <string_view>

// The entry called name, or null.
template <typename Entry, std::size_t N>
constexpr const Entry *entry_named(const std::array<Entry, N> &table, std::string_view name)
{
    for (const Entry &entry : table) {
        if (std::string_view(entry.name) == name) {
            return &entry;
        }
    }
    return nullptr;
}

#endif
