// The languages the linter knows, and how a file's language is picked.
//
// A language decides which bytes of a file are brackets. This table is the
// only list of them: the --lang option, --help and the choice of a file's
// language read it.
#ifndef PARENCHECK_LINT_LANGUAGES_HPP
#define PARENCHECK_LINT_LANGUAGES_HPP

#include "lexers/c_dialects.hpp"
#include "lexers/lisp.hpp"
#include "lint/scans.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

// Room for the longest list of one language; unused places stay empty.
inline constexpr std::size_t MAX_NAMES = 6;
using names = std::array<std::string_view, MAX_NAMES>;

struct language {
    const char *name;
    // What --help says of it.
    const char *summary;
    // The endings of the files' names, with their dot.
    std::span<const std::string_view> extensions;
    // The programs of a "#!" first line (python matches python3 and
    // python3.11 too), and the modes of an editor's mode line.
    names interpreters;
    names modes;
    // What begins a comment, where suppression comments are looked for
    // (lint/suppression.hpp); none in a language without comments.
    names comments;
    // How a file of it is checked.
    scan_function *scan;
};

namespace languages_detail {

// The C family's endings, from the table of its dialects.
inline constexpr auto c_extensions = [] {
    std::array<std::string_view, std::size(c_dialect_suffixes)> endings{};
    for (std::size_t i = 0; i < endings.size(); ++i) {
        endings[i] = c_dialect_suffixes[i].suffix;
    }
    return endings;
}();

inline constexpr std::string_view python_extensions[] = {".py", ".pyw", ".pyi"};
inline constexpr std::string_view js_extensions[] = {".js", ".mjs", ".cjs", ".jsx", ".ts", ".mts", ".cts", ".tsx"};
inline constexpr std::string_view rust_extensions[] = {".rs"};
inline constexpr std::string_view shell_extensions[] = {".sh", ".bash"};
inline constexpr std::string_view tex_extensions[] = {".tex", ".sty", ".cls", ".ltx"};

// The Lisp dialects' endings, from the table of its dialects.
inline constexpr auto lisp_extensions = [] {
    std::array<std::string_view, std::size(lisp_dialect_suffixes)> endings{};
    for (std::size_t i = 0; i < endings.size(); ++i) {
        endings[i] = lisp_dialect_suffixes[i].suffix;
    }
    return endings;
}();

} // namespace languages_detail

// The scan of each language, from src/lexers/NAME.hpp: the build compiles
// one unit for each scan declared here (scan.cpp.in).
scan_function scan_text, scan_c, scan_python, scan_js, scan_rust, scan_lisp, scan_shell, scan_tex;

// The first is the language of a file nothing else names.
inline constexpr std::array languages{
    language{"text", "every bracket byte counts (any other file)", {}, {}, {}, {}, scan_text},
    language{"c",
             "the C family (C, C++, Objective-C, CUDA, Java, C#, Go, Kotlin,\n"
             "Swift, Scala, Dart, CSS, JSON): not in comments and literals;\n"
             "each directive apart, each #if branch from its #if",
             languages_detail::c_extensions,
             {},
             {"c", "c++", "cpp", "objc"},
             {"//", "/*"},
             scan_c},
    language{"python",
             "Python: not in # comments and strings",
             languages_detail::python_extensions,
             {"python"},
             {"python"},
             {"#"},
             scan_python},
    language{"js",
             "JavaScript, TypeScript: not in comments, strings, regular expressions\n"
             "and templates' text",
             languages_detail::js_extensions,
             {"node", "nodejs"},
             {"js", "javascript", "typescript"},
             {"//", "/*"},
             scan_js},
    language{"rust",
             "Rust: not in comments (nested ones too), strings, raw strings\n"
             "and character literals",
             languages_detail::rust_extensions,
             {},
             {"rust"},
             {"//", "/*"},
             scan_rust},
    language{"lisp",
             "Lisp (Common Lisp, Scheme, Racket, Emacs Lisp, Clojure): not in\n"
             "comments, strings and character literals",
             languages_detail::lisp_extensions,
             {"sbcl", "clisp", "guile", "racket"},
             {"lisp", "common-lisp", "scheme", "racket", "emacs-lisp", "clojure"},
             {";", "#|"},
             scan_lisp},
    language{"shell",
             "shell (sh, bash, dash, ksh): not in comments, quotes and\n"
             "here-documents, nor a case pattern's ')'; $( ), ${ } and\n"
             "backquotes are code, in double quotes too",
             languages_detail::shell_extensions,
             {"sh", "bash", "dash", "ksh"},
             {"sh", "bash", "shell-script"},
             {"#"},
             scan_shell},
    language{"tex",
             "TeX and LaTeX: braces alone, not in % comments, \\verb and\n"
             "verbatim environments, nor after a backslash",
             languages_detail::tex_extensions,
             {},
             {"tex", "latex", "plain-tex"},
             {"%"},
             scan_tex},
};

