// The linter's languages in-process: how a file's language is picked, and
// which brackets each language's lexer lets count, at every block edge and
// buffer refill, each way of searching plain bytes.
#include "lexers/js.hpp"
#include "lexers/python.hpp"
#include "lint/check.hpp"
#include "lint/kind.hpp"
#include "lint/languages.hpp"
#include "lint/named.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each row gives a path, the file's first bytes and an optional forced language, and the test
// checks the name of the language that language_of_file returns. The rows fix the order of
// precedence. A forced language wins over everything: "a.c" forced to python gives python. Next
// comes the path's name: "a.h" with a python "#!" line stays c. Only when the name picks nothing
// do the first lines decide, through a "#!" interpreter or an editor's mode line.
TEST(Languages, AFileIsPickedByItsNameThenItsFirstLines)
{
    // The rows are aggregate-initialised in field order: path, head, forced, then want.
    struct row {
        // Directory parts are included, and only the last part is matched. "dir.py/a.pyi" is
        // python, but "Cargo.lock/x" is text. The "-" row has no name to go by, so its python "#!"
        // line decides.
        const char *path;
        // The file's leading text. A vim mode line still counts on the fifth line ("x" and three
        // blank lines before it give python). One more blank line, which puts it on the sixth,
        // gives text.
        const char *head;
        // A language name looked up with entry_named, or nullptr for none. When it is set, the
        // rows expect that language whatever the path or head says.
        const char *forced;
        // The expected language's name. "text" is what the rows expect when nothing in the path or
        // head matches.
        const char *want;
    };
    // Names match whole and with case. "Makefile" and "makefile" are make, but "MAKEFILE",
    // "cmakelists.txt" and "MyCMakeLists.txt" are text, and a trailing ".orig" turns a known name
    // into text. A ".in" suffix is looked past for some names: "config.h.in" is c while "a.pc.in"
    // and "a.in" are text. Interpreter names must also match whole: "python3.11" counts but
    // "pythonista" does not, and "node18" counts but "nodemon" does not.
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
        {"script", "#!/usr/bin/awk -f\n# -*- python -*-\n", nullptr, "python"},
        {"script", "#!/usr/bin/make -f\n# -*- python -*-\n", nullptr, "make"},
        {"script", "#!/bin/sh\n# -*- python -*-\n", nullptr, "shell"},
        {"script", "# -*- mode: Python; coding: utf-8 -*-\n", nullptr, "python"},
        {"script", "# -*- coding: utf-8 -*-\n", nullptr, "text"},
        {"script", "x\n\n\n\n# vim: set ft=python:\n", nullptr, "python"},
        {"script", "x\n\n\n\n\n# vim: set ft=python:\n", nullptr, "text"},
        {"script", "# vim: filetype=python\n", nullptr, "python"},
        {"script", "python\n", nullptr, "text"},
        {"-", "#!/usr/bin/env python3\n", nullptr, "python"},
        {"Makefile.txt", "", nullptr, "text"},
        {"a.c", "", nullptr, "c"},
        {"a.h", "#!/usr/bin/python3\n", nullptr, "c"},
        {"Main.java", "", nullptr, "c"},
        {"package.json", "", nullptr, "c"},
        {"/usr/include/c++/12/vector", "", nullptr, "c"},
        {"/usr/include/c++/12/notes.txt", "", nullptr, "text"},
        {"CMakeLists.txt", "", nullptr, "cmake"},
        {"src/lib/CMakeLists.txt", "#!/bin/sh\n", nullptr, "cmake"},
        {"cmake/FindFoo.cmake", "", nullptr, "cmake"},
        {"toolchain.cmake", "", nullptr, "cmake"},
        {"build.txt", "# -*- mode: cmake -*-\n", nullptr, "cmake"},
        {"parse.y", "", nullptr, "yacc"},
        {"src/parser.yy", "", nullptr, "yacc"},
        {"gram.ypp", "#!/bin/sh\n", nullptr, "yacc"},
        {"grammar", "/* -*- mode: bison -*- */\n", nullptr, "yacc"},
        {"scan.l", "", nullptr, "lex"},
        {"scanner.ll", "", nullptr, "lex"},
        {"lexer.lpp", "", nullptr, "lex"},
        {"tokens", "/* vim: set ft=lex: */\n", nullptr, "lex"},
        {"MyCMakeLists.txt", "", nullptr, "text"},
        {"cmakelists.txt", "", nullptr, "text"},
        {"CMakeLists.txt.orig", "", nullptr, "text"},
        {"CMakeLists.txt/a.py", "", nullptr, "python"},
        {"configure.ac", "", nullptr, "m4"},
        {"pkg/configure.in", "#!/bin/sh\n", nullptr, "m4"},
        {"aclocal.m4", "", nullptr, "m4"},
        {"m4/ax_pthread.m4", "", nullptr, "m4"},
        {"acinclude.txt", "dnl -*- mode: autoconf -*-\n", nullptr, "m4"},
        {"configure", "#! /bin/sh\n", nullptr, "shell"},
        {"configure.ac.in", "", nullptr, "m4"},
        {"Myconfigure.ac", "", nullptr, "text"},
        {"vector", "// -*- C++ -*-\n", nullptr, "c"},
        {"nsThing", "/* -*- Mode: C++; tab-width: 8 -*- */\n", nullptr, "c"},
        {"a.c", "", "python", "python"},
        {".c", "", nullptr, "text"},
        {"a.js", "", nullptr, "js"},
        {"lib/a.mjs", "", nullptr, "js"},
        {"a.cjs", "", nullptr, "js"},
        {"a.jsx", "", nullptr, "js"},
        {"a.ts", "", nullptr, "js"},
        {"a.d.mts", "", nullptr, "js"},
        {"a.cts", "", nullptr, "js"},
        {"a.tsx", "", nullptr, "js"},
        {"a.js.orig", "", nullptr, "text"},
        {"script", "#!/usr/bin/env node\n", nullptr, "js"},
        {"script", "#!/usr/bin/nodejs --harmony\n", nullptr, "js"},
        {"script", "#!/usr/bin/node18\n", nullptr, "js"},
        {"script", "#!/usr/bin/nodemon\n", nullptr, "text"},
        {"script", "// -*- mode: js -*-\n", nullptr, "js"},
        {"script", "// vim: set ft=javascript:\n", nullptr, "js"},
        {"script", "// vim: set filetype=typescript:\n", nullptr, "js"},
        {"a.py", "", "js", "js"},
        {"lib.rs", "", nullptr, "rust"},
        {"script", "// -*- mode: rust -*-\n", nullptr, "rust"},
        {"script", "#-*-python-*-\n", nullptr, "python"},
        {"init.el", "", nullptr, "lisp"},
        {"a.lisp", "", nullptr, "lisp"},
        {"a.cl", "", nullptr, "lisp"},
        {"a.asd", "", nullptr, "lisp"},
        {"a.scm", "", nullptr, "lisp"},
        {"a.sld", "", nullptr, "lisp"},
        {"a.rkt", "", nullptr, "lisp"},
        {"a.cljs", "", nullptr, "lisp"},
        {"deps.edn", "", nullptr, "lisp"},
        {"script", "#!/usr/bin/guile \\\n-s\n!#\n", nullptr, "lisp"},
        {"script", ";; -*- emacs-lisp -*-\n", nullptr, "lisp"},
        {"script", "; vim: set ft=scheme:\n", nullptr, "lisp"},
        {"a.sh", "", nullptr, "shell"},
        {"a.bash", "", nullptr, "shell"},
        {"script", "#!/bin/sh\n", nullptr, "shell"},
        {"script", "#!/bin/bash -e\n", nullptr, "shell"},
        {"script", "#!/usr/bin/env bash\n", nullptr, "shell"},
        {"script", "#! /bin/dash\n", nullptr, "shell"},
        {"script", "#!/bin/ksh93\n", nullptr, "shell"},
        {"script", "#!/usr/bin/shellcheck\n", nullptr, "text"},
        {"script", "# -*- mode: shell-script -*-\n", nullptr, "shell"},
        {"script", "# vim: set ft=sh:\n", nullptr, "shell"},
        {"paper.tex", "", nullptr, "tex"},
        {"a.sty", "", nullptr, "tex"},
        {"config.yml", "", nullptr, "yaml"},
        {".github/workflows/ci.yaml", "", nullptr, "yaml"},
        {".pre-commit-hooks.yaml", "", nullptr, "yaml"},
        {"a.yml.orig", "", nullptr, "text"},
        {"Makefile", "", nullptr, "make"},
        {"src/GNUmakefile", "#!/bin/sh\n", nullptr, "make"},
        {"makefile", "", nullptr, "make"},
        {"rules.mk", "", nullptr, "make"},
        {"nmake.mak", "", nullptr, "make"},
        {"lib/Makefile.am", "", nullptr, "make"},
        {"Makefile.in", "", nullptr, "make"},
        {"debian/rules", "#!/usr/bin/make -f\n", nullptr, "make"},
        {"build", "# -*- mode: makefile-gmake -*-\n", nullptr, "make"},
        {"Makefile.orig", "", nullptr, "text"},
        {"MAKEFILE", "", nullptr, "text"},
        {"script", "# vim: set ft=yaml:\n", nullptr, "yaml"},
        {"a.cls", "", nullptr, "tex"},
        {"latex.ltx", "", nullptr, "tex"},
        {"notes", "% -*- mode: latex -*-\n", nullptr, "tex"},
        {"a.sh", "", "tex", "tex"},
        {"Cargo.toml", "", nullptr, "toml"},
        {"pyproject.toml", "#!/usr/bin/python3\n", nullptr, "toml"},
        {"Cargo.lock", "", nullptr, "toml"},
        {"rust/app/Cargo.lock", "", nullptr, "toml"},
        {"poetry.lock", "", nullptr, "toml"},
        {"MyCargo.lock", "", nullptr, "text"},
        {"Cargo.lock.orig", "", nullptr, "text"},
        {"cargo.lock", "", nullptr, "text"},
        {"Cargo.lock/x", "", nullptr, "text"},
        {"yarn.lock", "", nullptr, "text"},
        {"config", "# -*- mode: conf-toml -*-\n", nullptr, "toml"},
        {"config", "# vim: set ft=toml:\n", nullptr, "toml"},
        {"config.h.in", "", nullptr, "c"},
        {"tools/setup.py.in", "#!@PYTHON@\n", nullptr, "python"},
        {"lib/curl_config.h.cmake", "", nullptr, "c"},
        {"FindFoo.cmake", "", nullptr, "cmake"},
        {"FooConfig.cmake.in", "", nullptr, "cmake"},
        {"CMakeLists.txt.in", "", nullptr, "cmake"},
        {"a.pc.in", "", nullptr, "text"},
        {"Makefile.inc", "", nullptr, "text"},
        {"a.in", "", nullptr, "text"},
        {".in", "", nullptr, "text"},
        {"build-aux/announce-gen", "#!/bin/sh\n#! -*-perl-*-\n", nullptr, "text"},
        {"tool/mkc.tcl", "#!/bin/sh\n# \\\nexec tclsh \"$0\" ${1+\"$@\"}\n", nullptr, "text"},
        {"git-gui", "#!/bin/sh\n# Tcl ignores the next line -*- tcl -*- \\\n exec wish \"$0\" -- \"$@\"\n", nullptr,
         "text"},
        {"run", "#!/bin/sh\n# -*- sh -*-\nexec perlish x\n", nullptr, "shell"},
        {"Dockerfile", "", nullptr, "dockerfile"},
        {"docker/Dockerfile.dev", "", nullptr, "dockerfile"},
        {"Dockerfile.py", "", nullptr, "python"},
        {"man/Dockerfile.5.md", "", nullptr, "markdown"},
        {"web.dockerfile", "", nullptr, "dockerfile"},
        {"Containerfile", "", nullptr, "dockerfile"},
        {"MyDockerfile", "", nullptr, "text"},
        {"Dockerfiles/a.c", "", nullptr, "c"},
        {"dockerfile", "", nullptr, "text"},
        {"build", "# vim: set ft=dockerfile:\n", nullptr, "dockerfile"},
    };
    // Every row is checked even after a failure, because EXPECT_STREQ does not stop the loop.
    for (const row &r : rows) {
        // Adds the row's path and head to any failure in this pass, so a failing row can be found
        // among the many.
        SCOPED_TRACE(testing::Message() << r.path << " beginning \"" << r.head << '"');
        // A null forced field stays nullptr, which means no override. Otherwise the name is
        // resolved through entry_named against the languages table.
        const language *forced = r.forced == nullptr ? nullptr : entry_named(languages, r.forced);
        // EXPECT_STREQ compares the characters of the returned name with want, not the pointers.
        EXPECT_STREQ(language_of_file(r.path, forced, r.head).name, r.want);
    }
}

