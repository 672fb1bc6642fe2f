// Fuzz target: the linter's lexer of each language against the reference
// lexer written apart for it (tests/reference/). The first byte picks the
// language, the rest is the text; the linter's scan with that lexer, over
// each way of searching plain bytes, with reads of the stream's own buffer's
// size and reads so small that they end inside tokens, must report the
// same first fault as the reference, in the same words and places.
// PARENCHECK_FUZZ_LANGUAGE, naming one of them, gives it every input.
#include "lexers/c.hpp"
#include "lexers/js.hpp"
#include "lexers/lisp.hpp"
#include "lexers/m4.hpp"
#include "lexers/python.hpp"
#include "lexers/rust.hpp"
#include "lexers/shell.hpp"
#include "lexers/tex.hpp"
#include "lexers/toml.hpp"
#include "lexers/yaml.hpp"
#include "lint/check.hpp"
#include "reference.hpp"
#include "reference/c.hpp"
#include "reference/cmake.hpp"
#include "reference/grammar.hpp"
#include "reference/js.hpp"
#include "reference/lisp.hpp"
#include "reference/m4.hpp"
#include "reference/make.hpp"
#include "reference/python.hpp"
#include "reference/rust.hpp"
#include "reference/shell.hpp"
#include "reference/tex.hpp"
#include "reference/toml.hpp"
#include "reference/yaml.hpp"
#include "scan_support.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

template <ref_lisp_dialect D> ref_fault lisp_fault(std::string_view text)
{
    return ref_first_fault(text, lisp_brackets(text, D));
}

// The first fault of brackets that all join one nesting.
template <ref_lexed (*Brackets)(std::string_view)> ref_fault nesting_of(std::string_view text)
{
    return ref_first_fault(text, Brackets(text));
}

// A grammar's first fault, in a file with this ending.
template <ref_fault (*FirstFault)(std::string_view, std::string_view), char Ending>
ref_fault of_file(std::string_view text)
{
    constexpr char path[] = {'f', '.', Ending, '\0'};
    return FirstFault(path, text);
}

template <c_dialect D> ref_fault c_fault(std::string_view text)
{
    return c_first_fault(text, D);
}

// What the JavaScript lexer does not promise: it reads back at most
// LOOK_BACK bytes of code that are not blanks (lexers/js.hpp), so a text
// with that many or more between two of the bytes it stops at (brackets,
// quotes, '/', '\\', '\r', 0xE2) may hang a decision on a token whose start
// it cannot see. No real file has a name or a number that long.
bool beyond_js_look_back(std::string_view text)
{
    std::ptrdiff_t run = 0;
    for (const char c : text) {
        if (bracket_kind(static_cast<unsigned char>(c)) != KIND_OTHER || js_lexer::specials::holds(c)) {
            run = 0;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && ++run >= js_detail::LOOK_BACK) {
            return true;
        }
    }
    return false;
}

// What the Rust lexer does not promise: where a quote is followed by the
// lead byte of a character of three or four bytes, and a bracket, or a byte
// that may open a comment or a string, is among that character's next bytes
// (never in UTF-8), its place may be told a byte or two late.
bool beyond_rust_characters(std::string_view text)
{
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i + 1]);
        if (text[i] != '\'' || lead < 0xE0 || lead > 0xF7) {
            continue;
        }
        for (std::size_t k = i + 2; k < text.size() && k <= i + 4; ++k) {
            if (bracket_kind(static_cast<unsigned char>(text[k])) != KIND_OTHER ||
                rust_lexer::specials::holds(text[k])) {
                return true;
            }
        }
    }
    return false;
}

bool never(std::string_view /*text*/)
{
    return false;
}

struct language_under_test {
    const char *name;
    // The linter's language, from its table, and a file name that picks
    // the dialect: the fuzzer runs the very scan the linter ships.
    const char *language;
    const char *path;
    ref_fault (*reference)(std::string_view);
    // Texts outside what the lexer promises, which are not checked.
    bool (*beyond)(std::string_view);
};

template <c_dialect D> constexpr language_under_test c_family(const char *name, const char *path)
{
    return {name, "c", path, c_fault<D>, never};
}

template <ref_lisp_dialect R> constexpr language_under_test lisp_family(const char *name, const char *path)
{
    return {name, "lisp", path, lisp_fault<R>, never};
}

// A language a line; a dialect of a language is a line of its own.
constexpr language_under_test languages_under_test[] = {
    {"python", "python", "f.py", nesting_of<python_brackets_as_linter>, never},
    {"js", "js", "f.js", nesting_of<js_brackets>, beyond_js_look_back},
    c_family<c_dialect::c>("c", "f.c"),
    c_family<c_dialect::cpp>("cpp", "f.cpp"),
    c_family<c_dialect::objc>("objc", "f.m"),
    c_family<c_dialect::objcpp>("objcpp", "f.mm"),
    c_family<c_dialect::cuda>("cuda", "f.cu"),
    c_family<c_dialect::java>("java", "f.java"),
    c_family<c_dialect::csharp>("csharp", "f.cs"),
    c_family<c_dialect::go>("go", "f.go"),
    c_family<c_dialect::kotlin>("kotlin", "f.kt"),
    c_family<c_dialect::swift>("swift", "f.swift"),
    c_family<c_dialect::scala>("scala", "f.scala"),
    c_family<c_dialect::dart>("dart", "f.dart"),
    c_family<c_dialect::css>("css", "f.css"),
    c_family<c_dialect::json>("json", "f.json"),
    c_family<c_dialect::jsonc>("jsonc", "f.jsonc"),
    {"rust", "rust", "f.rs", nesting_of<rust_brackets>, beyond_rust_characters},
    {"tex", "tex", "f.tex", nesting_of<tex_brackets>, never},
    {"shell", "shell", "f.sh", nesting_of<shell_brackets>, never},
    lisp_family<ref_lisp_dialect::common_lisp>("common-lisp", "f.lisp"),
    lisp_family<ref_lisp_dialect::scheme>("scheme", "f.scm"),
    lisp_family<ref_lisp_dialect::racket>("racket", "f.rkt"),
    lisp_family<ref_lisp_dialect::emacs_lisp>("emacs-lisp", "f.el"),
    lisp_family<ref_lisp_dialect::clojure>("clojure", "f.clj"),
    // Last, so that the rows before keep their numbers.
    {"toml", "toml", "f.toml", nesting_of<toml_brackets>, never},
    {"cmake", "cmake", "f.cmake", nesting_of<cmake_brackets>, never},
    c_family<c_dialect::scss>("scss", "f.scss"),
    c_family<c_dialect::less>("less", "f.less"),
    {"yaml", "yaml", "f.yaml", nesting_of<yaml_brackets>, never},
    {"make", "make", "f.mk", nesting_of<make_brackets>, never},
    {"m4", "m4", "f.m4", nesting_of<m4_brackets>, never},
    {"yacc", "yacc", "f.y", of_file<yacc_first_fault, 'y'>, never},
    {"lex", "lex", "f.l", of_file<lex_first_fault, 'l'>, never},
};

