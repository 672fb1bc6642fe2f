// The linter's guess of where a fault's fix belongs, from the indentation:
// small files with one bracket deleted or inserted, read over every way of
// searching plain bytes and with buffers whose ends fall inside the
// indentation, so that a line is measured the same however its bytes come.
#include "lexers/c.hpp"
#include "lexers/python.hpp"
#include "lexers/text.hpp"
#include "lint/check.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class lang {
    text,
    c,
    json,
    python,
};

// The linter's first fault in text, read as a file of the language.
fault_report lint_as(lang l, std::string_view text, std::size_t buffer_size, vector_isa isa)
{
    switch (l) {
    case lang::c:
        return lint_scan_bytes("c", "file.cpp", text, buffer_size, isa).fault;
    case lang::json:
        return lint_scan_bytes("c", "file.json", text, buffer_size, isa).fault;
    case lang::python:
        return lint_scan_bytes("python", "", text, buffer_size, isa).fault;
    case lang::text:
        break;
    }
    return lint_scan_bytes("text", "", text, buffer_size, isa).fault;
}

struct expected {
    hint_kind kind;
    char bracket;
    std::uint64_t line;
    std::uint64_t column;
};

struct row {
    const char *what;
    lang language;
    std::string text;
    expected hint;
};

std::vector<row> hint_rows()
{
    return {
        // A closing bracket deleted from its own line: the line that came back
        // to the opener's indentation without it.
        {"JSON, ']' deleted before a comma",
         lang::json,
         "{\n"
         "  \"name\": \"demo\",\n"
         "  \"tags\": [\n"
         "    \"a\",\n"
         "    \"b\"\n"
         "  ,\n"
         "  \"deps\": {\n"
         "    \"x\": \"1.0\"\n"
         "  }\n"
         "}\n",
         {hint_kind::missing_before, ']', 6, 3}},
        {"C, '}' of a block deleted, the line left blank",
         lang::c,
         "int f(int x)\n"
         "{\n"
         "    if (x) {\n"
         "        g();\n"
         "\n"
         "    h(x);\n"
         "    return x;\n"
         "}\n",
         {hint_kind::missing_before, '}', 6, 5}},
        // Round brackets close at the end of a line: there the fix goes.
        {"Python, ')' deleted at the end of a continued call",
         lang::python,
         "def f(a,\n"
         "      b:\n"
         "    return a\n"
         "\n"
         "x = 1\n",
         {hint_kind::missing_after, ')', 2, 9}},
        {"Python, ')' deleted where the file closes calls on their own line",
         lang::python,
         "x = f(\n"
         "    1,\n"
         ")\n"
         "y = g(\n"
         "    2,\n"
         "\n"
         "z = 3\n",
         {hint_kind::missing_before, ')', 7, 1}},
        // An opening bracket deleted: the block of deeper lines that a closing
        // bracket ends had it on the line before.
        {"JSON, '{' deleted at the end of a line",
         lang::json,
         "[\n"
         "  {\n"
         "    \"a\": 1\n"
         "  },\n"
         "  \"b\": \n"
         "    \"c\": 2\n"
         "  }\n"
         "]\n",
         {hint_kind::missing_after, '{', 5, 7}},
        // A closing bracket inserted: it closed a body in the middle of a line,
        // where the file closes bodies at line starts.
        {"JSON, '}' inserted after an array",
         lang::json,
         "[\n"
         "  {\n"
         "    \"a\": 1\n"
         "  },\n"
         "  {\n"
         "    \"flags\": []}\n"
         "  },\n"
         "  {\n"
         "    \"b\": 2\n"
         "  }\n"
         "]\n",
         {hint_kind::extra, '}', 6, 16}},
        // An opening bracket inserted where no body follows.
        {"C, '{' inserted in a statement",
         lang::c,
         "void f()\n"
         "{\n"
         "    int a = {1;\n"
         "    g(a);\n"
         "}\n"
         "\n"
         "void h()\n"
         "{\n"
         "}\n",
         {hint_kind::extra, '{', 3, 13}},
        // No guess where the report names the line already, or where the
        // indentation says nothing.
        {"the opener's line is the one to fix", lang::python, "x = f(a, b\ny = 2\n", {hint_kind::none, 0, 0, 0}},
        {"a one-line file", lang::json, "{\"a\": [1, 2}\n", {hint_kind::none, 0, 0, 0}},
        {"a text with no indentation", lang::text, "(a\nb\nc\n", {hint_kind::none, 0, 0, 0}},
        // A directive's line says nothing of the code's indentation.
        {"C, '}' deleted, a directive at column 1 inside the body",
         lang::c,
         "void f()\n"
         "{\n"
         "    if (x) {\n"
         "#ifdef Y\n"
         "        g();\n"
         "#endif\n"
         "\n"
         "    h();\n"
         "}\n",
         {hint_kind::missing_before, '}', 8, 5}},
        // Branches that each open a '{' at the same depth: #endif puts the
        // first branch's back, and the record made for the second's, deeper
        // indented, says nothing of it.
        {"C, a '{' put back by #endif over another branch's",
         lang::c,
         "void f(void)\n"
         "{\n"
         "#ifdef A\n"
         "    while (x) {\n"
         "#else\n"
         "            while (y) {\n"
         "#endif\n"
         "        a();\n"
         "        b();\n"
         "    c();\n"
         "}\n"
         "int g(void)\n"
         "{\n"
         "    return 0;\n"
         "}\n",
         {hint_kind::missing_before, '}', 12, 1}},
        // Tabs fill to the next multiple of 8 columns, as the spaces beside them.
        {"C, tabs and spaces",
         lang::c,
         "void f()\n"
         "{\n"
         "\tif (x) {\n"
         "\t\tg();\n"
         "\n"
         "        h();\n"
         "}\n",
         {hint_kind::missing_before, '}', 6, 9}},
    };
}

