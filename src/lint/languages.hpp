// The languages the linter knows, and how a file's language is picked.
//
// A language decides which bytes of a file are brackets. This table is the
// only list of them: the --lang option, --help and the choice of a file's
// language read it.
#ifndef PARENCHECK_LINT_LANGUAGES_HPP
#define PARENCHECK_LINT_LANGUAGES_HPP

#include "first_lines.hpp"
#include "lexers/c_dialects.hpp"
#include "lexers/lisp.hpp"
#include "lint/scans.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// Room for the longest list of one language; unused places stay empty.
inline constexpr std::size_t MAX_NAMES = 6;
using names = std::array<std::string_view, MAX_NAMES>;

struct language {
    const char *name;
    // What --help says of it.
    const char *summary;
    // The endings of the files' names, with their dot; one without a dot
    // is a file's whole name ("CMakeLists.txt", "Cargo.lock"), which an
    // ending of another row does not outweigh; one that ends with a dot
    // begins a name ("Dockerfile." for "Dockerfile.dev"), where no ending
    // names another language ("Dockerfile.5.md" is Markdown).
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
inline constexpr std::string_view toml_extensions[] = {".toml", "Cargo.lock", "poetry.lock"};
inline constexpr std::string_view yaml_extensions[] = {".yml", ".yaml"};
inline constexpr std::string_view markdown_extensions[] = {".md", ".markdown"};
inline constexpr std::string_view html_extensions[] = {".html", ".htm", ".xhtml", ".xml", ".svg"};
inline constexpr std::string_view rst_extensions[] = {".rst", ".rest"};
inline constexpr std::string_view cmake_extensions[] = {"CMakeLists.txt", ".cmake"};
inline constexpr std::string_view make_extensions[] = {"Makefile", "GNUmakefile", "makefile",   ".mk",
                                                       ".mak",     "Makefile.am", "Makefile.in"};
inline constexpr std::string_view dockerfile_extensions[] = {"Dockerfile", "Dockerfile.", "Containerfile",
                                                             ".dockerfile"};
inline constexpr std::string_view m4_extensions[] = {"configure.ac", "configure.in", ".m4"};
inline constexpr std::string_view yacc_extensions[] = {".y", ".yy", ".ypp"};
inline constexpr std::string_view lex_extensions[] = {".l", ".ll", ".lpp"};

// The Lisp dialects' endings, programs and modes, from the tables of its
// dialects.
template <std::size_t N> constexpr auto lisp_names(const lisp_dialect_name (&table)[N])
{
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) {
        names[i] = table[i].name;
    }
    return names;
}
inline constexpr auto lisp_extensions = lisp_names(lisp_dialect_suffixes);

// A list of the table's row from a table of Lisp's names.
template <std::size_t N> constexpr names lisp_row_names(const lisp_dialect_name (&table)[N])
{
    static_assert(N <= MAX_NAMES, "room for every name in the row");
    names row{};
    const std::array<std::string_view, N> all = lisp_names(table);
    std::copy(all.begin(), all.end(), row.begin());
    return row;
}

} // namespace languages_detail

// The scan of each language, from src/lexers/NAME.hpp: the build compiles
// one unit for each scan declared here (scan.cpp.in).
scan_function scan_text, scan_c, scan_python, scan_js, scan_rust, scan_lisp, scan_shell, scan_tex, scan_toml,
    scan_cmake, scan_yaml, scan_make, scan_m4;
// Documents, whose code each language's scan reads (lint/markdown.cpp,
// lint/rst.cpp, lint/html.cpp, lint/dockerfile.cpp).
scan_function scan_markdown, scan_rst, scan_html, scan_dockerfile;
// Grammars, whose C the C family's scan reads (lint/grammar.cpp).
scan_function scan_yacc, scan_lex;

