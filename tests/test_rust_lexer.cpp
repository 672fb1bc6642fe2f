// Rust's lexer in-process: which brackets count, at every block edge and
// buffer refill, each way of searching plain bytes, and far from the start
// of a block.
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(RustLexer, MovedRightMovesTheFirstLineOnly)
{
    // Both places on the line are moved, the fault's column and the column where the '(' was
    // opened, not just the first number.
    EXPECT_EQ(moved_right("<stdin>:1:4: ']' does not close '(' opened at 1:2\n", 61),
              "<stdin>:1:65: ']' does not close '(' opened at 1:63\n");
    EXPECT_EQ(moved_right("<stdin>:2:1: ')' with nothing open\n", 61), "<stdin>:2:1: ')' with nothing open\n");
    // The later tests pass every row's place through moved_right, including the many empty ones,
    // so an empty report must map to an empty report.
    EXPECT_EQ(moved_right("", 61), "");
}

// One case: a label for traces, the Rust source fed to the linter, and the exact report expected.
// An empty place means the text must pass with no fault.
struct row {
    // Only printed in SCOPED_TRACE and failure messages, so it never affects the outcome.
    const char *what;
    // A std::string rather than a pointer, so rows can be built by concatenation and can hold
    // bytes beyond ASCII.
    std::string text;
    // parencheck-where's place line for the linter's first fault.
    std::string place;
};

