// Makefiles' reference lexer on small texts, one of GNU make's rules at a
// time: each report is the one the linter must print for the same text in
// a file named "F".
#include "make.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

namespace {

// One checker built from make_brackets serves every row below: a name, a text and the exact
// report, where an empty report means none.
const auto expect_reports = reports_checker(make_brackets);

} // namespace

// Only "$(" and "${" open a reference, and each closes on its own kind alone. The other kind's
// bytes inside are plain, so "${a $(b})" leaves the '{' at column 7 open. Inside a reference
// parentheses still nest: in "$(if a,(,b)" the ')' closes the inner '(' and the one at column 7
// stays open. A line's end reports what is left open, and bare parentheses in text are bytes.
TEST(ReferenceMake, ReferencesNestAndCloseWithTheirOwnKind)
{
    expect_reports({
        {"empty", "", ""},
        {"references", "x := $(a) ${b} $(c $(d) ${e})\n", ""},
        {"left open at the line's end", "x := $(a\ny = )\n", "F:1:7: error: '(' is never closed\n"},
        {"braces are bytes in parentheses", "x := $(a{) ${b(}\n", ""},
        {"the other kind's closing is a byte", "x := ${a $(b})\n", "F:1:7: error: '{' is never closed\n"},
        {"a conditional's closing meets a reference left open", "x := ${a\nifeq (a,b))\nendif\n",
         "F:2:11: error: ')' does not close '{'\nF:1:7: note: '{' opened here\n"},
        {"parentheses count in a function", "x := $(if a,(,b)\n", "F:1:7: error: '(' is never closed\n"},
        {"text's parentheses", "a(b): c(d) )\n", ""},
        {"a doubled dollar", "x = $$( $${\n", ""},
        {"one-byte variables", "x = $) $}\n", ""},
        {"a dollar inside a reference leaves the parenthesis after it", "x := $(a $)\n", ""},
    });
}

// '#' starts a comment outside references unless a backslash escapes it. A comment ending in a
// backslash runs onto the next line. After ifeq or ifneq the line's parentheses are counted, while
// the quoted form hides its bytes. A '#' there still hides the rest, so "ifeq (a # )" leaves the
// '(' at column 6 open.
TEST(ReferenceMake, CommentsAndConditionals)
{
    expect_reports({
        {"a comment", "x = 1 # $(\n", ""},
        {"continued", "# \\\n$(\n", ""},
        {"escaped", "x = \\#$(\n", "F:1:8: error: '(' is never closed\n"},
        {"not inside a reference", "x := $(shell echo #)\n", ""},
        {"a conditional's parentheses", "ifeq ((a),b)\nendif\n", ""},
        {"left open", "ifneq (a,b\nendif\n", "F:1:7: error: '(' is never closed\n"},
        {"one too many", "ifeq (a,b))\nendif\n", "F:1:11: error: ')' with nothing open\n"},
        {"none opened", "ifneq a,(b))\nendif\n", "F:1:12: error: ')' with nothing open\n"},
        {"the quoted form", "ifeq '(' \")\"\nendif\n", ""},
        {"a comment inside a conditional's parentheses", "ifeq (a # )\nendif\n", "F:1:6: error: '(' is never closed\n"},
    });
}

// A line after a rule's tab, or after ';' on the rule's line, is shell text whose own parentheses
// count. Make's references inside it count even between single quotes, as "${x" at 2:9 shows. Each
// recipe line stands alone unless a backslash continues it. Neither "x = a:" nor "a: x = 1" opens
// a recipe.
TEST(ReferenceMake, RecipesAreShellOnceExpanded)
{
    expect_reports({
        {"a recipe", "a: b\n\t(cd d && $(MAKE)) || echo \"$$(x)\"\n", ""},
        {"a subshell left open", "a:\n\t(echo\n", "F:2:2: error: '(' is never closed\n"},
        {"a case pattern", "a:\n\tcase x in y) ;; esac\n", ""},
        {"quotes", "a:\n\techo '(' \"{\"\n", ""},
        {"make's reference in single quotes", "a:\n\techo '${x'\n", "F:2:9: error: '{' is never closed\n"},
        {"a shell comment", "a:\n\t# (\n", ""},
        {"a shell's parameter", "a:\n\techo $${x}}\n", ""},
        {"each line a shell", "a:\n\techo \"\n\t(\n", "F:3:2: error: '(' is never closed\n"},
        {"a continued line", "a:\n\techo \"\\\n\t(\"\n", ""},
        {"after ';'", "a: ; (\n", "F:1:6: error: '(' is never closed\n"},
        {"not after an assignment", "x = a:\n\t(\n", ""},
        {"a target's variable ends the rule", "a: x = 1\n\t(\n", ""},
    });
}

// Between define and endef a bare '(' and '#' mean nothing, and an open reference is reported, as
// "${x" at 2:2. A nested define ends at its own endef, so the "$(" after it is back in the outer
// body and reported at 4:2.
TEST(ReferenceMake, DefineBodiesHoldReferencesAlone)
{
    expect_reports({
        {"a body", "define f\n\t(echo # $(x\n)\nendef\n", ""},
        {"left open", "define f\n${x\nendef\n", "F:2:2: error: '{' is never closed\n"},
        {"nested", "define a\n  define b\n  endef\n$(\nendef\n", "F:4:2: error: '(' is never closed\n"},
    });
}
