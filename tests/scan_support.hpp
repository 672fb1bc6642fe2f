// Runs the real scan of each program on bytes held in memory.
#ifndef PARENCHECK_TESTS_SCAN_SUPPORT_HPP
#define PARENCHECK_TESTS_SCAN_SUPPORT_HPP

#include "checker.hpp"
#include "lint/check.hpp"
#include "lint/languages.hpp"
#include "messages.hpp"
#include "program_scans.hpp"
#include "programs.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct program_under_test {
    const program &rules;
    scan_result (*scan)(std::FILE *, vector_isa);
};

// Every program of programs.hpp, in its order, with the scan it ships
// (program_scans.hpp).
#define PARENCHECK_UNDER_TEST(identifier, ...) program_under_test{identifier, scan_##identifier},
inline constexpr std::array all_programs{PARENCHECK_PROGRAMS(PARENCHECK_UNDER_TEST)};
#undef PARENCHECK_UNDER_TEST

// The one with that name; the tests name programs to check what sets each
// apart.
inline const program_under_test &program_named(std::string_view name) noexcept
{
    for (const program_under_test &p : all_programs) {
        if (name == p.rules.name) {
            return p;
        }
    }
    std::fprintf(stderr, "no program is named %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

// The linter's scan, with one array of open brackets kept from one text to
// the next, as the linter keeps it from one file to the next.
inline scan_result lint_scan_reusing(std::FILE *in, vector_isa isa)
{
    static kind_array open;
    return lint_scan(in, open, isa);
}

inline constexpr program_under_test linter{lint_rules, lint_scan_reusing};

// The ways of searching plain bytes that this build and processor run: the
// tests and the fuzzer try each.
inline std::vector<vector_isa> available_vector_isas()
{
    std::vector<vector_isa> isas;
    for (const vector_isa isa : all_vector_isas) {
        if (vector_isa_available(isa)) {
            isas.push_back(isa);
        }
    }
    return isas;
}

inline const char *name_of(vector_isa isa)
{
    switch (isa) {
    case vector_isa::swar:
        return "swar";
    case vector_isa::sse2:
        return "sse2";
    case vector_isa::avx2:
        return "avx2";
    }
    return "?";
}

struct scanned {
    scan_status status;
    // Values taken from the stream: the end of input is not counted.
    long taken;
    // The line that tells the place of the first fault, from the programs
    // that report it; else "".
    std::string place;
    // The first fault itself, with the linter's hint.
    fault_report fault;
};

// The scan over a read-only memory stream; its cells are released. With a
// buffer_size, the stream refills a buffer of that many bytes, and the
// linter reads that many at a time into its own, so that the ends of the
// reads fall at other places of the text than with the stream's own; isa
// is the way plain bytes are searched.
inline scanned scan_bytes(const program_under_test &p, std::string_view text, std::size_t buffer_size = 0,
                          vector_isa isa = best_vector_isa())
{
    // fmemopen will not open an empty buffer in every C library; one byte
    // of room with a size of zero reads as empty all the same.
    static char empty[1];
    void *data = text.empty() ? empty : const_cast<char *>(text.data());
    std::FILE *in = fmemopen(data, text.size(), "r");
    std::vector<char> buffer(buffer_size);
    if (in == nullptr || (buffer_size != 0 && std::setvbuf(in, buffer.data(), _IOFBF, buffer_size) != 0)) {
        std::perror("fmemopen");
        std::abort();
    }
    const scan_result result = p.scan(in, isa);
    // The programs' contract is the stream's offset; the linter reads ahead
    // into a buffer of its own, and says what it took.
    const long taken = p.rules.takes_value_past_fault ? std::ftell(in) : static_cast<long>(result.taken);
    stack_free(result.open);
    std::fclose(in);
    return {result.status, taken, describe(result.fault).text, result.fault};
}

// The language of that name, from the linter's table.
inline const language &language_named(std::string_view name)
{
    for (const language &l : languages) {
        if (name == l.name) {
            return l;
        }
    }
    std::fprintf(stderr, "no language is named %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
}

// A text read as the linter reads a file of the language named, by the
// very scan it ships, for a file named path (whose ending may say a
// dialect).
inline scanned lint_scan_bytes(std::string_view language_name, std::string_view path, std::string_view text,
                               std::size_t buffer_size, vector_isa isa)
{
    static kind_array open;
    static const language *chosen = nullptr;
    static std::string_view chosen_path;
    chosen = &language_named(language_name);
    chosen_path = path;
    const program_under_test as_language{lint_rules, [](std::FILE *in, vector_isa with) {
                                             return chosen->scan(in, open, with, chosen_path, true);
                                         }};
    return scan_bytes(as_language, text, buffer_size, isa);
}

// Its report, "" for none, in the form of parencheck-where's place line.
inline std::string lint_report(std::string_view language_name, std::string_view text, std::size_t buffer_size,
                               vector_isa isa, std::string_view path = "")
{
    return lint_scan_bytes(language_name, path, text, buffer_size, isa).place;
}

// The buffer sizes a lexer's tests read each text with: the stream's own,
// sizes that end a fill inside every token, and around a block's 64 bytes.
inline constexpr std::size_t lexer_buffer_sizes[] = {0, 1, 2, 3, 7, 64, 65};

// piece, times over.
inline std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// A place line for a text moved right by this many blanks: every column of
// its first line moves with it ("<stdin>:1:C" and "opened at 1:C").
inline std::string moved_right(const std::string &place, std::size_t blanks)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t stdin_one = place.find("<stdin>:1:", at);
        const std::size_t opened_one = place.find(" at 1:", at);
        const std::size_t found = std::min(stdin_one, opened_one);
        if (found == std::string::npos) {
            out += place.substr(at);
            return out;
        }
        const std::size_t column = found + (found == stdin_one ? 10 : 6);
        std::size_t end = column;
        while (end < place.size() && place[end] >= '0' && place[end] <= '9') {
            ++end;
        }
        out += place.substr(at, column - at);
        out += std::to_string(std::stoull(place.substr(column, end - column)) + blanks);
        at = end;
    }
}

// The same place lines further down: the row's text after as many lines.
inline std::string moved_down(const std::string &place, std::size_t lines)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t stdin_line = place.find("<stdin>:", at);
        const std::size_t opened_line = place.find(" at ", at);
        const std::size_t found = std::min(stdin_line, opened_line);
        if (found == std::string::npos) {
            out += place.substr(at);
            return out;
        }
        const std::size_t line = found + (found == stdin_line ? 8 : 4);
        std::size_t end = line;
        while (end < place.size() && place[end] >= '0' && place[end] <= '9') {
            ++end;
        }
        out += place.substr(at, line - at);
        out += std::to_string(std::stoull(place.substr(line, end - line)) + lines);
        at = end;
    }
}

#endif
