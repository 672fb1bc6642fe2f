// Rust's reference lexer on small texts, one lexical rule at a time, corner
// cases and the texts rustc rejects included: each report is the one the
// linter must give for the same text.
#include "reference_rows.hpp"
#include "rust.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// One checker built from rust_brackets is shared by every row below: a name, a text and the exact
// report, an empty report meaning none.
const auto expect_reports = reports_checker(rust_brackets);

} // namespace

TEST(ReferenceRust, BracketsOfCodeJoinOneNesting)
{
    // Parentheses, brackets and braces share one stack, columns counted from 1. A closer that is
    // the text's last byte is still reported, as the '}' at 5 in "f(x)}".
    expect_reports({
        {"all closed", "fn f(a: [u8; 2]) -> Vec<u8> { vec![a[0], (a[1])] }\n", ""},
        {"nothing open", "x)\n", "F:1:2: error: ')' with nothing open\n"},
        {"wrong family", "f(a]\n", "F:1:4: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"left open: the innermost", "fn f() {\n    let v = [\n", "F:2:13: error: '[' is never closed\n"},
        {"no newline at the end", "f(", "F:1:2: error: '(' is never closed\n"},
        {"a closer at the very end", "f(x)}", "F:1:5: error: '}' with nothing open\n"},
        {"an empty text", "", ""},
    });
}

// Brackets are the bytes of the code: attributes, macros and their
// arguments are code, and only their strings hide brackets.
TEST(ReferenceRust, AttributesAndMacrosAreCode)
{
    // In "#![allow(dead_code]" the '(' is at 9 after eight bytes, and the ']' at 19 is compared
    // with it, the innermost opener. "format!(\"{}{\", x) }" hides its braces in the string, so
    // the '}' at 19 has nothing open. Raw names such as r#type are plain code.
    expect_reports({
        {"an outer attribute", "#[derive(Debug)]\nstruct S;\n", ""},
        {"an inner attribute", "#![allow(dead_code]\n",
         "F:1:19: error: ']' does not close '('\nF:1:9: note: '(' opened here\n"},
        {"a macro's string", "println!(\"(\");\n", ""},
        {"a macro's string hides a closer", "println!(\")\";\n", "F:1:9: error: '(' is never closed\n"},
        {"a format string's braces", "format!(\"{}{\", x) }\n", "F:1:19: error: '}' with nothing open\n"},
        {"brackets around a macro's body", "macro_rules! m { () => { [ }; }\n",
         "F:1:28: error: '}' does not close '['\nF:1:26: note: '[' opened here\n"},
        {"a raw name is code", "let r#type = f(r#match[0]);\n", ""},
        {"a raw name's brackets count", "r#fn(\n", "F:1:5: error: '(' is never closed\n"},
    });
}

TEST(ReferenceRust, LineComments)
{
    // "//" with any number of slashes hides bytes up to '\n'. A lone CR does not end it; CR LF
    // does, through its '\n'. A single '/' is code, so "a /(" leaves the '(' at 4 open and "(/"
    // leaves the one at 1.
    expect_reports({
        {"a comment line", "// (\n", ""},
        {"after code", "let x = 1; // )\n", ""},
        {"an outer doc comment", "/// f(x] {\n", ""},
        {"an inner doc comment", "//! ) ]\n", ""},
        {"four slashes", "//// (\n", ""},
        {"ends at the newline", "// (\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"inside brackets", "f(  // )\n)\n", ""},
        {"at the end, no newline", "f() // (", ""},
        {"a lone CR does not end it", "// a\r(\n", ""},
        {"ends after CR LF", "// (\r\n)\r\n", "F:2:1: error: ')' with nothing open\n"},
        {"a quote in it opens nothing", "// it's \"(\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a block opener in it opens nothing", "// /*\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a lone slash is code", "a / (b)\n", ""},
        {"a slash then a bracket", "a /(\n", "F:1:4: error: '(' is never closed\n"},
        {"a slash at the end", "(/", "F:1:1: error: '(' is never closed\n"},
        {"in a string, no comment", "\"// \" )\n", "F:1:7: error: ')' with nothing open\n"},
    });
}

TEST(ReferenceRust, BlockComments)
{
    expect_reports({
        {"on one line", "/* ( */ )\n", "F:1:9: error: ')' with nothing open\n"},
        {"over lines", "/* (\n[\n*/ ]\n", "F:3:4: error: ']' with nothing open\n"},
        {"empty", "/**/ )\n", "F:1:6: error: ')' with nothing open\n"},
        {"a doc comment", "/** ( */ )\n", "F:1:10: error: ')' with nothing open\n"},
        {"three stars", "/***/ )\n", "F:1:7: error: ')' with nothing open\n"},
        {"stars before the end", "/* ( **/ )\n", "F:1:10: error: ')' with nothing open\n"},
        {"nested", "/* a /* b */ ( */ )\n", "F:1:19: error: ')' with nothing open\n"},
        {"nested twice", "/* /* /* */ */ ( */ )\n", "F:1:21: error: ')' with nothing open\n"},
        {"a nested one left open", "/* /* */ (\n", "F:1:1: error: '/*' is never closed\n"},
        {"its slash does not close: /*/", "/*/ ( */ )\n", "F:1:10: error: ')' with nothing open\n"},
        {"/*/ then a slash", "/*/*/ ( */ */ )\n", "F:1:15: error: ')' with nothing open\n"},
        {"*/* closes before it opens", "/* */* ( */\n", "F:1:8: error: '(' is never closed\n"},
        {"a close in code is code", "*/ )\n", "F:1:4: error: ')' with nothing open\n"},
        {"a quote in it opens nothing", "/* \" */ )\n", "F:1:9: error: ')' with nothing open\n"},
        {"a char quote in it opens nothing", "/* ' */ )\n", "F:1:9: error: ')' with nothing open\n"},
        {"a line comment in it hides no close", "/* // */ )\n", "F:1:10: error: ')' with nothing open\n"},
        {"a line comment hides the opener", "// /* \n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"left open to the end", "(\n/* )\n", "F:2:1: error: '/*' is never closed\n"},
        {"left open, no newline", "( /* )", "F:1:3: error: '/*' is never closed\n"},
        {"only its opener at the end", "(/*", "F:1:2: error: '/*' is never closed\n"},
        {"a star at the end", "(/* *", "F:1:2: error: '/*' is never closed\n"},
        {"in a string, no comment", "\"/*\" )\n", "F:1:6: error: ')' with nothing open\n"},
        {"between code", "f(/* ] */)\n", ""},
    });
}

TEST(ReferenceRust, Strings)
{
    // A backslash keeps the next byte, a newline included, and a string may span lines. A b or c
    // before the quote is a code byte, so the string starts one column on. In "\"(\\\\\")" the
    // quote at 5 closes after the escaped backslash, and ')' is at 6.
    expect_reports({
        {"a string", "\"(\" )\n", "F:1:5: error: ')' with nothing open\n"},
        {"empty", "\"\" )\n", "F:1:4: error: ')' with nothing open\n"},
        {"an escaped quote", "\"\\\")\" )\n", "F:1:7: error: ')' with nothing open\n"},
        {"an escaped backslash", "\"\\\\\" )\n", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped backslash before the quote ends it", "\"(\\\\\")\n", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped newline", "\"a\\\n)\" ]\n", "F:2:4: error: ']' with nothing open\n"},
        {"over lines", "\"(\n)\n\" ]\n", "F:3:3: error: ']' with nothing open\n"},
        {"a char quote in it", "\"'\" )\n", "F:1:5: error: ')' with nothing open\n"},
        {"a byte string: b is code", "b\"(\" )\n", "F:1:6: error: ')' with nothing open\n"},
        {"a byte string's escapes", "b\"\\\"(\" )\n", "F:1:8: error: ')' with nothing open\n"},
        {"a C string", "c\"\\\"(\" )\n", "F:1:8: error: ')' with nothing open\n"},
        {"left open to the end", "(\n\")\n", "F:2:1: error: '\"' is never closed\n"},
        {"left open, no newline", "f(\"a)", "F:1:3: error: '\"' is never closed\n"},
        {"a backslash at the end", "(\"\\", "F:1:2: error: '\"' is never closed\n"},
        {"an escaped quote at the end", R"(("\")", "F:1:2: error: '\"' is never closed\n"},
        {"a quote at the end", "(\"", "F:1:2: error: '\"' is never closed\n"},
        {"in a comment, no string", "// \"\n)\n", "F:2:1: error: ')' with nothing open\n"},
    });
}

// Every raw prefix with zero to three '#': no escape inside, and only a
// quote with as many '#' after it closes.
TEST(ReferenceRust, RawStringsOfEveryPrefix)
{
    // Three prefixes with zero to three hashes give twelve raw openers, each run through the five
    // rows below.
    for (const std::string prefix : {"r", "br", "cr"}) {
        for (std::size_t n = 0; n <= 3; ++n) {
            const std::string hashes(n, '#');
            // Rows four and five report this whole opener, prefix and hashes, at column 2 after
            // the leading '('.
            const std::string open = prefix + hashes + "\"";
            // In the first row "=", the opener, a backslash that keeps nothing, the closer and a
            // blank precede ')'. For r with no hash: = 1, r 2, quote 3, backslash 4, quote 5,
            // blank 6, ')' 7.
            const std::string close = "\"" + hashes;
            // "=" + open + "\\" + close + " )": the backslash keeps no quote.
            const std::string column = std::to_string(1 + open.size() + 1 + close.size() + 2);
            // A quote with one '#' fewer is body, a bracket after it too.
            const std::string short_close = n == 0 ? "" : "\"" + std::string(n - 1, '#') + "(";
            // For br with two hashes the opener is 5 bytes, short_close is quote, '#', '(' (3
            // bytes), and the closer 3. So '(' 1 plus 11 bytes and a blank puts ']' at 1 + 5 + 3 +
            // 3 + 2 = 14. With no hash short_close is empty.
            const std::string long_column = std::to_string(1 + open.size() + short_close.size() + close.size() + 2);
            // A table of texts, each built once: clearer as sums than as appends.
            // NOLINTBEGIN(performance-inefficient-string-concatenation)
            expect_reports({
                {open, "=" + open + "\\" + close + " )\n", "F:1:" + column + ": error: ')' with nothing open\n"},
                {open, "(" + open + short_close + close + " ]\n",
                 "F:1:" + long_column + ": error: ']' does not close '('\nF:1:1: note: '(' opened here\n"},
                {open, "=" + open + "\n)\n" + close + " )\n",
                 "F:3:" + std::to_string(close.size() + 2) + ": error: ')' with nothing open\n"},
                {open, "(" + open + ")", "F:1:2: error: '" + open + "' is never closed\n"},
                {open, "(" + open + short_close + "\n)", "F:1:2: error: '" + open + "' is never closed\n"},
            });
            // NOLINTEND(performance-inefficient-string-concatenation)
        }
    }
}

TEST(ReferenceRust, RawStrings)
{
    // The r starts a raw string only where it does not end a name. After a letter, digit,
    // underscore or UTF-8 byte the quote opens an escaped string instead. In "ar\"\\\")\" ]" the
    // escaped quote keeps the ')' at 6 inside until the quote at 7, and ']' at 9 is reported. rb,
    // bbr, R and BR are no prefixes.
    expect_reports({
        {"a quote inside with hashes", "r#\"a\"b(\"# )\n", "F:1:11: error: ')' with nothing open\n"},
        {"more hashes than it needs: the rest is code", "r#\"(\"## )\n", "F:1:9: error: ')' with nothing open\n"},
        {"an escape is two bytes of body", "r\"\\\" )\n", "F:1:6: error: ')' with nothing open\n"},
        {"the first closing quote ends it", "r\"a\"(\"\n", "F:1:6: error: '\"' is never closed\n"},
        {"at the start of the text", "r\"\\\")\" ]\n", "F:1:5: error: ')' with nothing open\n"},
        {"after a space", "x r\"\\\")\" ]\n", "F:1:7: error: ')' with nothing open\n"},
        {"after a bracket", R"((r"\"))", ""},
        {"after a comma", "f(a,r\"\\\")\n", ""},
        {"after a '#'", "r#r\"\\\")\n", "F:1:7: error: ')' with nothing open\n"},
        {"after a quote", "'r\"\\\")\n", "F:1:6: error: ')' with nothing open\n"},
        // After a name byte the r is the end of a name: the quote opens a
        // string with escapes.
        {"after a letter", "ar\"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"after a digit", "1r\"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"after an underscore", "_r\"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"after a byte of UTF-8", "\xC3\xA9r\"\\\")\" ]\n", "F:1:10: error: ']' with nothing open\n"},
        {"br after a letter", "abr\"\\\")\" ]\n", "F:1:10: error: ']' with nothing open\n"},
        {"cr after a letter", "acr\"\\\")\" ]\n", "F:1:10: error: ']' with nothing open\n"},
        {"rb is no prefix", "rb\"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"bbr is no prefix", "bbr\"\\\")\" ]\n", "F:1:10: error: ']' with nothing open\n"},
        {"R is no prefix", "R\"\\\")\" ]\n", "F:1:8: error: ']' with nothing open\n"},
        {"BR is no prefix", "BR\"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"a space after the r", "r \"\\\")\" ]\n", "F:1:9: error: ']' with nothing open\n"},
        {"a raw name", "r#type(\n", "F:1:7: error: '(' is never closed\n"},
        {"hashes and no quote", "r##x(\n", "F:1:5: error: '(' is never closed\n"},
        {"a hash at the end", "(r#", "F:1:1: error: '(' is never closed\n"},
        {"an r at the end", "(r", "F:1:1: error: '(' is never closed\n"},
        {"a b at the end", "(b", "F:1:1: error: '(' is never closed\n"},
        {"left open with hashes", "r#\"(\"\n", "F:1:1: error: 'r#\"' is never closed\n"},
        {"left open, its hashes short at the end", "(r##\"\"#", "F:1:2: error: 'r##\"' is never closed\n"},
        {"in a comment, no string", "// r\"\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"in a string, no string", "\"r#\" )\n", "F:1:6: error: ')' with nothing open\n"},
    });
}

// A comment or a string that the text ends in is left open at its first
// byte: the outermost "/*", a raw string's prefix.
TEST(ReferenceRust, TokensTheTextEndsIn)
{
    // The reported opener is a raw string's whole prefix, "br##\"" at column 5. A byte string
    // reports only its quote, at 6, because b is code. A run of 30 hashes is shown as its first 20
    // and "...".
    expect_reports({
        {"a nested comment, at its first opening", "/* /* */ (", "F:1:1: error: '/*' is never closed\n"},
        {"a byte string's b is not read", "x = b\"(", "F:1:6: error: '\"' is never closed\n"},
        {"a raw byte string", "x = br##\"(", "F:1:5: error: 'br##\"' is never closed\n"},
        {"a raw C string", "x = cr\"(", "F:1:5: error: 'cr\"' is never closed\n"},
        {"a long run of hashes is cut", "x = r" + std::string(30, '#') + "\"(",
         "F:1:5: error: 'r" + std::string(20, '#') + "...' is never closed\n"},
        {"a raw name is no string", "r#fn(", "F:1:5: error: '(' is never closed\n"},
        {"after a closing bracket's fault", ") \"(", "F:1:1: error: ')' with nothing open\n"},
    });
}

TEST(ReferenceRust, CharacterLiterals)
{
    // A literal is a quote, one character as long as its lead byte says, and a quote. Otherwise
    // the first quote stands alone. In "'\xC3')'" the two-byte character is 0xC3 and ')', so the
    // quote at 4 closes and nothing is left.
    expect_reports({
        {"a bracket", "'(' )\n", "F:1:5: error: ')' with nothing open\n"},
        {"a closer", "f(')')\n", ""},
        {"a double quote", "'\"' )\n", "F:1:5: error: ')' with nothing open\n"},
        {"a slash", "'/' )\n", "F:1:5: error: ')' with nothing open\n"},
        {"a byte literal: b is code", "b'[' ]\n", "F:1:6: error: ']' with nothing open\n"},
        {"a byte literal's escape", "b'\\'' )\n", "F:1:7: error: ')' with nothing open\n"},
        {"two bytes of UTF-8", "'\xC3\xA9' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"three bytes of UTF-8", "'\xE2\x82\xAC' )\n", "F:1:7: error: ')' with nothing open\n"},
        {"four bytes of UTF-8", "'\xF0\x9F\xA6\x80' )\n", "F:1:8: error: ')' with nothing open\n"},
        // The lead byte alone says how long the character is.
        {"a lead byte of two before a quote", "'\xC3')'\n", ""},
        {"a lead byte of three before a quote", "'\xE2('(')'\n", ""},
        {"a lead byte cut by the end", "('\xE2\x82", "F:1:1: error: '(' is never closed\n"},
        {"a newline", "'\n')'\n", "F:2:2: error: ')' with nothing open\n"},
        {"three quotes", "''')'\n", "F:1:4: error: ')' with nothing open\n"},
        {"two quotes then code", "'')'\n", ""},
        {"two quotes at the end", "(''", "F:1:1: error: '(' is never closed\n"},
        {"a quote at the end", "('", "F:1:1: error: '(' is never closed\n"},
        {"a quote and a character at the end", "('(", "F:1:3: error: '(' is never closed\n"},
    });
}

TEST(ReferenceRust, EscapedCharacterLiterals)
{
    expect_reports({
        {"an escaped quote", "'\\'' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped backslash", "'\\\\' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped newline letter", "'\\n' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"its closing quote is its own", "'\\n')'\n", "F:1:5: error: ')' with nothing open\n"},
        {"a unicode escape's closing quote is its own", "'\\u{28}')'\n", "F:1:9: error: ')' with nothing open\n"},
        {"an escaped bracket", "'\\(' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped double quote", "'\\\"' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"a byte escape: only two bytes taken", "'\\x28' )\n", "F:1:8: error: ')' with nothing open\n"},
        {"no closing quote: code again", "'\\n(\n", "F:1:4: error: '(' is never closed\n"},
        {"an escaped raw newline", "'\\\n' )\n", "F:2:3: error: ')' with nothing open\n"},
        {"a unicode escape", "'\\u{28}' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"brackets in a unicode escape", "'\\u{(]}' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"a unicode escape without quote", "'\\u{29}(\n", "F:1:8: error: '(' is never closed\n"},
        {"the first brace closes", "'\\u{(}}' )\n", "F:1:7: error: '}' with nothing open\n"},
        {"a quote before the brace is taken", "'\\u{)'}' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"no brace: to the newline", "'\\u{(\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"no brace: to the end", "('\\u{)", "F:1:1: error: '(' is never closed\n"},
        {"no brace right after the u", "'\\u({)}\n",
         "F:1:6: error: ')' does not close '{'\nF:1:5: note: '{' opened here\n"},
        {"a brace after another escape", "'\\x{)}'\n",
         "F:1:5: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"a brace after a quote escape", "'\\'{'\n", "F:1:4: error: '{' is never closed\n"},
        {"a backslash at the end", "('\\", "F:1:1: error: '(' is never closed\n"},
        {"a u at the end", "('\\u", "F:1:1: error: '(' is never closed\n"},
        {"a brace at the end", "('\\u{", "F:1:1: error: '(' is never closed\n"},
    });
}

// Each lead byte at the edges of its range, and bytes that lead nothing:
// the character, continued by as many bytes as its lead says, and a quote
// make a literal, so the ')' after them is code; read one byte too long or
// short, the quote is a lifetime's and ')' is the next literal.
TEST(ReferenceRust, CharacterLengthsByLeadByte)
{
    // A lead byte paired with the byte count of the character it starts.
    struct lead {
        unsigned char byte;
        std::size_t length;
    };
    // 0x80 to 0xBF and 0xF8 to 0xFF lead nothing and count as one byte.
    const lead leads[] = {{0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
                          {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1}};
    for (const lead l : leads) {
        // The character is its lead byte followed by length - 1 bytes of 0x80. With the quotes
        // around it, ')' lands at length + 3: for 0xE0, quote 1, character 2 to 4, quote 5, ')' 6.
        const std::string character = static_cast<char>(l.byte) + std::string(l.length - 1, '\x80');
        expect_reports({
            {std::to_string(l.byte), "'" + character + "')'\n",
             "F:1:" + std::to_string(l.length + 3) + ": error: ')' with nothing open\n"},
        });
    }
}

// A quote that begins no character literal is a lifetime's or a label's,
// alone: what follows it is code.
TEST(ReferenceRust, LifetimesAndLabels)
{
    // A quote followed by two name bytes and a quote is no literal. So in "'ab')'" the first quote
    // stands alone and "')'" is a literal hiding its ')'. In "'(x'" the byte after '(' is no
    // quote, so the '(' at 2 is code and stays open.
    expect_reports({
        {"in generics", "fn f<'a>(x: &'a str) -> &'a str { x }\n", ""},
        {"static", "let s: &'static [u8] = b\"\";\n", ""},
        {"a label", "'outer: loop { break 'outer; }\n", ""},
        {"a bracket after a lifetime", "&'a)\n", "F:1:4: error: ')' with nothing open\n"},
        {"then a character literal", "<'a, ')'>\n", ""},
        {"two letters then a quote", "'ab')'\n", ""},
        {"a bracket then a letter then a quote", "'(x'\n", "F:1:2: error: '(' is never closed\n"},
        {"a character literal after a lifetime's name", "'a')'\n", "F:1:4: error: ')' with nothing open\n"},
        {"a lead byte then a letter", "'\xC3\xA9x(\n", "F:1:5: error: '(' is never closed\n"},
        {"a quote then a string", "'\"(\"\n", ""},
        {"a quote then a comment", "'// (\n", ""},
    });
}

// The report places brackets by byte, lines ended by '\n' alone.
TEST(ReferenceRust, PlacesCountBytes)
{
    // Columns count bytes, and only '\n' starts a line. In "(\r)\r)" the lone CRs keep one line:
    // '(' 1, CR 2, ')' 3, CR 4, and the second ')' at 5 finds nothing open.
    expect_reports({
        {"after a UTF-8 BOM", "\xEF\xBB\xBF)\n", "F:1:4: error: ')' with nothing open\n"},
        {"after a two-byte character", "let s = \"\xC3\xA9\"; ]\n", "F:1:15: error: ']' with nothing open\n"},
        {"in a tab-indented block", "fn f() {\n\tg(]\n}\n",
         "F:2:4: error: ']' does not close '('\nF:2:3: note: '(' opened here\n"},
        {"after CR LF lines", "(\r\n)\r\n)\r\n", "F:3:1: error: ')' with nothing open\n"},
        {"after a lone CR", "(\r)\r)\n", "F:1:5: error: ')' with nothing open\n"},
        {"after a string over lines", "\"a\nbc\" )\n", "F:2:5: error: ')' with nothing open\n"},
        {"after a comment over lines", "/*\n*/ )\n", "F:2:4: error: ')' with nothing open\n"},
    });
}
