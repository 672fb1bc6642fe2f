// What the linter makes of a file before reading it: a language whose rules
// it knows, a kind it does not check for a reason (binary data, a patch), or
// a kind it does not know.
//
// A patch's hunks are fragments: a bracket opened in a context line may
// close in a line the hunk leaves out. Binary data holds bracket bytes by
// chance. A Racket file read by a reader of another language (#lang
// at-exp) holds prose, and so do manual pages and the text files a
// project's top holds (README, NEWS, LICENSE), whose brackets are
// punctuation: "1)", ":-(", "[sic". None is checked, whatever a run is
// asked, but by --lang.
#ifndef PARENCHECK_LINT_KIND_HPP
#define PARENCHECK_LINT_KIND_HPP

#include "lint/languages.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

enum class kind_is {
    language, // checked by lang's rules
    unknown,  // neither its name nor its first lines say
    binary,   // not checked: binary data
    patch,    // not checked: a patch or a diff
    reader,   // not checked: a language's reader the rules do not know
    prose,    // not checked: a document that holds no code
};

struct file_kind {
    kind_is is;
    const language *lang = nullptr;

    // What --show-language prints: the --lang name, "unknown", or "none"
    // for a file not checked for a reason.
    [[nodiscard]] constexpr const char *shown() const
    {
        switch (is) {
        case kind_is::language:
            return lang->name;
        case kind_is::unknown:
            return "unknown";
        case kind_is::binary:
        case kind_is::patch:
        case kind_is::reader:
        case kind_is::prose:
            break;
        }
        return "none";
    }
};

// As git and grep decide: a NUL byte among the first 8,000 bytes.
inline constexpr std::size_t BINARY_PROBE = 8000;

namespace kind_detail {

inline constexpr std::array<std::string_view, 4> patch_endings{".patch", ".diff", ".debdiff", ".rej"};

constexpr bool is_hex(std::string_view s)
{
    return s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The first line of what diff, git diff, svn diff and git format-patch
// write.
constexpr bool begins_as_patch(std::string_view head)
{
    if (head.starts_with("diff --git ") || head.starts_with("Index: ")) {
        return true;
    }
    // git format-patch: "From <40 hex digits> Mon Sep 17 00:00:00 2001".
    if (head.starts_with("From ") && head.size() > 46 && head[45] == ' ' && is_hex(head.substr(5, 40))) {
        return true;
    }
    // A unified diff: "--- a" then "+++ b".
    if (head.starts_with("--- ")) {
        const std::size_t next = head.find('\n');
        return next != std::string_view::npos && head.substr(next + 1).starts_with("+++ ");
    }
    return false;
}

// The names of prose a project's top holds, whatever their case, alone or
// with an ending ("README.txt", "COPYING.LIB"); an ending that names a
// language says first ("README.md").
inline constexpr std::array<std::string_view, 10> prose_names{"readme",  "news",    "changelog", "changes", "copying",
                                                              "license", "licence", "authors",   "thanks",  "install"};

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Plain text (".txt": a file that names a language by its whole name, as
// CMakeLists.txt, has it from the table first), manual pages (roff: ".1"
// to ".9", with a section's letters as in ".3pm", ".man", ".mdoc"), and the
// names above.
constexpr bool is_prose(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    if (name.ends_with(".txt") || name.ends_with(".man") || name.ends_with(".mdoc")) {
        return true;
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot != 0 && dot + 1 < name.size() && name[dot + 1] >= '1' &&
        name[dot + 1] <= '9' && name.size() - dot <= 5 &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 2, name.end(),
                    [](char c) { return c >= 'a' && c <= 'z'; })) {
        return true;
    }
    return std::ranges::any_of(prose_names, [name](std::string_view prose) {
        if (name.size() < prose.size() || (name.size() > prose.size() && name[prose.size()] != '.')) {
            return false;
        }
        return std::equal(prose.begin(), prose.end(), name.begin(), [](char p, char c) { return p == lower(c); });
    });
}

// Racket reads a file by the reader its "#lang" line names: at-exp and
// Scribble read text in which "@f{...}" is code and the rest prose, 2d
// reads tables drawn in boxes. The Lisp rules know none of them.
inline constexpr std::array<std::string_view, 3> foreign_readers{"at-exp", "scribble", "2d"};

// Takes a "#| |#" comment, which nests, from the start of rest: false when
// it runs past rest's end.
constexpr bool skip_block_comment(std::string_view &rest)
{
    std::size_t depth = 0;
    std::size_t at = 0;
    do {
        if (at + 1 >= rest.size()) {
            return false;
        }
        if (rest[at] == '#' && rest[at + 1] == '|') {
            ++depth;
            at += 2;
        } else if (rest[at] == '|' && rest[at + 1] == '#') {
            --depth;
            at += 2;
        } else {
            ++at;
        }
    } while (depth != 0);
    rest.remove_prefix(at);
    return true;
}

// The reader a Racket file names: its "#lang" or "#reader" line, the first
// thing in it but blanks and comments (";" and a "#!" line to the line's
// end, "#| |#", which nest), among the bytes at hand.
constexpr std::string_view racket_reader(std::string_view head)
{
    std::string_view rest = head;
    for (;;) {
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n\f")));
        if (rest.starts_with(';') || rest.starts_with("#!/") || rest.starts_with("#! ")) {
            const std::size_t end = rest.find('\n');
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        } else if (rest.starts_with("#|")) {
            if (!skip_block_comment(rest)) {
                return ""; // past the bytes at hand
            }
        } else {
            break;
        }
    }
    for (const std::string_view directive : {std::string_view("#lang "), std::string_view("#reader ")}) {
        if (rest.starts_with(directive)) {
            rest.remove_prefix(directive.size());
            rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
            return rest.substr(0, rest.find_first_of(" \t\r\n"));
        }
    }
    return "";
}

constexpr bool read_by_foreign_reader(const language &lang, std::string_view head)
{
    if (std::string_view(lang.name) != "lisp") {
        return false;
    }
    const std::string_view reader = racket_reader(head);
    return std::ranges::any_of(foreign_readers, [reader](std::string_view foreign) {
        return reader == foreign || (reader.starts_with(foreign) && reader[foreign.size()] == '/');
    });
}

} // namespace kind_detail

// The kind of the file named path whose first bytes are head (at least
// BINARY_PROBE of them, or the whole file).
constexpr file_kind kind_of_file(std::string_view path, std::string_view head)
{
    using namespace kind_detail;
    if (head.substr(0, BINARY_PROBE).find('\0') != std::string_view::npos) {
        return {kind_is::binary};
    }
    for (const std::string_view ending : patch_endings) {
        if (path.ends_with(ending)) {
            return {kind_is::patch};
        }
    }
    if (const language *l = language_named_by(path, head); l != nullptr) {
        return read_by_foreign_reader(*l, head) ? file_kind{kind_is::reader} : file_kind{kind_is::language, l};
    }
    if (is_prose(path)) {
        return {kind_is::prose};
    }
    if (begins_as_patch(head)) {
        return {kind_is::patch};
    }
    return {kind_is::unknown};
}

#endif