// What a file is before a language reads it: binary data and patches are
// not read, by their bytes or their names; a Racket file read by another
// reader is not either; a file nothing names is of a kind unknown.
TEST(Languages, AFileIsOfAKindBeforeALanguage)
{
    // Here head is a std::string, so rows can hold NUL bytes that a C string would cut short.
    struct row {
        const char *path;
        std::string head;
        // What shown() is expected to give. "none" covers files that are not read at all: binary
        // data, patches, prose such as README or ChangeLog, and man pages. "unknown" covers a file
        // that nothing names. Anything else is a language's name.
        const char *shown;
    };
    // A NUL only after 8000 other bytes. With this head "a.c" still gives c, whereas "int x;"
    // followed by a NUL gives none.
    const std::string late_nul = std::string(8000, 'x') + std::string(1, '\0');
    // Patches are found by suffix (.patch, .diff, .debdiff, .rej) or by head ("diff --git",
    // "Index:", a mail "From" line, a ---/+++/@@ hunk). "--- a list" and "From me to you" are not
    // enough, and a name that picks a language beats a diff head. A sh script that execs racket or
    // guile is lisp, unless the exec sits on the sixth line. A "#lang" using at-exp, scribble or
    // 2d gives none, even after comments, but not after code or inside a closed block comment.
    const row rows[] = {
        {"a.c", std::string("int x;\0", 7), "none"},
        {"a.c", late_nul, "c"},
        {"notes", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "none"},
        {"fix.patch", "int f() {\n", "none"},
        {"fix.diff", "", "none"},
        {"x.debdiff", "", "none"},
        {"a.c.rej", "", "none"},
        {"0001-fix", "diff --git a/x b/x\n", "none"},
        {"changes", "Index: src/a.c\n====\n", "none"},
        {"mail", "From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001\n", "none"},
        {"hunk", "--- a/x\n+++ b/x\n@@ -1 +1 @@\n", "none"},
        {"list", "--- a list\n- item (\n", "unknown"},
        {"From me", "From me to you\n", "unknown"},
        {"a.py", "diff --git a/x b/x\n", "python"},
        {"tool", "#!/bin/sh\n", "shell"},
        {"tool", "#!/bin/sh\nexec racket \"$0\" \"$@\"\n", "lisp"},
        {"tool", "#!/bin/sh\n#|\nif x; then\n  exec racket -um \"$0\" \"$@\"\n", "lisp"},
        {"tool", "#!/bin/sh\nstring=? ; exec \"${PLTHOME}/bin/racket\" -gqr $0 \"$@\"\n", "lisp"},
        {"tool", "#!/bin/sh\nexec guile -s \"$0\" \"$@\"\n!#\n", "lisp"},
        {"tool", "#!/bin/sh\nexec ${GUILE-guile} -s $0 \"$@\"\n!#\n", "lisp"},
        {"tool", "#!/bin/sh\nexec \"${RACKET:-/usr/bin/racket}\" \"$0\"\n", "lisp"},
        {"tool", "#!/bin/sh\nexec ${PYTHON} \"$0\"\n", "shell"},
        {"tool", "#!/bin/sh\nexec >/dev/null 2>&1\n", "shell"},
        {"tool", "#!/bin/sh\nexec bash \"$0\"\n", "shell"},
        {"tool", "#!/bin/sh\nexecute racket\n", "shell"},
        {"tool", "#!/bin/sh\n# -*- python -*-\n", "shell"},
        {"tool", "#!/bin/sh\n\n\n\n\nexec racket \"$0\"\n", "shell"},
        {"a.rkt", "#lang racket\n(f)\n", "lisp"},
        {"README.md", "# Title\n", "markdown"},
        {"README", "see (1\n", "none"},
        {"doc/NEWS", "", "none"},
        {"ChangeLog", "", "none"},
        {"COPYING.LIB", "", "none"},
        {"License.txt", "", "none"},
        {"notes.txt", "a) b\n", "none"},
        {"notes.txt", "#!/bin/sh\n", "shell"},
        {"CMakeLists.txt", "project(p)\n", "cmake"},
        {"src/CMakeLists.txt", "", "cmake"},
        {"README.cmake", "", "cmake"},
        {"Makefile", "all:\n", "make"},
        {"debian/rules", "#!/usr/bin/make -f\n", "make"},
        {"man/ls.1", ".TH LS 1\n", "none"},
        {"Foo.3pm", "", "none"},
        {"page.man", "", "none"},
        {"zlib-1.2.13", "", "unknown"},
        {"install", "#!/bin/sh\n", "shell"},
        {"INSTALL", "Type make (or\n", "none"},
        {"READMEs", "", "unknown"},
        {"doc/guide.markdown", "", "markdown"},
        {"a.rkt", "#lang at-exp racket\n@f{[0, 1)}\n", "none"},
        {"a.rkt", "#lang scribble/manual\n", "none"},
        {"a.rkt", "#lang 2d racket\n", "none"},
        {"a.rkt", "#lang scribblex\n", "lisp"},
        {"a.rkt", ";; Utilities.\n\n#lang at-exp racket/base\n", "none"},
        {"a.rkt", "#reader scribble/reader\n#lang racket/base\n", "none"},
        {"a.rkt", "(module m racket)\n#lang at-exp racket\n", "lisp"},
        {"a.rkt", "#|\nA licence.\n|#\n#lang scribble/text\n@f{(}\n", "none"},
        {"a.rkt", "#| a #| nested |# one |# ; and a line\n  #lang 2d racket\n", "none"},
        {"a.rkt", "#| never closed\n#lang scribble/text\n", "lisp"},
        {"f.rktc", "#!/bin/sh\n#| -*- C -*-\nexec racket \"$0\"\n|#\n\n#lang scribble/text\n@f{(}\n", "none"},
        {"a.rkt", "#|\n#lang scribble/text\n|#\n#lang racket\n", "lisp"},
        {"a.c", "#lang at-exp racket\n", "c"},
    };
    // Each row is checked independently of the others.
    for (const row &r : rows) {
        // substr(0, 40) keeps the trace short; for the 8001-byte late_nul head it takes only the
        // first 40 bytes.
        SCOPED_TRACE(std::string(r.path) + ": " + r.head.substr(0, 40));
        // Only the shown() text of the returned kind is compared, as a C string.
        EXPECT_STREQ(kind_of_file(r.path, r.head).shown(), r.shown);
    }
}