// The table is built afresh on each call, and both the plain test and the shifted test iterate
// over it. A row added here is therefore checked at every buffer size and, unshifted, under every
// vector ISA.
std::vector<row> all_rows()
{
    return {
        {"code", "fn f(a: [u8; 2]) -> Vec<u8> { vec![a[0]] }\n", ""},
        {"wrong family", "f(a]\n", "<stdin>:1:4: ']' does not close '(' opened at 1:2\n"},
        {"left open", "f(a\n", "<stdin>:1:2: '(' is never closed\n"},
        {"closing with nothing open", "f()\n)", "<stdin>:2:1: ')' with nothing open\n"},

        // Line comments.
        {"a line comment", "f(1) // (\n", ""},
        {"a line comment ends at its line", "// (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"doc comments are line comments", "/// (\n//! [\nf()\n", ""},
        {"a line comment at the end of the text", "f() // (", ""},
        {"a slash alone is code", "a / (b)", ""},
        {"a slash before a bracket", "a /(b", "<stdin>:1:4: '(' is never closed\n"},

        // Block comments.
        {"block comments", "/* ( */ f(/*]*/)\n", ""},
        {"block comments nest", "/* /* */ ) */", ""},
        {"a nested comment ends with its last level", "/* /* */ */ )", "<stdin>:1:13: ')' with nothing open\n"},
        {"/*/ only opens", "/*/ */ )", "<stdin>:1:8: ')' with nothing open\n"},
        {"/*/ opens within a comment too", "/*/**/)", "<stdin>:1:1: '/*' is never closed\n"},
        {"an empty block comment", "/**/)", "<stdin>:1:5: ')' with nothing open\n"},
        {"stars before the end", "/* **/ )", "<stdin>:1:8: ')' with nothing open\n"},
        {"the / of */ opens nothing", "/* */* )", "<stdin>:1:8: ')' with nothing open\n"},
        {"the / of a nested */ opens nothing", "/* /* */* */ )", "<stdin>:1:14: ')' with nothing open\n"},
        {"a block comment over lines", "/*\n(\n*/\n]", "<stdin>:4:1: ']' with nothing open\n"},
        {"a block comment left open", "f() /* (", "<stdin>:1:5: '/*' is never closed\n"},
        {"a bracket before a block comment left open", "( /* )", "<stdin>:1:3: '/*' is never closed\n"},
        {"quotes in a block comment", "/* it's \"( */ )", "<stdin>:1:15: ')' with nothing open\n"},
        {"a line comment's marker in a block comment", "/* // */ )", "<stdin>:1:10: ')' with nothing open\n"},

        // Strings.
        {"strings", "x = \"(\" + \"[\";\n", ""},
        {"an escaped quote", "f(\"\\\")\")", ""},
        {"an escaped backslash ends nothing", R"("\\" ()", "<stdin>:1:6: '(' is never closed\n"},
        {"a string over lines", "\"(\n)\"\n", ""},
        {"an escaped newline", "\"\\\n(\" )", "<stdin>:2:4: ')' with nothing open\n"},
        {"byte and C strings", R"(b"(" + c"[")", ""},
        {"a string left open", "f(\"(", "<stdin>:1:3: '\"' is never closed\n"},
        {"a backslash at the end of a string left open", "(\"\\", "<stdin>:1:2: '\"' is never closed\n"},
        {"a single quote in a string", "\"'\" (", "<stdin>:1:5: '(' is never closed\n"},
        {"comment markers in a string", "\"//\" (", "<stdin>:1:6: '(' is never closed\n"},
        {"a block comment's marker in a string", "\"/*\" )", "<stdin>:1:6: ')' with nothing open\n"},
        {"a string in a macro", "println!(\"(\");", ""},
        {"a backslash in code escapes nothing", "\\(", "<stdin>:1:2: '(' is never closed\n"},

        // Raw strings.
        {"a raw string has no escapes", R"(r"\" ))", "<stdin>:1:6: ')' with nothing open\n"},
        {"a raw string after a bracket", R"((r"\"))", ""},
        {"a raw string with hashes", "r#\"(\"# )", "<stdin>:1:8: ')' with nothing open\n"},
        {"a quote with fewer hashes ends nothing", R"(r##"a"#("##)", ""},
        {"hashes past the end are code", "r#\"x\"## (", "<stdin>:1:9: '(' is never closed\n"},
        {"a quote alone in a raw string with hashes", R"(r#""("#)", ""},
        {"br", R"(br"\" ))", "<stdin>:1:7: ')' with nothing open\n"},
        {"cr", "cr#\"(\"#", ""},
        {"a raw string over lines", "r\"\n(\n\" )", "<stdin>:3:3: ')' with nothing open\n"},
        {"a raw string left open", "r#\"(\" )", "<stdin>:1:1: 'r#\"' is never closed\n"},
        {"a raw string left open before its hashes", "r##\"x\"#", "<stdin>:1:1: 'r##\"' is never closed\n"},
        {"raw strings side by side", R"(r"a"r"\" ))", "<stdin>:1:10: ')' with nothing open\n"},
        {"after a string, r begins a token", R"("a"r"\" ))", "<stdin>:1:9: ')' with nothing open\n"},
        {"r ending a name", R"(xr"\" ))", "<stdin>:1:3: '\"' is never closed\n"},
        {"r after an underscore", R"(_r"\" ))", "<stdin>:1:3: '\"' is never closed\n"},
        {"r after a digit", R"(9r"\" ))", "<stdin>:1:3: '\"' is never closed\n"},
        {"r after a character beyond ASCII", "\xc3\xa9r\"\\\" )", "<stdin>:1:4: '\"' is never closed\n"},
        {"br ending a name", R"(abr"\" ))", "<stdin>:1:4: '\"' is never closed\n"},
        {"cr ending a name", R"(zcr#"\"# ))", "<stdin>:1:5: '\"' is never closed\n"},
        {"rb is no prefix", R"(rb"\" ))", "<stdin>:1:3: '\"' is never closed\n"},
        {"a name's # before a quote", R"(x#"\" ))", "<stdin>:1:3: '\"' is never closed\n"},
        {"a raw name", "r#type (", "<stdin>:1:8: '(' is never closed\n"},
        {"a raw name before a string", "r#match(\"(\")", ""},
        {"two hashes and no quote", "r##x (", "<stdin>:1:6: '(' is never closed\n"},
        {"an attribute", "#[derive(Debug)]\nstruct S;\n", ""},
        {"an inner attribute", "#![allow(unused)] (", "<stdin>:1:19: '(' is never closed\n"},
        {"an escape's r is no prefix", R"('\r"\" ))", "<stdin>:1:4: '\"' is never closed\n"},
        {"an escape's r is no prefix before a hash", R"('\r#"\"# ))", "<stdin>:1:5: '\"' is never closed\n"},
        {"an escape's b leaves the r after it in a name", R"('\br"\" ))", "<stdin>:1:5: '\"' is never closed\n"},
        {"r after a lifetime's quote", R"('r"\" ))", "<stdin>:1:7: ')' with nothing open\n"},
        {"r after a comment", R"(/**/r"\" ))", "<stdin>:1:10: ')' with nothing open\n"},

        // Character literals and lifetimes.
        {"bracket literals", "f('(', ')', '[', '{')", ""},
        {"a double quote literal", "x = '\"'; (", "<stdin>:1:10: '(' is never closed\n"},
        {"a byte literal", "b'(' )", "<stdin>:1:6: ')' with nothing open\n"},
        {"an escaped quote literal", "'\\''(", "<stdin>:1:5: '(' is never closed\n"},
        {"an escaped backslash literal", "'\\\\' (", "<stdin>:1:6: '(' is never closed\n"},
        {"an escape takes any byte", "'\\(' )", "<stdin>:1:6: ')' with nothing open\n"},
        {"a unicode escape", "'\\u{28}' (", "<stdin>:1:10: '(' is never closed\n"},
        {"a unicode escape takes what its braces hold", "'\\u{(}')", "<stdin>:1:8: ')' with nothing open\n"},
        {"a unicode escape with no quote after it", "'\\u{28}x(", "<stdin>:1:9: '(' is never closed\n"},
        {"a unicode escape stops before its line's end", "'\\u{ ( \n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a unicode escape left open at the end", "'\\u{(", ""},
        {"\\u with no brace", "'\\u(", "<stdin>:1:4: '(' is never closed\n"},
        {"another escape takes no braces", "'\\x{(}'", "<stdin>:1:6: '}' does not close '(' opened at 1:5\n"},
        {"an escape with no quote after it", "'\\n(", "<stdin>:1:4: '(' is never closed\n"},
        {"an escaped newline literal", "'\\\n'(", "<stdin>:2:2: '(' is never closed\n"},
        {"an escape's closing quote is the literal's", "'\\n'(')", ""},
        {"a unicode escape's closing quote is the literal's", "'\\u{28}'(')", ""},
        {"an escape at the end", "( '\\", "<stdin>:1:1: '(' is never closed\n"},
        {"a newline literal", "'\n'(", "<stdin>:2:2: '(' is never closed\n"},
        {"lifetimes", "fn f<'a>(x: &'a str) -> &'static str { x }\n", ""},
        {"labels", "'outer: loop { break 'outer; }\n", ""},
        {"a lifetime before a bracket", "'a(", "<stdin>:1:3: '(' is never closed\n"},
        {"a bracket after a quote with no quote after it", "'(x", "<stdin>:1:2: '(' is never closed\n"},
        {"a quote and a bracket at the end", "')", "<stdin>:1:2: ')' with nothing open\n"},
        {"a quote at the end", "( '", "<stdin>:1:1: '(' is never closed\n"},
        {"three quotes are a literal", "'''(", "<stdin>:1:4: '(' is never closed\n"},
        {"four quotes", "'''')", "<stdin>:1:5: ')' with nothing open\n"},
        {"two quotes, then a bracket", "''(", "<stdin>:1:3: '(' is never closed\n"},
        {"a lifetime's quote before a literal", "''(')", "<stdin>:1:5: ')' with nothing open\n"},
        {"a lifetime's quote before a string", "'\"(\" )", "<stdin>:1:6: ')' with nothing open\n"},
        {"a lifetime's quote before a comment", "'// (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a lifetime's quote before a block comment", "'/* ( */ )", "<stdin>:1:10: ')' with nothing open\n"},
        {"a character of two bytes", "f('\xc3\xa9')", ""},
        {"a character of three bytes", "f('\xe2\x82\xac')", ""},
        {"a character of four bytes", "f('\xf0\x9f\x98\x80')", ""},
        {"a character's second byte is any byte", "'\xc3(' )", "<stdin>:1:6: ')' with nothing open\n"},
        {"a character's last bytes are any bytes", "'\xf0([{' )", "<stdin>:1:8: ')' with nothing open\n"},
        {"a byte past ASCII that leads nothing is one", "'\x80'(", "<stdin>:1:4: '(' is never closed\n"},
        {"0xF8 leads nothing", "'\xf8'(", "<stdin>:1:4: '(' is never closed\n"},
        {"no quote after two bytes", "'\xc3(x", "<stdin>:1:3: '(' is never closed\n"},
        {"no quote after three bytes", "'\xe2x(y", "<stdin>:1:4: '(' is never closed\n"},
        {"no quote after four bytes", "'\xf0xy[z", "<stdin>:1:5: '[' is never closed\n"},
        {"a quote as a character's second byte", "'\xc3''(", "<stdin>:1:5: '(' is never closed\n"},
        {"a quote as a second byte, no quote after", "'\xc3'(", "<stdin>:1:4: '(' is never closed\n"},
        {"a string in the bytes read again", "'\xf0\"ab\"(", "<stdin>:1:7: '(' is never closed\n"},
        {"a string left open in the bytes read again", "'\xf0\"((", "<stdin>:1:3: '\"' is never closed\n"},
        {"a block comment in the bytes read again", "'\xf0/**/)", "<stdin>:1:7: ')' with nothing open\n"},
        {"a raw string in the bytes read again", "'\xf0 r\"\\\" )", "<stdin>:1:9: ')' with nothing open\n"},
        {"a character of three bytes holds brackets", "'\xe2[(' )", "<stdin>:1:7: ')' with nothing open\n"},
        {"a bracket in a character cut by the end", "'\xe2(", "<stdin>:1:3: '(' is never closed\n"},
        {"a quote read again looks back past the bytes after it", "'\xf0\"rx\\\" )",
         "<stdin>:1:3: '\"' is never closed\n"},
        {"a character cut by the end", "( '\xe2\x82", "<stdin>:1:1: '(' is never closed\n"},
        {"the first byte opens a string", "\"(\" )", "<stdin>:1:5: ')' with nothing open\n"},
        {"the first byte opens a comment", "// (", ""},
    };
}

// Every row is run under each vector ISA the processor offers and each lexer buffer size. The
// expected report must be identical whichever search path runs and wherever a block edge or refill
// falls in the text.
TEST(RustLexer, CountsNoBracketInCommentsStringsOrCharacterLiterals)
{
    // all_rows() is called once here, and the range-for keeps the returned vector alive for the
    // whole loop.
    for (const row &r : all_rows()) {
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                // The trace names the row, the ISA and the buffer size, so a mismatch points to
                // the single combination that broke.
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                // EXPECT_EQ rather than ASSERT_EQ, so one failing combination does not hide the
                // results of the rest.
                EXPECT_EQ(lint_report("rust", r.text, buffer_size, isa), r.place);
            }
        }
    }
}

// The same texts far from the start of a block: a token's look back then
// crosses blocks and refills.
TEST(RustLexer, CountsTheSameFarFromABlocksStart)
{
    // The same count must be used both to pad the text and to shift the expected place, or every
    // non-empty expectation would be off.
    constexpr std::size_t blanks = 61;
    for (const row &r : all_rows()) {
        // Only spaces are added, no newline, so line numbers stay the same and only first-line
        // columns move.
        const std::string padded = std::string(blanks, ' ') + r.text;
        const std::string place = moved_right(r.place, blanks);
        // Only buffer sizes vary in this test; the ISA is fixed to best_vector_isa() below.
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << r.what << ", shifted, buffer " << buffer_size);
            // A single ISA keeps this cross-product smaller. The look-back across blocks is
            // exercised under the fastest search only.
            EXPECT_EQ(lint_report("rust", padded, buffer_size, best_vector_isa()), place);
        }
    }
}

// Comments, strings and raw strings long enough that the search passes
// whole blocks inside them, over lines, with the hashes of a raw string's
// end cut at every buffer size.
TEST(RustLexer, LongBodiesArePassedWhole)
{
    // 300 bytes with no bracket, quote, slash or newline, so a search inside a comment or string
    // can pass whole blocks without stopping.
    const std::string body(300, 'x');
    // Worked example for "a long string": the quote is column 1, the body fills 2–301, '(' is 302,
    // the closing quote 303, the space 304, and ')' 305. That gives the expected 1:305. In "a long
    // raw string", the '"#' at 305–306 has fewer hashes than the opening 'r##"', so it ends
    // nothing; the ')' at 312 comes after the real end '"##' at 308–310.
    const row long_rows[] = {
        {"a long line comment", "// " + body + "(\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a long block comment", "/* " + body + "\n(" + body + " */ )", "<stdin>:2:306: ')' with nothing open\n"},
        {"a long nested comment", "/* /* " + body + " */ (" + body + " */ )", "<stdin>:1:616: ')' with nothing open\n"},
        {"a long string", "\"" + body + "(\" )", "<stdin>:1:305: ')' with nothing open\n"},
        {"a long raw string", "r##\"" + body + "\"#(\"## )", "<stdin>:1:312: ')' with nothing open\n"},
        {"a long unicode escape", "'\\u{" + body + "(}' )", "<stdin>:1:309: ')' with nothing open\n"},
    };
    // These rows are run with the same full ISA-by-buffer-size sweep as the short table, so a long
    // body is cut at every refill point.
    for (const row &r : long_rows) {
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                EXPECT_EQ(lint_report("rust", r.text, buffer_size, isa), r.place);
            }
        }
    }
}