// The first is the language of a file nothing else names.
inline constexpr std::array languages{
    language{"text", "every bracket byte counts (any other file)", {}, {}, {}, {}, scan_text},
    language{"c",
             "the C family (C, C++, Objective-C, CUDA, Java, C#, Go, Kotlin,\n"
             "Swift, Scala, Dart, CSS, SCSS, Less, JSON): not in comments and\n"
             "literals; each directive apart, each #if branch from its #if",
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
             languages_detail::lisp_row_names(lisp_dialect_programs),
             languages_detail::lisp_row_names(lisp_dialect_modes),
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
    language{"toml",
             "TOML (Cargo.lock, poetry.lock too): [ ] and { } of arrays, tables\n"
             "and headers, not in # comments and the four kinds of strings",
             languages_detail::toml_extensions,
             {},
             {"toml", "conf-toml"},
             {"#"},
             scan_toml},
    language{"cmake",
             "CMake: ( ) and the braces of ${ }, $ENV{ } and $CACHE{ }; not in\n"
             "# comments, quoted and bracket arguments, nor after a backslash",
             languages_detail::cmake_extensions,
             {},
             {"cmake"},
             {"#"},
             scan_cmake},
    language{"yaml",
             "YAML: the brackets of flow collections, not in comments, quoted,\n"
             "plain and block scalars, tags and directives",
             languages_detail::yaml_extensions,
             {},
             {"yaml"},
             {"#"},
             scan_yaml},
    language{"markdown",
             "Markdown: the code of fenced blocks whose info string names a\n"
             "language above, by its rules; prose is not checked",
             languages_detail::markdown_extensions,
             {},
             {"markdown", "gfm"},
             {},
             scan_markdown},
    language{"rst",
             "reStructuredText: the code of code-block, code and sourcecode\n"
             "directives that name a language above, by its rules",
             languages_detail::rst_extensions,
             {},
             {"rst"},
             {},
             scan_rst},
    language{"html",
             "HTML and XML: the code of <script> (JavaScript, JSON) and <style>\n"
             "(CSS) elements, by its rules; the rest is not checked",
             languages_detail::html_extensions,
             {},
             {"html", "mhtml", "xml", "nxml", "sgml"},
             {},
             scan_html},
    language{"make",
             "Makefiles (automake's too): $( ) and ${ }, nested, the ( ) of\n"
             "conditionals, not in # comments; recipes' shell once expanded",
             languages_detail::make_extensions,
             {"make"},
             {"makefile", "makefile-gmake", "makefile-automake"},
             {"#"},
             scan_make},
    language{"m4",
             "m4 and autoconf (configure.ac, aclocal.m4): the quotes [ ] nest,\n"
             "and ( ) of macro calls outside quotes; not in # comments and\n"
             "after dnl",
             languages_detail::m4_extensions,
             {},
             {"m4", "autoconf"},
             {"#", "dnl"},
             scan_m4},
    language{"yacc",
             "yacc and bison: the C of %{ %} blocks, braced code, actions and\n"
             "the code after the second %%, by the C family's rules (C++ for\n"
             ".yy, .ypp); not in 'c' and \"string\" tokens, <tag>s, comments",
             languages_detail::yacc_extensions,
             {},
             {"yacc", "bison"},
             {"//", "/*"},
             scan_yacc},
    language{"lex",
             "lex and flex: the C of %{ %} blocks, actions and the code after\n"
             "the second %%, by the C family's rules (C++ for .ll, .lpp); in\n"
             "patterns ( ), and the brackets of [ ] classes and { }, not what a\n"
             "class or a quoted string holds",
             languages_detail::lex_extensions,
             {},
             {"lex", "flex"},
             {"//", "/*"},
             scan_lex},
    language{"dockerfile",
             "Dockerfiles: RUN, CMD and ENTRYPOINT by the shell's rules, their\n"
             "exec form and SHELL's as JSON; other instructions are not checked",
             languages_detail::dockerfile_extensions,
             {},
             {"dockerfile"},
             {},
             scan_dockerfile},
};

namespace languages_detail {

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

// A file's name, without its directories.
constexpr std::string_view base_name(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first row with a name of its files for which matches says yes.
template <typename Matches> constexpr const language *first_in_names(Matches matches)
{
    for (const language &l : languages) {
        if (std::ranges::any_of(l.extensions, matches)) {
            return &l;
        }
    }
    return nullptr;
}

// The language whose row names the file's whole name, or null.
constexpr const language *by_whole_name(std::string_view path)
{
    return first_in_names([path](std::string_view name) {
        return !name.starts_with('.') && !name.ends_with('.') && base_name(path) == name;
    });
}

// The language the ending of a file's name says, or its beginning where
// no ending says one.
constexpr const language *by_ending(std::string_view path)
{
    // The C family's own choice, which knows a C++ library's headers too.
    const bool of_c_family = c_dialect_of(path).has_value();
    for (const language &l : languages) {
        if (of_c_family && l.scan == scan_c) {
            return &l;
        }
    }
    for (const language &l : languages) {
        if (l.scan != scan_c && std::ranges::any_of(l.extensions, [path](std::string_view ending) {
                return ending.starts_with('.') && path.ends_with(ending);
            })) {
            return &l;
        }
    }
    return first_in_names([path](std::string_view beginning) {
        return !beginning.starts_with('.') && beginning.ends_with('.') && base_name(path).starts_with(beginning);
    });
}

constexpr const language *by_extension(std::string_view path)
{
    if (const language *l = by_whole_name(path); l != nullptr) {
        return l;
    }
    // A template is of the language of the file it makes, its name the
    // made file's and an ending that says so: "config.h.in", "setup.py.in",
    // CMake's "config.h.cmake" (a name with no ending of its own before
    // ".cmake" is a CMake script).
    for (const std::string_view template_ending : {std::string_view(".in"), std::string_view(".cmake")}) {
        const std::string_view made = path.substr(0, path.size() - template_ending.size());
        if (path.ends_with(template_ending) && base_name(made).find('.') != std::string_view::npos) {
            if (const language *l = by_whole_name(made); l != nullptr) {
                return l;
            }
            if (const language *l = by_ending(made); l != nullptr) {
                return l;
            }
        }
    }
    return by_ending(path);
}

// The language whose interpreter a program is: python for python3 and
// python3.11 too.
constexpr const language *by_program(std::string_view program)
{
    return first_where(&language::interpreters,
                       [program](std::string_view name) { return runs_interpreter(program, name); });
}

// The language other than the shell that a shell script's line hands it
// over to, or null.
constexpr const language *handed_over_by(std::string_view line)
{
    return handed_over(line, [](std::string_view program) -> const language * {
        const language *l = by_program(program);
        return l != nullptr && l->scan != scan_shell ? l : nullptr;
    });
}

// Perl, Tcl and the like, which a shell script often starts only to hand
// itself over to ("exec tclsh \"$0\"", gnulib's "#! -*-perl-*-" under
// "#!/bin/sh"): the rest of the file is theirs, in a language the linter
// does not know.
inline constexpr std::array<std::string_view, 6> foreign_interpreters{"perl", "cperl", "tclsh",
                                                                      "tcl",  "wish",  "expect"};

constexpr bool hands_over_to_foreign(std::string_view line)
{
    const auto foreign = [](std::string_view name) {
        return std::ranges::find(foreign_interpreters, name) != foreign_interpreters.end();
    };
    return handed_over(line, [&foreign](std::string_view program) { return foreign(program); }) ||
           foreign(mode_named(line));
}

} // namespace languages_detail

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
    first_lines lines(head);
    if (const language *interpreter = by_program(interpreter_of(lines.next().value_or(""))); interpreter != nullptr) {
        if (interpreter->scan == scan_shell) {
            while (const std::optional<std::string_view> line = lines.next()) {
                if (const language *l = handed_over_by(*line); l != nullptr) {
                    return l;
                }
                if (hands_over_to_foreign(*line)) {
                    return nullptr;
                }
            }
        }
        return interpreter;
    }
    first_lines again(head);
    while (const std::optional<std::string_view> line = again.next()) {
        const std::string_view mode = mode_named(*line);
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
