// Makefiles' lexer in-process: which brackets it lets count, make's and a
// recipe's shell's, at every block edge and buffer refill, each way of
// searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using row = lexer_row;

// Runs tables of Makefile texts through expect_lexer_rows under the "make" name; each row holds a
// case name, an input and the report expected, with an empty report meaning no fault. Positions
// read "<stdin>:line:column" from 1, and a reference is reported at its bracket, not its '$': in
// "a := $(b" the '(' is column 7. The four tests cover references, comments with conditionals,
// recipe lines read as shell, and define bodies.
void check_rows(const row *begin, const row *end)
{
    // Blanks before a line may end a recipe: rows move down a line.
    expect_lexer_rows("make", begin, static_cast<std::size_t>(end - begin), "", "#");
}

TEST(MakeLexer, ReferencesCountNested)
{
    // A reference's own kind of bracket nests, the other kind is a plain byte, and a reference
    // still open at its line's end is reported there unless a backslash continues the line. In "a
    // := $(x ${y)}" the ')' falls inside "${y)}", so the '(' at column 7 is the one left open.
    const row rows[] = {
        {"an empty text", "", ""},
        {"references", "a := $(b) ${c} $(d $(e:.c=.o) ${f})\n", ""},
        {"a reference left open at its line's end", "a := $(b\nc = d)\n", "<stdin>:1:7: '(' is never closed\n"},
        {"a reference of braces left open", "a := x ${b\n", "<stdin>:1:9: '{' is never closed\n"},
        {"a continued line ends a reference", "a := $(b \\\n  c)\n", ""},
        {"braces in a reference of parentheses are bytes", "a := $(a{) $(b}) ${c(} ${d)}\n", ""},
        {"the other kind's closing is a reference's byte", "a := $(x ${y)}\n", "<stdin>:1:7: '(' is never closed\n"},
        {"plain parentheses count inside a reference", "a := $(subst (,x,y)\n", "<stdin>:1:7: '(' is never closed\n"},
        {"balanced ones are the function's text", "a := $(patsubst %.c,%(x),$(s)) $(shell echo $$(date))\n", ""},
        {"plain parentheses and braces out of references are text", "lib.a: lib.a(x.o) ) { }\n\t@:\n", ""},
        {"a doubled dollar opens nothing", "a = $$(x $${y\n", ""},
        {"a one-byte variable", "a = $) $} $@ $<\n", ""},
        {"a dollar at a line's end", "a = $\n$(b)\n", ""},
        {"a line begun with a tab before any rule is make's", "\t$(a\n", "<stdin>:1:3: '(' is never closed\n"},
        {"Makefile.in's substitutions", "@AMDEP_TRUE@@am__include@ @am__quote@./$(DEPDIR)/a.Po@am__quote@\n", ""},
        {"a reference far from the start", std::string(200, 'x') + " = $(" + std::string(100, '{') + "\n",
         "<stdin>:1:205: '(' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(MakeLexer, CommentsAndConditionals)
{
    // A lone backslash before '#' keeps it as text, so the '(' at column 9 still counts, while two
    // backslashes let the '#' start a comment; a trailing backslash carries a comment onto the
    // next line. A conditional's parentheses count on its own line, so in "ifneq (a,b))" the
    // twelfth byte closes nothing.
    const row rows[] = {
        {"a comment", "a = b # $( ${\n", ""},
        {"a comment continued", "# a \\\n $(\nb = $(c\n", "<stdin>:3:6: '(' is never closed\n"},
        {"an even run of backslashes ends it", "# a \\\\\nb = $(c\n", "<stdin>:2:6: '(' is never closed\n"},
        {"an escaped number sign", "a = \\# $(b\n", "<stdin>:1:9: '(' is never closed\n"},
        {"a number sign after two backslashes", "a = \\\\# $(b\n", ""},
        {"a number sign inside a reference", "a := $(shell echo '#' ( ))\n", ""},
        {"a conditional's parentheses count", "ifeq ($(a),(b))\nendif\n", ""},
        {"a conditional left open", "ifeq (a,b\nendif\n", "<stdin>:1:6: '(' is never closed\n"},
        {"one closing too many", "ifneq (a,b))\nendif\n", "<stdin>:1:12: ')' with nothing open\n"},
        {"after else", "ifdef x\nelse ifeq (a,(b)\nendif\n", "<stdin>:2:11: '(' is never closed\n"},
        {"a conditional's comment", "ifeq (a,b) # )\nendif\n", ""},
        {"quoted arguments", "ifeq \"(\" ')'\nendif\n", ""},
        {"a conditional with no opening", "ifeq a,b)\nendif\n", "<stdin>:1:9: ')' with nothing open\n"},
        {"a word that only begins like a directive", "ifeqs (a\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(MakeLexer, RecipesAreShell)
{
    // Each recipe line after a rule is read as shell, with make's "$(" and "${" still counted even
    // in quotes and comments, and "$$(" opening a shell substitution. In "\techo $${a:-(} $${b"
    // the '(' inside the parameter is a byte and the '{' at column 18 is left open. An assignment,
    // a target's variable or an include ends the rule's recipe; conditionals, comments and blank
    // lines do not.
    const row rows[] = {
        {"a recipe", "all: a\n\techo $$(date) $${HOME} $(CC) ${CFLAGS} \"$$(x)\" `y`\n", ""},
        {"a subshell left open", "all:\n\t(cd x; $(MAKE)\n\techo\n", "<stdin>:2:2: '(' is never closed\n"},
        {"a case pattern's parenthesis", "all:\n\tcase $$x in a) echo;; (b) :;; esac\n", ""},
        {"quotes hide the shell's brackets", "all:\n\techo ')' \"(\" \\( '$$('\n", ""},
        {"make's references count in quotes", "all:\n\techo '$(a'\n", "<stdin>:2:9: '(' is never closed\n"},
        {"a substitution in double quotes", "all:\n\techo \"$$(date\"\n", "<stdin>:2:10: '(' is never closed\n"},
        {"a parameter's brace", "all:\n\techo $${a:-(} $${b\n", "<stdin>:2:18: '{' is never closed\n"},
        {"a shell comment", "all:\n\t# ( $$( { \"\n", ""},
        {"make's references count in it", "all:\n\t@: # $(a\n", "<stdin>:2:8: '(' is never closed\n"},
        {"a '#' inside a word", "all:\n\techo a#(b\n", "<stdin>:2:9: '(' is never closed\n"},
        {"a '#' right after a reference", "all:\n\techo $(X)# (\n", "<stdin>:2:13: '(' is never closed\n"},
        {"each recipe line is a shell", "all:\n\techo '\n\techo (\n", "<stdin>:3:7: '(' is never closed\n"},
        {"a continued line is the same shell", "all:\n\techo '\\\n\t(' \"\\\n)\"\n", ""},
        {"a comment ends at its newline", "all:\n\t# a \\\n\t(echo\n", "<stdin>:3:2: '(' is never closed\n"},
        {"a backslash before make's reference", "all:\n\techo \\$(a\n", "<stdin>:2:9: '(' is never closed\n"},
        {"a backslash before the shell's dollar", "all:\n\techo \\$$x \\( \\\\\n", ""},
        {"a rule's recipe after ';'", "all: ; (echo\n", "<stdin>:1:8: '(' is never closed\n"},
        {"no recipe after an assignment's ';'", "a = b: ; (echo\n", ""},
        {"an assignment ends the rule", "all:\nX = 1\n\t(echo\n", ""},
        {"so does a target's variable", "all: X = 1\n\t(echo\n", ""},
        {"so does ':='", "a := b:c\n\t(x\n", ""},
        {"conditionals and comments do not", "all:\nifdef X\n# c\n\n\t(echo\nendif\n",
         "<stdin>:5:2: '(' is never closed\n"},
        {"an include does", "all:\ninclude x.mk\n\t(echo\n", ""},
        {"a line begun with a blank is no recipe", "all:\n  (echo\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(MakeLexer, DefineBodies)
{
    const row rows[] = {
        {"a reference across lines", "define f\n$(a\n)\nendef\n", ""},
        {"a reference left open at endef", "define f\n$(a\nendef\n", "<stdin>:2:2: '(' is never closed\n"},
        {"a number sign is a byte", "define f\n# $(\nendef\n", "<stdin>:2:4: '(' is never closed\n"},
        {"plain brackets are bytes", "define f\n\t(echo ' {\nendef\n", ""},
        {"nested defines", "define a\ndefine b\nendef\n$(x\nendef\n", "<stdin>:4:2: '(' is never closed\n"},
        {"override define", "override define f\n$(a\n)\nendef\n", ""},
        {"after endef, make's text", "define f\nendef\n$(a\n", "<stdin>:3:2: '(' is never closed\n"},
        {"a recipe is no define", "all:\n\tdefine x\n\t$(a\n", "<stdin>:3:3: '(' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

} // namespace