// A comment or a string that the text ends in hides every bracket after it:
// a fault at its opening, a raw string's whole prefix included.
TEST(RustLexer, ATokenTheTextEndsInIsAFaultAtItsOpening)
{
    // Each row ends inside a token except the last two. A byte string's fault sits at its quote
    // (column 6), not at its 'b'. A raw string's fault sits at its prefix start (column 5), and
    // the prefix is quoted in full. With 30 hashes, the quoted prefix stops after 20 hashes and
    // ends in "...". 'r#fn(' is a raw name, so the fault is its '('. After ') "(' only the first
    // fault, the ')', is reported.
    const row rows[] = {
        {"a nested comment, at its first opening", "/* /* */ (", "<stdin>:1:1: '/*' is never closed\n"},
        {"a byte string's b is not read", "x = b\"(", "<stdin>:1:6: '\"' is never closed\n"},
        {"a raw byte string", "x = br##\"(", "<stdin>:1:5: 'br##\"' is never closed\n"},
        {"a raw C string", "x = cr\"(", "<stdin>:1:5: 'cr\"' is never closed\n"},
        {"a long run of hashes is cut", "x = r" + std::string(30, '#') + "\"(",
         "<stdin>:1:5: 'r" + std::string(20, '#') + "...' is never closed\n"},
        {"a raw name is no string", "r#fn(", "<stdin>:1:5: '(' is never closed\n"},
        {"after a closing bracket's fault", ") \"(", "<stdin>:1:1: ')' with nothing open\n"},
    };
    // As in the long-body test, each row runs under every ISA and every buffer size.
    for (const row &r : rows) {
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                // The expected report is compared whole, so the quoted opening text and the
                // trailing newline must match exactly.
                EXPECT_EQ(lint_report("rust", r.text, buffer_size, isa), r.place);
            }
        }
        // The shifted run uses 61 blanks, buffer size 0 and the best ISA only. The failure message
        // is attached with << instead of SCOPED_TRACE, since this check is not inside the inner
        // loops.
        EXPECT_EQ(lint_report("rust", std::string(61, ' ') + r.text, 0, best_vector_isa()), moved_right(r.place, 61))
            << r.what << ", shifted";
    }
}

} // namespace