// Each row runs under every vector ISA and every buffer size. A row with no fault runs once more
// with 61 spaces in front.
TEST(Languages, PythonCountsNoBracketInCommentsOrStrings)
{
    // Rows pair a description, a Python text and the expected report.
    struct row {
        const char *what;
        // A std::string, so rows can be built by concatenation and padded below.
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    // An empty place means no fault is expected. Columns are 1-based byte offsets; for "x = '\\' +
    // (" the bytes run x=1, space=2, '='=3, space=4, quotes at 5 and 8, '+'=10, '('=12, so the
    // open '(' is reported at 1:12. Only the first fault is expected, as in ") '''" and "wrong
    // family".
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
        {"a string to the end of the file", "x = '''(", "<stdin>:1:5: ''''' is never closed\n"},
    };
    // For each row, every ISA is tried under every buffer size.
    for (const row &r : rows) {
        // Covers every vector ISA that available_vector_isas reports, so the report must not
        // depend on which way of searching the bytes is picked.
        for (const vector_isa isa : available_vector_isas()) {
            // Each size from lexer_buffer_sizes. Small sizes put refills in the middle of strings,
            // comments and triple quotes.
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                // The trace names the row, the ISA and the buffer size, since the same text fails
                // differently under each.
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                // lint_report returns the linter's report for the text; it must match place
                // exactly, newline included.
                EXPECT_EQ(lint_report("python", r.text, buffer_size, isa), r.place);
            }
        }
        // The same text far from the start of a block.
        const std::string padded = std::string(61, ' ') + r.text;
        // Only fault-free rows run shifted. A fault's column would move 61 to the right and no
        // longer match place.
        if (r.place.empty()) {
            // Passes 0 as the buffer size with best_vector_isa; the padded text must still give no
            // report.
            EXPECT_EQ(lint_report("python", padded, 0, best_vector_isa()), "") << r.what << ", shifted";
        }
    }
}