namespace languages_detail {

constexpr bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The language with a name in one of its lists for which matches says yes.
template <typename Matches> constexpr const language *first_where(names language::*list, Matches matches)
{
    for (const language &l : languages) {
        for (const std::string_view name : l.*list) {
            if (!name.empty() && matches(name)) {
                return &l;
            }
        }
    }
    return nullptr;
}

constexpr const language *by_extension(std::string_view path)
{
    // The C family's own choice, which knows a C++ library's headers too.
    const bool of_c_family = c_dialect_of(path).has_value();
    for (const language &l : languages) {
        if (of_c_family && l.scan == scan_c) {
            return &l;
        }
    }
    for (const language &l : languages) {
        for (const std::string_view extension : l.extensions) {
            if (l.scan != scan_c && path.ends_with(extension)) {
                return &l;
            }
        }
    }
    return nullptr;
}

// The language whose interpreter a program is: python for python3 and
// python3.11 too.
constexpr const language *by_program(std::string_view program)
{
    return first_where(&language::interpreters, [program](std::string_view name) {
        return program.starts_with(name) &&
               program.substr(name.size()).find_first_not_of("0123456789.") == std::string_view::npos;
    });
}

// "#!/usr/bin/python3", "#!/usr/bin/env python3", "#! /usr/bin/env -S python3 -u".
constexpr const language *by_interpreter(std::string_view first_line)
{
    if (!first_line.starts_with("#!")) {
        return nullptr;
    }
    std::string_view rest = first_line.substr(2);
    const auto next_word = [&rest] {
        while (!rest.empty() && is_space(rest.front())) {
            rest.remove_prefix(1);
        }
        std::size_t length = 0;
        while (length < rest.size() && !is_space(rest[length])) {
            ++length;
        }
        const std::string_view word = rest.substr(0, length);
        rest.remove_prefix(length);
        return word;
    };
    std::string_view program = next_word();
    program.remove_prefix(program.rfind('/') == std::string_view::npos ? 0 : program.rfind('/') + 1);
    if (program == "env") {
        do {
            program = next_word();
        } while (program.starts_with("-"));
    }
    return by_program(program);
}

// A shell script that hands itself over, in its first lines, to the
// interpreter of another language ("exec racket "$0" "$@"", as Racket's
// and Guile's scripts begin) is in that language from the shell's first
// lines on, which that language reads as a comment or a string: that
// language, or null.
constexpr const language *handed_over(std::string_view line)
{
    for (std::size_t at = line.find("exec"); at != std::string_view::npos; at = line.find("exec", at + 4)) {
        const bool alone = (at == 0 || is_space(line[at - 1]) || line[at - 1] == ';') && line.size() > at + 4 &&
                           is_space(line[at + 4]);
        if (!alone) {
            continue;
        }
        std::string_view program = line.substr(at + 5);
        program.remove_prefix(std::min(program.size(), program.find_first_not_of(" \t")));
        program = program.substr(0, program.find_first_of(" \t\r"));
        while (!program.empty() && (program.back() == '"' || program.back() == '\'')) {
            program.remove_suffix(1);
        }
        program.remove_prefix(program.rfind('/') == std::string_view::npos ? 0 : program.rfind('/') + 1);
        const language *l = by_program(program);
        if (l != nullptr && l->scan != scan_shell) {
            return l;
        }
    }
    return nullptr;
}

// Emacs reads "-*- Python -*-" as python-mode: modes are told apart
// whatever their case.
constexpr bool same_ignoring_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The mode an editor's mode line names: Emacs's "-*- python -*-" or
// "-*- mode: python; ... -*-", vim's "vim: set ft=python:" or
// "vim: filetype=python". "" for none.
constexpr std::string_view mode_named(std::string_view line)
{
    // A mode's name may hold a '-' (emacs-lisp, shell-script), but not end
    // with one: "-*-python-*-" names python.
    const auto word_at = [&line](std::size_t at) {
        const std::size_t end = line.find_first_of(" \t;:*\r", at);
        std::string_view word = line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        while (word.ends_with('-')) {
            word.remove_suffix(1);
        }
        return word;
    };
    if (const std::size_t emacs = line.find("-*-"); emacs != std::string_view::npos) {
        std::size_t at = line.find_first_not_of(" \t", emacs + 3);
        // "Mode:" as often as "mode:", in Mozilla's sources for one.
        std::size_t mode = line.find("mode:", emacs);
        if (mode == std::string_view::npos) {
            mode = line.find("Mode:", emacs);
        }
        if (mode != std::string_view::npos) {
            at = line.find_first_not_of(" \t", mode + 5);
        }
        if (at != std::string_view::npos) {
            return word_at(at);
        }
    }
    for (const std::string_view key : {std::string_view("filetype="), std::string_view("ft=")}) {
        const std::size_t vim = line.find("vim:");
        const std::size_t set = vim == std::string_view::npos ? vim : line.find(key, vim);
        if (set != std::string_view::npos) {
            return word_at(set + key.size());
        }
    }
    return "";
}

} // namespace languages_detail