// A language added to the linter's table without a line above, or a line
// whose file name the table reads as another language, would leave that
// language unfuzzed while every run looked green: the first input stops
// the run instead, in the corpus replay that every build runs too.
bool rows_cover_the_table()
{
    bool covered = true;
    for (const language_under_test &row : languages_under_test) {
        const language &read_as = language_of_file(row.path, nullptr, "");
        if (std::string_view(read_as.name) != row.language) {
            std::fprintf(stderr, "%s: the linter reads %s as %s, not %s\n", row.name, row.path, read_as.name,
                         row.language);
            covered = false;
        }
    }
    // The byte rule is the other fuzz target's: it has no reference here.
    // Documents read their code with the languages here, and no
    // bytes of their own (the linter's tests move their places into
    // documents).
    for (const language &l : languages) {
        const bool has_row =
            std::string_view(l.name) == "text" || l.scan == scan_markdown || l.scan == scan_rst ||
            l.scan == scan_html || l.scan == scan_dockerfile ||
            std::any_of(std::begin(languages_under_test), std::end(languages_under_test),
                        [&l](const language_under_test &row) { return row.language == std::string_view(l.name); });
        if (!has_row) {
            std::fprintf(stderr, "the linter's language %s has no line in the lexer fuzzer\n", l.name);
            covered = false;
        }
    }
    return covered;
}

// The linter's fault in the reference's terms, so that both are told in the
// same words.
ref_fault as_reference(const fault_report &fault)
{
    const auto place_of = [](place p) {
        return ref_place{static_cast<std::size_t>(p.line), static_cast<std::size_t>(p.column)};
    };
    ref_fault_kind kind = ref_fault_kind::none;
    switch (fault.kind) {
    case fault_kind::nothing_open:
        kind = ref_fault_kind::nothing_open;
        break;
    case fault_kind::wrong_family:
        kind = ref_fault_kind::wrong_family;
        break;
    case fault_kind::left_open:
        kind = ref_fault_kind::left_open;
        break;
    case fault_kind::token_left_open:
        kind = ref_fault_kind::token_left_open;
        break;
    case fault_kind::none:
        return {};
    }
    ref_fault same{kind, static_cast<char>(fault.bracket), place_of(fault.at), static_cast<char>(fault.opener),
                   place_of(fault.opened_at)};
    same.token = fault.token.text;
    return same;
}

// The linter's report of the text, or why there is none.
std::string linter_report(const language_under_test &language, std::string_view text, std::size_t buffer_size,
                          vector_isa isa)
{
    const scanned result = lint_scan_bytes(language.language, language.path, text, buffer_size, isa);
    switch (result.status) {
    case scan_status::good:
        return result.fault.kind == fault_kind::none ? "" : "good, with a fault\n";
    case scan_status::bad:
        return ref_report("<stdin>", as_reference(result.fault));
    case scan_status::read_error:
        return "read error\n";
    case scan_status::out_of_memory:
        break;
    }
    return "out of memory\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool covered = rows_cover_the_table();
    if (!covered) {
        std::abort();
    }
    if (size == 0) {
        return 0;
    }
    // PARENCHECK_FUZZ_LANGUAGE=js, say, gives every input to one language,
    // so that a run spends its time on it alone.
    static const language_under_test *const only = [] {
        const char *name = std::getenv("PARENCHECK_FUZZ_LANGUAGE");
        for (const language_under_test &l : languages_under_test) {
            if (name != nullptr && std::string_view(name) == l.name) {
                return &l;
            }
        }
        return static_cast<const language_under_test *>(nullptr);
    }();
    const language_under_test &language =
        only != nullptr ? *only : languages_under_test[data[0] % std::size(languages_under_test)];
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (language.beyond(text)) {
        return 0;
    }
    const std::string want = ref_report("<stdin>", language.reference(text));
    static const std::vector<vector_isa> isas = available_vector_isas();
    for (const vector_isa isa : isas) {
        for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{67}}) {
            const std::string got = linter_report(language, text, buffer_size, isa);
            if (got != want) {
                std::fprintf(stderr, "%s (%s) on %zu bytes, buffer %zu:\n  linter:    %s  reference: %s", language.name,
                             name_of(isa), text.size(), buffer_size, got.empty() ? "good\n" : got.c_str(),
                             want.empty() ? "good\n" : want.c_str());
                std::abort();
            }
        }
    }
    return 0;
}