// Same pattern as the Python test, but the JavaScript rows add regular expressions, templates, and
// the choice between regex and division.
TEST(Languages, JavaScriptCountsNoBracketInCommentsStringsRegularExpressionsOrTemplatesText)
{
    // Rows pair a description, a JavaScript text and the expected report.
    struct row {
        const char *what;
        // A std::string, so rows can be built by concatenation and padded below.
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    // A '/' after a value divides: a name, a number, a call's ')', an object's '}', or "x++". A
    // '/' after an operator, a keyword, a block's '}' or an if condition's ')' begins a regex.
    // Keywords after '.' or '?.' are properties and divide, and "of" is a keyword only inside for.
    // For "f(x) /re(/.test(y)", the '/' at 6 divides, '(' at 9 opens, and the '/' at 10 starts a
    // regex that is never closed, so the report is 1:10.
    const row rows[] = {
        {"code", "f(a[1], {b: 2})\n", ""},
        {"line comments", "f(1) // (\n", ""},
        {"a line comment ends at its line", "// (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a line comment ends at a carriage return", "// (\r)", "<stdin>:1:6: ')' with nothing open\n"},
        {"a line comment ends at U+2028", "// (\xe2\x80\xa8)", "<stdin>:1:8: ')' with nothing open\n"},
        {"block comments", "/* ( */ f(/*]*/)\n", ""},
        {"a block comment ends at its first */", "/* /* */ )", "<stdin>:1:10: ')' with nothing open\n"},
        {"/*/ opens a block comment only", "/*/ ( */", ""},
        {"a #! line", "#!/usr/bin/env node (\nf()", ""},
        {"a # elsewhere is a name's", "x = #a (", "<stdin>:1:8: '(' is never closed\n"},
        {"strings of both quotes", "x = '(' + \"[\" + '\\'('\n", ""},
        {"an escaped backslash ends nothing", "x = '\\\\' + (\n", "<stdin>:1:12: '(' is never closed\n"},
        {"a string left open ends at its line", "x = '(\ny = )\n", "<stdin>:2:5: ')' with nothing open\n"},
        {"a backslash continues a string over CR LF", "x = '\\\r\n(' + )", "<stdin>:2:6: ')' with nothing open\n"},
        {"templates", "x = `(${a[1]}[`\n", ""},
        {"a template's ${ is a brace", "`${ ]`", "<stdin>:1:5: ']' does not close '{' opened at 1:3\n"},
        {"templates nested in substitutions", "`a${ `b${ f(`c${ {} }`) }` }d(`", ""},
        {"an escaped ${ is text", "`\\${ (`", ""},
        {"a lone $ or { is text", "`$ { } $`", ""},
        {"a '}' in a substitution's string", "`x${ '}' }y` ]", "<stdin>:1:14: ']' with nothing open\n"},
        {"a regular expression", "x = /[(]/.test(y)\n", ""},
        {"a regular expression's class holds its '/'", "x = /[/(]/ + (", "<stdin>:1:14: '(' is never closed\n"},
        {"an escaped '/'", "x = /\\/(/", ""},
        {"a regular expression left open ends at its line", "x = /(\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a / b / c divides", "x = a / b / c; (", "<stdin>:1:16: '(' is never closed\n"},
        {"a division before a bracket", "f(a / (b)) / (c)", ""},
        {"return /re/", "return /[(]/", ""},
        {"if (x) /re/", "if (x) /re(/.test(y)", ""},
        {"a call's ) divides", "f(x) /re(/.test(y)", "<stdin>:1:10: '/' is never closed\n"},
        {"x++ / 2 divides", "x++ / 2 + (", "<stdin>:1:11: '(' is never closed\n"},
        {"= ++/re/ begins one", "x = ++/(/.lastIndex", ""},
        {"a block's } before /re/", "if (a) {}\n/(/.test(b)", ""},
        {"an object's } divides", "x = {} /(/", "<stdin>:1:10: '/' is never closed\n"},
        {"a label's block", "a: {} /(/", ""},
        {"a case's block", "switch (a) { case 1: {} /(/ }", ""},
        {"an object in an object", "x = {a: {} /(/ 1}", "<stdin>:1:14: '/' is never closed\n"},
        {"return before a line break", "return\n{}\n/(/", ""},
        {"a keyword as a property divides", "x.return /(/", "<stdin>:1:12: '/' is never closed\n"},
        {"a keyword after ?. divides", "x?.typeof /(/", "<stdin>:1:13: '/' is never closed\n"},
        {"a keyword after a spread", "[...typeof /(/]", ""},
        {"a keyword after a number's dot", "1. in /(/", ""},
        {"a keyword in a number", "1.in /(/", "<stdin>:1:8: '/' is never closed\n"},
        {"of after a value", "for (x of /(/) {}", ""},
        {"of as a name", "of /(/", "<stdin>:1:6: '/' is never closed\n"},
        {"a name's escape takes the byte after it", "a\\(", ""},
        {"a number's backslash does not", "1\\(", "<stdin>:1:3: '(' is never closed\n"},
        {"nor do a regular expression's flags", "/x/g\\(", "<stdin>:1:6: '(' is never closed\n"},
        {"a space beyond ASCII parts tokens", "x = a\xc2\xa0in /(/", ""},
        {"a character beyond ASCII is a name's", "x = a\xe2\x82\xacin /(/", "<stdin>:1:14: '/' is never closed\n"},
        {"wrong family", "f(a]\n", "<stdin>:1:4: ']' does not close '(' opened at 1:2\n"},
        {"the first byte opens a string", "'(' + ')'", ""},
        {"a string to the end of the file", "x = '(", "<stdin>:1:5: ''' is never closed\n"},
        {"a template to the end of the file", "x = `(", "<stdin>:1:5: '`' is never closed\n"},
    };
    // For each row, every ISA is tried under every buffer size.
    for (const row &r : rows) {
        // Covers every available vector ISA, so the report must not depend on which search routine
        // is picked.
        for (const vector_isa isa : available_vector_isas()) {
            // Each buffer size, so refills land inside comments, regexes and template
            // substitutions.
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                // The trace names the row, the ISA and the buffer size.
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                // Compared exactly against place, newline included.
                EXPECT_EQ(lint_report("js", r.text, buffer_size, isa), r.place);
            }
        }
        // The same text far from the start of a block, and after enough
        // blanks to fill the look-back many times over; a "#!" line is one
        // at the start alone.
        const std::string padded = std::string(61, ' ') + r.text;
        // A newline and 1000 spaces ahead of the text, read with buffer size 1, so the blanks pass
        // through the look-back many times before the text's tokens arrive.
        const std::string far = "\n" + std::string(1000, ' ') + r.text;
        // Rows starting with "#!" are skipped: after padding it is no longer the first line, and
        // its "(" would count. Faulting rows are skipped because their columns would move.
        if (r.place.empty() && !r.text.starts_with("#!")) {
            // Padded by 61 spaces on the same line; there must still be no report.
            EXPECT_EQ(lint_report("js", padded, 0, best_vector_isa()), "") << r.what << ", shifted";
            // After the blank line and 1000 spaces; there must still be no report.
            EXPECT_EQ(lint_report("js", far, 1, best_vector_isa()), "") << r.what << ", after blanks";
        }
    }
}