// How many of a file's first lines may hold its "#!" line or a mode line.
inline constexpr int HEAD_LINES = 5;

// The language a file's name says: its ending; else the one its first
// line's "#!" names (or, for a shell script, the language of the program
// it hands itself over to in its first lines), or a mode line among its
// first lines (head: the first bytes of the file, as many as are at hand);
// else null, a file of a kind unknown.
constexpr const language *language_named_by(std::string_view path, std::string_view head)
{
    using namespace languages_detail;
    if (const language *l = by_extension(path); l != nullptr) {
        return l;
    }
    // The first lines in turn, each read once.
    std::string_view rest = head;
    const auto next_line = [&rest] {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return line;
    };
    if (const language *interpreter = by_interpreter(next_line()); interpreter != nullptr) {
        for (int line = 1; interpreter->scan == scan_shell && line < HEAD_LINES && !rest.empty(); ++line) {
            if (const language *l = handed_over(next_line()); l != nullptr) {
                return l;
            }
        }
        return interpreter;
    }
    rest = head;
    for (int line = 0; line < HEAD_LINES && !rest.empty(); ++line) {
        const std::string_view mode = mode_named(next_line());
        if (mode.empty()) {
            continue;
        }
        if (const language *l =
                first_where(&language::modes, [mode](std::string_view m) { return same_ignoring_case(m, mode); });
            l != nullptr) {
            return l;
        }
    }
    return nullptr;
}

// The language a file is checked as when it is checked: the one given by
// --lang (forced, when not null), else the one its name or head says, else
// text.
constexpr const language &language_of_file(std::string_view path, const language *forced, std::string_view head)
{
    if (forced != nullptr) {
        return *forced;
    }
    const language *named = language_named_by(path, head);
    return named != nullptr ? *named : languages[0];
}

#endif