TEST(Hint, GuessesWhereTheFixBelongsFromTheIndentation)
{
    for (const row &r : hint_rows()) {
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                const fault_report fault = lint_as(r.language, r.text, buffer_size, isa);
                ASSERT_NE(fault.kind, fault_kind::none);
                EXPECT_EQ(fault.hint.kind, r.hint.kind);
                if (r.hint.kind != hint_kind::none) {
                    EXPECT_EQ(fault.hint.bracket, static_cast<unsigned char>(r.hint.bracket));
                    EXPECT_EQ(fault.hint.at.line, r.hint.line);
                    EXPECT_EQ(fault.hint.at.column, r.hint.column);
                }
            }
        }
    }
}

// The linter's first fault in text, read as Lexer reads it, as if the file
// began that many lines further on and its first line that many bytes
// further right: the scan's own loop, over places that begin counting there.
template <is_lexer Lexer>
fault_report fault_moved(std::string_view text, Lexer lexer, std::uint64_t lines, std::uint64_t columns)
{
    std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (in == nullptr) {
        ADD_FAILURE() << "fmemopen";
        return {};
    }
    kind_array open;
    conditional_nestings nestings;
    cursor<file_buffer, hinted_places, vec_swar, typename Lexer::specials, Lexer::traits.recent_bytes,
           Lexer::traits.looks_back>
        reader(in);
    hinted_places &places = reader.places();
    places.kinds = &open;
    if constexpr (Lexer::traits.has_directives) {
        places.guess.set_directive_byte('#');
    }
    if constexpr (Lexer::traits.colon_opens_block) {
        places.guess.set_colon_opens_block();
    }
    places.newlines = lines;
    places.next_line = lines + 1;
    places.taken = columns;
    bool fault = false;
    for (lexed value = lexer.next_bracket(reader); !value.is_end() && !fault; value = lexer.next_bracket(reader)) {
        const checker_detail::value_step step =
            checker_detail::take_value<lint_rules>(value, open, places, lexer, &nestings);
        EXPECT_NE(step, checker_detail::value_step::out_of_memory);
        fault = step != checker_detail::value_step::go_on;
    }
    if (!fault && !open.empty()) {
        places.fault(fault_kind::left_open, 0, opening_bracket(open.top()));
    }
    const fault_report report = places.report();
    places.release();
    std::fclose(in);
    return report;
}

fault_report fault_moved(lang l, std::string_view text, std::uint64_t lines, std::uint64_t columns)
{
    switch (l) {
    case lang::c:
        return fault_moved(text, c_lexer(c_dialect::cpp), lines, columns);
    case lang::json:
        return fault_moved(text, c_lexer(c_dialect::json), lines, columns);
    case lang::python:
        return fault_moved(text, python_lexer(), lines, columns);
    case lang::text:
        break;
    }
    return fault_moved(text, text_lexer(), lines, columns);
}

// The guess keeps lines and columns in 32 bits, and those that do not fit
// apart: past 2^31, which only a file of more than 2 GiB reaches, it must
// guess the same. A first line that begins with a bracket is not moved
// right, as no line can begin so far from its start.
TEST(Hint, GuessesTheSameWhereLinesAndColumnsAreNumberedPast2GiB)
{
    constexpr std::uint64_t lines = (std::uint64_t{1} << 33) + 3;
    constexpr std::uint64_t columns = (std::uint64_t{1} << 32) + 5;
    for (const row &r : hint_rows()) {
        if (r.language == lang::text) {
            continue; // no guess
        }
        SCOPED_TRACE(r.what);
        const fault_report unmoved = fault_moved(r.language, r.text, 0, 0);
        const fault_report linted = lint_as(r.language, r.text, 0, best_vector_isa());
        ASSERT_EQ(describe(unmoved).text, std::string(describe(linted).text)) << "not the linter's own scan";
        ASSERT_EQ(unmoved.hint.kind, linted.hint.kind);
        const std::size_t first_byte = r.text.find_first_not_of(" \t");
        const bool moves_right = first_byte != std::string::npos &&
                                 bracket_kind(static_cast<unsigned char>(r.text[first_byte])) == KIND_OTHER;
        const fault_report moved = fault_moved(r.language, r.text, lines, moves_right ? columns : 0);
        const auto expect_moved = [&](place got, place was) {
            EXPECT_EQ(got.line, was.line + lines);
            EXPECT_EQ(got.column, was.column + (moves_right && was.line == 1 ? columns : 0));
        };
        EXPECT_EQ(moved.kind, unmoved.kind);
        EXPECT_EQ(moved.bracket, unmoved.bracket);
        expect_moved(moved.at, unmoved.at);
        if (unmoved.kind == fault_kind::wrong_family) {
            expect_moved(moved.opened_at, unmoved.opened_at);
        }
        EXPECT_EQ(moved.hint.kind, unmoved.hint.kind);
        EXPECT_EQ(moved.hint.bracket, unmoved.hint.bracket);
        if (unmoved.hint.kind != hint_kind::none) {
            expect_moved(moved.hint.at, unmoved.hint.at);
        }
    }
}

} // namespace
