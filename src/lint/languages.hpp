// The languages the linter knows, each with the names of the files it takes.
//
// A language decides which bytes of a file are brackets. This table is the
// only list of them: the --lang option, --help and the choice of a file's
// language read it.
#ifndef PARENCHECK_LINT_LANGUAGES_HPP
#define PARENCHECK_LINT_LANGUAGES_HPP

#include <array>
#include <string_view>

enum class language_id {
    text, // every bracket byte counts
};

struct language {
    language_id id;
    const char *name;
    // What --help says of it.
    const char *summary;
};

inline constexpr std::array languages{
    language{language_id::text, "text", "every bracket byte counts; the language of every file"},
};

// The language a file is checked as: the one given by --lang (forced, when
// not null), else the one its name says.
constexpr const language &language_of_file(std::string_view /*path*/, const language *forced)
{
    if (forced != nullptr) {
        return *forced;
    }
    return languages[0];
}

#endif