// The token before a '/' read back over blanks of any length, whatever the
// size of the buffer: "return" is seen past them, and so is a name.
TEST(Languages, JavaScriptLooksBackPastAnyRunOfBlanks)
{
    // Blank runs of 1, 63, 64 and 1000 bytes; 63 and 64 lie on either side of 64.
    for (const std::size_t blanks : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1000}}) {
        // Each buffer size, so the blanks can span refills between the token and the '/'.
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            // The trace names the blank count and the buffer size.
            SCOPED_TRACE(testing::Message() << blanks << " blanks, buffer " << buffer_size);
            // The same gap goes between the token and the '/' in both texts below.
            const std::string gap(blanks, ' ');
            // After "return" the '/' begins "/(/", which closes and hides its '(', so there is no
            // report. In the second text "x = y" is 5 bytes, so the '/' at blanks+6 divides, the
            // '(' is at blanks+7, and the '/' at blanks+8 opens a regex the text ends in. With 1
            // blank that gives 1:9.
            EXPECT_EQ(lint_report("js", "return" + gap + "/(/", buffer_size, best_vector_isa()), "");
            // It divides, and the '/' after the '(' begins a regular
            // expression that the text ends in.
            EXPECT_EQ(lint_report("js", "x = y" + gap + "/(/", buffer_size, best_vector_isa()),
                      "<stdin>:1:" + std::to_string(blanks + 8) + ": '/' is never closed\n");
        }
    }
}

