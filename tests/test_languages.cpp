// The linter's languages in-process: how a file's language is picked, and
// which brackets each language's lexer lets count, at every block edge and
// buffer refill, each way of searching plain bytes.
#include "lexers/python.hpp"
#include "lint/check.hpp"
#include "lint/languages.hpp"
#include "lint/named.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Languages, AFileIsPickedByItsNameThenItsFirstLines)
{
    struct row {
        const char *path;
        const char *head;
        const char *forced;
        const char *want;
    };
    const row rows[] = {
        {"a.py", "", nullptr, "python"},
        {"dir.py/a.pyi", "", nullptr, "python"},
        {"a.pyw", "#!/bin/sh\n", nullptr, "python"},
        {"a.py", "", "text", "text"},
        {"notes", "(\n", "python", "python"},
        {"script", "#!/usr/bin/python3\n", nullptr, "python"},
        {"script", "#!/usr/bin/python3.11 -u\n", nullptr, "python"},
        {"script", "#! /usr/bin/env python\n", nullptr, "python"},
        {"script", "#!/usr/bin/env -S python3 -u\n", nullptr, "python"},
        {"script", "#!/usr/bin/pythonista\n", nullptr, "text"},
        {"script", "#!/bin/sh\n# -*- python -*-\n", nullptr, "python"},
        {"script", "# -*- mode: Python; coding: utf-8 -*-\n", nullptr, "python"},
        {"script", "# -*- coding: utf-8 -*-\n", nullptr, "text"},
        {"script", "x\n\n\n\n# vim: set ft=python:\n", nullptr, "python"},
        {"script", "x\n\n\n\n\n# vim: set ft=python:\n", nullptr, "text"},
        {"script", "# vim: filetype=python\n", nullptr, "python"},
        {"script", "python\n", nullptr, "text"},
        {"-", "#!/usr/bin/env python3\n", nullptr, "python"},
        {"Makefile", "", nullptr, "text"},
        {"a.c", "", nullptr, "c"},
        {"a.h", "#!/usr/bin/python3\n", nullptr, "c"},
        {"Main.java", "", nullptr, "c"},
        {"package.json", "", nullptr, "c"},
        {"/usr/include/c++/12/vector", "", nullptr, "c"},
        {"/usr/include/c++/12/notes.txt", "", nullptr, "text"},
        {"vector", "// -*- C++ -*-\n", nullptr, "c"},
        {"a.c", "", "python", "python"},
        {".c", "", nullptr, "text"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.path << " beginning \"" << r.head << '"');
        const language *forced = r.forced == nullptr ? nullptr : entry_named(languages, r.forced);
        EXPECT_STREQ(language_of_file(r.path, forced, r.head).name, r.want);
    }
}

// The linter's report of a text checked as Lexer, "" for none, in the form
// of parencheck-where's place line.
template <typename Lexer> std::string lint_report(std::string_view text, std::size_t buffer_size, vector_isa isa)
{
    static kind_array open;
    const program_under_test as_lexer{lint_rules, [](std::FILE *in, vector_isa chosen) {
                                          return lint_scan<Lexer>(in, open, chosen);
                                      }};
    return scan_bytes(as_lexer, text, buffer_size, isa).place;
}

TEST(Languages, PythonCountsNoBracketInCommentsOrStrings)
{
    struct row {
        const char *what;
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    const row rows[] = {
        {"code", "f(a[1], {2: 3})\n", ""},
        {"a comment", "f(1)  # (\n", ""},
        {"a comment ends at its line", "# (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"strings of both quotes", "x = '(' + \"[\"\n", ""},
        {"a quote of the other kind inside", "x = \"'(\" + ')'\n", ""},
        {"an escaped quote", "x = '\\'('\n", ""},
        {"a raw string escapes its quote too", "x = r'\\'('\n", ""},
        {"an escaped backslash ends nothing", "x = '\\\\' + (\n", "<stdin>:1:12: '(' is never closed\n"},
        {"an empty string", "x = '' + (\n", "<stdin>:1:10: '(' is never closed\n"},
        {"an empty string, then a quote", "x = ''')'''\n", ""},
        {"triple quotes over lines", "x = \"\"\"\n(\n\"\"\"\n", ""},
        {"quotes inside triple quotes", "x = '''a'(b'')c'''\n", ""},
        {"a triple-quoted string ends at its first three quotes", "x = \"\"\"a\"\"\"\")\"\n", ""},
        {"after a triple-quoted string", "x = '''('''\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"an f-string is one string", "x = f\"{a[1]}(\"\n", ""},
        {"prefixes change nothing", "x = Rb'(' + BR\"[\" + u'{'\n", ""},
        {"a # in a string", "x = '#' + (\n", "<stdin>:1:11: '(' is never closed\n"},
        {"a quote in a comment", "# it's\nx = (\n", "<stdin>:2:5: '(' is never closed\n"},
        {"an unclosed string ends at its line", "x = '(\ny = )\n", "<stdin>:2:5: ')' with nothing open\n"},
        {"a continuation line", "x = (1 + \\\n 2)\n", ""},
        {"the first byte opens a string", "'(' + ')'", ""},
        {"the first byte opens a comment", "#(\n", ""},
        {"wrong family", "f(a]\n", "<stdin>:1:4: ']' does not close '(' opened at 1:2\n"},
        {"a string to the end of the file", "x = '''(", ""},
    };
    const std::size_t buffer_sizes[] = {0, 1, 2, 3, 7, 64, 65};
    for (const row &r : rows) {
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : buffer_sizes) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                EXPECT_EQ(lint_report<python_lexer>(r.text, buffer_size, isa), r.place);
            }
        }
        // The same text far from the start of a block.
        const std::string padded = std::string(61, ' ') + r.text;
        if (r.place.empty()) {
            EXPECT_EQ(lint_report<python_lexer>(padded, 0, best_vector_isa()), "") << r.what << ", shifted";
        }
    }
}

} // namespace
