// What the scan and a lexer promise each other (lexer.hpp): the values a
// lexer returns are never taken one for another, a lexer that finds no
// memory at any point leaves the file with no verdict, and each trait a
// lexer declares changes the reading it is declared for.
#include "checker.hpp"
#include "lexer.hpp"
#include "lint/check.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

constexpr preprocessor_event all_events[] = {
    preprocessor_event::directive_begins, preprocessor_event::directive_ends,   preprocessor_event::conditional_opens,
    preprocessor_event::branch_turns,     preprocessor_event::conditional_ends,
};

// Every byte, the 0xFF that an int once had to keep apart from EOF among
// them, comes back as itself; the end and each event as themselves, none
// of them a byte or another.
TEST(LexerContract, NoValueIsTakenForAnother)
{
    for (int c = 0; c < 256; ++c) {
        const lexed value = lexed::of_value(c);
        EXPECT_FALSE(value.is_end()) << c;
        EXPECT_FALSE(value.is_event()) << c;
        EXPECT_EQ(value.byte(), c);
        EXPECT_EQ(value, lexed::of_byte(static_cast<unsigned char>(c)));
    }
    const lexed end = lexed::of_value(EOF);
    EXPECT_TRUE(end.is_end());
    EXPECT_FALSE(end.is_event());
    EXPECT_EQ(end, lexed::end());
    for (const preprocessor_event event : all_events) {
        const lexed value = lexed::of_event(event);
        EXPECT_TRUE(value.is_event());
        EXPECT_FALSE(value.is_end());
        EXPECT_EQ(value.event(), event);
        EXPECT_NE(value, end);
        for (int c = 0; c < 256; ++c) {
            EXPECT_NE(value, lexed::of_byte(static_cast<unsigned char>(c)));
        }
        for (const preprocessor_event other : all_events) {
            EXPECT_EQ(value == lexed::of_event(other), event == other);
        }
    }
}

// The byte rule, but a lexer that keeps something of its own and finds no
// memory for it while it looks for its nth value, counted from 0, the end
// among them.
struct lexer_failing_at {
    using specials = byte_set<>;
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};

    std::size_t fails_at = 0;
    std::size_t returned = 0;
    bool failed = false;

    static lexer_failing_at for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return lexer_failing_at{};
    }
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        failed = failed || returned == fails_at;
        ++returned;
        return lexed::of_value(reader.next_bracket());
    }
    [[nodiscard]] bool out_of_memory() const
    {
        return failed;
    }
    [[nodiscard]] static const open_token &left_open()
    {
        return no_token_left_open;
    }
};
static_assert(is_lexer<lexer_failing_at>);

scan_result scan_failing_at(std::string_view text, std::size_t fails_at, vector_isa isa)
{
    std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (in == nullptr) {
        ADD_FAILURE() << "fmemopen";
        return {};
    }
    kind_array open;
    lexer_failing_at lexer;
    lexer.fails_at = fails_at;
    const scan_result result = lint_scan_by<lint_rules>(in, open, isa, lexer);
    std::fclose(in);
    return result;
}

// Whichever value the lexer ran out of memory before, the first, a bracket
// in the middle, or the end after the last bracket, the file has no
// verdict: neither the good one of its text nor the bad one.
TEST(LexerContract, AFileHasNoVerdictWhereverItsLexerRanOutOfMemory)
{
    struct row {
        std::string_view text;
        std::size_t values; // brackets, and the end when it is reached
        scan_status verdict;
    };
    const row rows[] = {
        {"", 1, scan_status::good},
        {"f(a[1]) {}", 7, scan_status::good},
        {"f(a[1)", 3, scan_status::bad}, // no value is asked for past the fault
        {"((", 3, scan_status::bad},
    };
    for (const vector_isa isa : available_vector_isas()) {
        for (const row &r : rows) {
            for (std::size_t at = 0; at < r.values; ++at) {
                const scan_result result = scan_failing_at(r.text, at, isa);
                EXPECT_EQ(result.status, scan_status::out_of_memory) << r.text << " at " << at << " " << name_of(isa);
                EXPECT_EQ(result.error_number, ENOMEM) << r.text << " at " << at;
            }
            EXPECT_EQ(scan_failing_at(r.text, r.values, isa).status, r.verdict) << r.text << " " << name_of(isa);
        }
    }
}

// Each row reads wrongly when its lexer declares the trait named otherwise.
TEST(LexerContract, EachTraitChangesTheReadingItIsDeclaredFor)
{
    struct row {
        const char *trait;
        const char *language; // the linter's, or else a program's name
        std::string_view text;
        scan_status want;
    };
    const row rows[] = {
        // The byte rule knows no language: the first byte is the strict
        // program's to judge, not passed over by a search for a bracket.
        {"knows_language", "parencheck-strict", "x()", scan_status::bad},
        {"knows_language", "parencheck-strict", "()", scan_status::good},
        // C's directives are told to the scan: each #if branch starts from
        // the nesting at its #if, and a directive's brackets are its own.
        {"has_directives", "c", "#ifdef X\nvoid f() {\n#else\nvoid f(int) {\n#endif\n}\n", scan_status::good},
        {"has_directives", "c", "#define OPEN {\nint a;\n", scan_status::good},
        {"has_directives", "c", "#define CLOSE }\nint a;\n}\n", scan_status::bad},
        // Lisp reads back the byte before a comment's '#': "|#" ends one.
        {"recent_bytes", "lisp", "#| ( |# ()", scan_status::good},
        {"recent_bytes", "lisp", "#|#( |# ()", scan_status::good},
        // JavaScript tells a regular expression from a division by the
        // tokens the search passed over.
        {"looks_back", "js", "x = /[(]/;\n", scan_status::good},
        {"looks_back", "js", "x = a / (b) / (c);\n", scan_status::good},
        {"looks_back", "js", "x = a / (b / (c);\n", scan_status::bad},
    };
    for (const vector_isa isa : available_vector_isas()) {
        for (const row &r : rows) {
            const std::string_view language = r.language;
            const scanned got = language.starts_with("parencheck") ? scan_bytes(program_named(language), r.text, 0, isa)
                                                                   : lint_scan_bytes(language, "", r.text, 0, isa);
            EXPECT_EQ(got.status, r.want) << r.trait << ", " << r.language << ": " << r.text << " " << name_of(isa);
        }
    }
}

// The guess of where a fix belongs is the lexer's to allow: the same
// fault whose fix JSON's indentation tells, Lisp's never does.
TEST(LexerContract, TheGuessIsMadeOnlyWhereTheLexerAllowsIt)
{
    const std::string_view text = "[\n"
                                  "  {\n"
                                  "    \"a\": 1\n"
                                  "  },\n"
                                  "  \"b\": \n"
                                  "    \"c\": 2\n"
                                  "  }\n"
                                  "]\n";
    const fault_report json = lint_scan_bytes("c", "a.json", text, 0, best_vector_isa()).fault;
    const fault_report lisp = lint_scan_bytes("lisp", "a.lisp", text, 0, best_vector_isa()).fault;
    EXPECT_EQ(json.kind, fault_kind::wrong_family);
    EXPECT_EQ(lisp.kind, json.kind);
    EXPECT_EQ(json.hint.kind, hint_kind::missing_after);
    EXPECT_EQ(lisp.hint.kind, hint_kind::none);
}

} // namespace