// A string, a comment, a template or a regular expression that the text
// ends in hides every bracket after it: a fault at its opening, before the
// brackets left open and after a closing bracket's fault.
struct left_open_row {
    // Names the row in traces.
    const char *what;
    // The text to lint, shifted by 61 spaces for the second check.
    std::string text;
    // parencheck-where's place line for the linter's first fault.
    std::string place;
};

// Runs each row under every available ISA and buffer size. It then runs the row once more behind
// 61 spaces and expects the same report moved right by moved_right(place, 61), so faulting rows
// are checked shifted too.
void expect_left_open_rows(const char *language, const std::vector<left_open_row> &rows)
{
    // Each row is checked independently.
    for (const left_open_row &r : rows) {
        // Every available vector ISA, so the token left open must be found the same way by each
        // search routine.
        for (const vector_isa isa : available_vector_isas()) {
            // Each buffer size, so the end of the text can fall right after a refill.
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                // The trace names the row, the ISA and the buffer size.
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                // Compared exactly with the row's place.
                EXPECT_EQ(lint_report(language, r.text, buffer_size, isa), r.place);
            }
        }
        // The shifted run uses buffer size 0 and the best ISA. Rows with an empty place also pass
        // through moved_right.
        EXPECT_EQ(lint_report(language, std::string(61, ' ') + r.text, 0, best_vector_isa()), moved_right(r.place, 61))
            << r.what << ", shifted";
    }
}

