// reference_lint LANG FILE...: each file's first bracket fault as LANG's
// reference lexer sees it, printed as the linter prints it in its gnu form;
// nothing for a good file. Exit status: 0 all good, 1 a fault, 2 a file that
// cannot be read (named on standard error, the others still checked) or a
// language it does not know.
//
// reference_lint --brackets LANG FILE...: instead, every bracket the lexer
// sees, a line each, "FILE:OFFSET:BRACKET" with the offset in bytes from 0:
// what a benchmark that edits files where the language has a bracket needs.
#include "c.hpp"
#include "cmake.hpp"
#include "grammar.hpp"
#include "js.hpp"
#include "lisp.hpp"
#include "m4.hpp"
#include "make.hpp"
#include "python.hpp"
#include "reference.hpp"
#include "rust.hpp"
#include "shell.hpp"
#include "tex.hpp"
#include "toml.hpp"
#include "yaml.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct language {
    std::string_view name;
    ref_fault (*first_fault)(std::string_view text);
    ref_lexed (*brackets)(std::string_view text);
    // Instead, for a language of dialects told apart by the file's name;
    // they throw std::invalid_argument for a name they do not take.
    ref_fault (*first_fault_of_file)(std::string_view path, std::string_view text) = nullptr;
    ref_lexed (*brackets_of_file)(std::string_view path, std::string_view text) = nullptr;
};

// The C family's dialect is the file's, by its name, as the linter will take it.
c_dialect dialect_of_file(std::string_view path)
{
    const std::optional<c_dialect> dialect = c_dialect_of(path);
    if (!dialect) {
        throw std::invalid_argument("no dialect of the C family has such a name");
    }
    return *dialect;
}

ref_fault c_file_first_fault(std::string_view path, std::string_view text)
{
    return c_first_fault(text, dialect_of_file(path));
}

ref_lexed c_file_brackets(std::string_view path, std::string_view text)
{
    return c_brackets(text, dialect_of_file(path));
}

ref_fault python_first_fault(std::string_view text)
{
    return ref_first_fault(text, python_brackets(text));
}

ref_fault js_first_fault(std::string_view text)
{
    return ref_first_fault(text, js_brackets(text));
}

// A Lisp's dialect is the file's, by its name; Common Lisp where the name
// does not tell, as the linter reads it.
ref_fault lisp_file_first_fault(std::string_view path, std::string_view text)
{
    return ref_first_fault(text, lisp_brackets(text, ref_lisp_dialect_of(path)));
}

ref_lexed lisp_file_brackets(std::string_view path, std::string_view text)
{
    return lisp_brackets(text, ref_lisp_dialect_of(path));
}

// A grammar's brackets: its copy's, read as C.
template <std::string (*Copy)(std::string_view)>
ref_lexed grammar_brackets(std::string_view /*path*/, std::string_view text)
{
    return c_brackets(Copy(text), c_dialect::c);
}

template <ref_lexed (*Brackets)(std::string_view)> ref_fault nesting_of(std::string_view text)
{
    return ref_first_fault(text, Brackets(text));
}

// One line per language.
const language languages[] = {
    {"c", nullptr, nullptr, c_file_first_fault, c_file_brackets},
    {"js", js_first_fault, js_brackets},
    {"python", python_first_fault, python_brackets},
    {"rust", nesting_of<rust_brackets>, rust_brackets},
    {"lisp", nullptr, nullptr, lisp_file_first_fault, lisp_file_brackets},
    {"shell", nesting_of<shell_brackets>, shell_brackets},
    {"tex", nesting_of<tex_brackets>, tex_brackets},
    {"toml", nesting_of<toml_brackets>, toml_brackets},
    {"cmake", nesting_of<cmake_brackets>, cmake_brackets},
    {"yaml", nesting_of<yaml_brackets>, yaml_brackets},
    {"make", nesting_of<make_brackets>, make_brackets},
    {"m4", nesting_of<m4_brackets>, m4_brackets},
    {"yacc", nullptr, nullptr, yacc_first_fault, grammar_brackets<yacc_c_copy>},
    {"lex", nullptr, nullptr, lex_first_fault, grammar_brackets<lex_c_copy>},
};

const language *find_language(std::string_view name)
{
    for (const language &l : languages) {
        if (l.name == name) {
            return &l;
        }
    }
    return nullptr;
}

// What one file gives: its report, or with list_brackets its brackets, on
// the standard output; the status it calls for: 0 good, 1 a fault, 2 the
// file cannot be checked.
int check_file(const language &lang, const char *name, bool list_brackets)
{
    errno = 0;
    std::ifstream in(name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        std::fprintf(stderr, "reference_lint: %s: %s\n", name, std::strerror(errno != 0 ? errno : EIO));
        return 2;
    }
    try {
        if (list_brackets) {
            const ref_lexed lexed =
                lang.brackets_of_file != nullptr ? lang.brackets_of_file(name, text) : lang.brackets(text);
            for (const ref_bracket &b : lexed.brackets) {
                std::printf("%s:%zu:%c\n", name, b.offset, b.bracket);
            }
            return 0;
        }
        const ref_fault fault =
            lang.first_fault_of_file != nullptr ? lang.first_fault_of_file(name, text) : lang.first_fault(text);
        const std::string report = ref_report(name, fault);
        std::fwrite(report.data(), 1, report.size(), stdout);
        return report.empty() ? 0 : 1;
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "reference_lint: %s: %s\n", name, e.what());
        return 2;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bool list_brackets = argc > 1 && std::string_view(argv[1]) == "--brackets";
    const int first_argument = list_brackets ? 2 : 1;
    const language *lang = argc > first_argument ? find_language(argv[first_argument]) : nullptr;
    if (lang == nullptr) {
        std::fputs("usage: reference_lint [--brackets] LANG FILE...\nLANG is one of:", stderr);
        for (const language &l : languages) {
            std::fprintf(stderr, " %.*s", static_cast<int>(l.name.size()), l.name.data());
        }
        std::fputs("\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = first_argument + 1; i < argc; ++i) {
        const int file_status = check_file(*lang, argv[i], list_brackets);
        // Trouble wins over a fault.
        if (file_status > status) {
            status = file_status;
        }
    }
    if (std::fflush(stdout) != 0) {
        return 2;
    }
    return status;
}