// Python text that ends inside a string is reported at the string's opening quotes, ahead of any
// bracket it hides.
TEST(Languages, PythonReportsAStringTheTextEndsInAtItsQuote)
{
    // The column is the quote's, not the prefix's. In x = rb"""( the quotes start at byte 7, so
    // the report is 1:7. A single-quoted string that its line ends reports nothing. In ") '''"
    // only the first fault, the ')', is shown.
    expect_left_open_rows(
        "python",
        {
            {"a triple-quoted string", "x = '''(\n", "<stdin>:1:5: ''''' is never closed\n"},
            {"before the brackets it leaves open", "f(\n    \"\"\"(", "<stdin>:2:5: '\"\"\"' is never closed\n"},
            {"a prefix is not read", R"(x = rb"""()", "<stdin>:1:7: '\"\"\"' is never closed\n"},
            {"a string continued by a backslash", "x = 'a\\\n", "<stdin>:1:5: ''' is never closed\n"},
            {"a string in single quotes at the end", "x = \"(", "<stdin>:1:5: '\"' is never closed\n"},
            {"an escape at the end", "x = '\\", "<stdin>:1:5: ''' is never closed\n"},
            {"a string its line ends", "x = 'a\n", ""},
            {"after a closing bracket's fault", ") '''", "<stdin>:1:1: ')' with nothing open\n"},
        });
}

// JavaScript text that ends inside a comment, string, regex or template is reported where that
// token opens.
TEST(Languages, JavaScriptReportsATokenTheTextEndsInAtItsOpening)
{
    // In "`a${b}" the substitution closes and the template is open again, so the report is 1:1. In
    // "x = `a${ f(" the text ends in code, and the report is at the '(' at 1:11 rather than at the
    // '`'. In "f] `(" the ']' fault at 1:2 is the one reported.
    expect_left_open_rows(
        "js",
        {
            {"a comment", "f(/* )", "<stdin>:1:3: '/*' is never closed\n"},
            {"a string", "x = \"(\\", "<stdin>:1:5: '\"' is never closed\n"},
            {"a string its line ends", "x = '(\n", ""},
            {"a regular expression", "x = /[/(]", "<stdin>:1:5: '/' is never closed\n"},
            {"a regular expression its line ends", "x = /(\n", ""},
            {"a template", "x = `(", "<stdin>:1:5: '`' is never closed\n"},
            {"a template opened by the last byte", "x = `", "<stdin>:1:5: '`' is never closed\n"},
            {"a template whose substitution the last byte closes", "`a${b}", "<stdin>:1:1: '`' is never closed\n"},
            {"a template inside a substitution", "x = `a${ `b", "<stdin>:1:10: '`' is never closed\n"},
            {"a template after its substitutions", "x = `a${ `b${c}d` }e${f}(", "<stdin>:1:5: '`' is never closed\n"},
            {"a substitution's code: its brace", "x = `a${ f(", "<stdin>:1:11: '(' is never closed\n"},
            {"after a closing bracket's fault", "f] `(", "<stdin>:1:2: ']' with nothing open\n"},
        });
}

} // namespace
