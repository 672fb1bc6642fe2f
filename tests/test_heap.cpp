// The checker's heap calls, counted one by one. This test program is linked
// with --wrap=malloc, --wrap=realloc and --wrap=free, so that every call its own code and the
// checker make goes through the counters below; the C and C++ libraries'
// calls inside themselves do not, and so do not blur the count.
#include "growing_array.hpp"
#include "lint/languages.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming):
// the linker gives the wrapped and the real functions these names.
extern "C" void *__real_malloc(std::size_t size);
extern "C" void *__real_realloc(void *block, std::size_t size);
extern "C" void __real_free(void *block);

namespace {

struct heap_calls {
    long allocations = 0; // successful ones
    long releases = 0;    // of a block, not of null
    // The allocation, counted from 1 since the last reset, that fails; 0
    // for none.
    long failing = 0;
    long attempts = 0;
    // The bytes of the blocks held, as the C library counts them, less
    // those held at the last reset; and the most of them at any time since.
    long long held = 0;
    long long most_held = 0;
};

heap_calls calls;

void reset_calls(long failing = 0)
{
    calls = {.failing = failing};
}

void hold(long long bytes)
{
    calls.held += bytes;
    calls.most_held = std::max(calls.most_held, calls.held);
}

} // namespace

extern "C" void *__wrap_malloc(std::size_t size)
{
    if (++calls.attempts == calls.failing) {
        errno = ENOMEM;
        return nullptr;
    }
    void *block = __real_malloc(size);
    if (block != nullptr) {
        ++calls.allocations;
        hold(static_cast<long long>(malloc_usable_size(block)));
    }
    return block;
}

// Growing a block is not one more: only a realloc of null counts.
extern "C" void *__wrap_realloc(void *block, std::size_t size)
{
    if (++calls.attempts == calls.failing) {
        errno = ENOMEM;
        return nullptr;
    }
    const auto before = static_cast<long long>(malloc_usable_size(block));
    void *grown = __real_realloc(block, size);
    if (grown != nullptr && block == nullptr) {
        ++calls.allocations;
    }
    if (grown != nullptr) {
        hold(static_cast<long long>(malloc_usable_size(grown)) - before);
    }
    return grown;
}

extern "C" void __wrap_free(void *block)
{
    if (block != nullptr) {
        ++calls.releases;
        hold(-static_cast<long long>(malloc_usable_size(block)));
    }
    __real_free(block);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

namespace {

std::size_t cells_in(bracket_stack s)
{
    std::size_t cells = 0;
    for (; s != nullptr; s = s->next) {
        ++cells;
    }
    return cells;
}

TEST(Heap, OneAllocationPerPushOneReleasePerPop)
{
    constexpr long depth = 1000;
    reset_calls();
    bracket_stack s = stack_new();
    EXPECT_EQ(calls.allocations, 0) << "the empty stack takes no memory";
    for (long i = 1; i <= depth; ++i) {
        s = stack_push(KIND_CURLY, s);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(calls.allocations, i);
    }
    EXPECT_EQ(stack_top(s), KIND_CURLY);
    EXPECT_EQ(calls.releases, 0) << "looking at the top released something";
    for (long i = 1; i <= depth; ++i) {
        s = stack_pop(s);
        ASSERT_EQ(calls.releases, i);
    }
    s = stack_pop(s);
    stack_free(s);
    EXPECT_EQ(calls.allocations, depth);
    EXPECT_EQ(calls.releases, depth) << "the empty stack released something";

    for (int i = 0; i < 10; ++i) {
        s = stack_push(KIND_ROUND, s);
    }
    reset_calls();
    stack_free(s);
    EXPECT_EQ(calls.releases, 10);
    EXPECT_EQ(calls.allocations, 0);
}

// The growing array of the linter's records, made to fail at each of its
// growths in turn: the push that needed it says so and leaves the array as
// it was, and the same push made again goes on from there.
template <typename Array> void each_failed_growth_leaves_it_as_it_was(long growths)
{
    constexpr std::uint32_t count = 100;
    for (long failing = 1; failing <= growths + 1; ++failing) {
        reset_calls(failing);
        Array a;
        bool failed = false;
        for (std::uint32_t pushed = 0; pushed < count;) {
            const std::size_t capacity = a.capacity();
            if (a.push(pushed * 3)) {
                ++pushed;
                continue;
            }
            ASSERT_FALSE(failed) << "growth " << failing << " failed twice";
            failed = true;
            ASSERT_EQ(a.size(), pushed) << "growth " << failing;
            ASSERT_EQ(a.capacity(), capacity) << "growth " << failing;
            for (std::uint32_t i = 0; i < pushed; ++i) {
                ASSERT_EQ(a[i], i * 3) << "growth " << failing << ", item " << i;
            }
        }
        // One more than the growths the array takes never comes.
        EXPECT_EQ(failed, failing <= growths) << "growth " << failing;
        EXPECT_EQ(calls.allocations, 1) << "grown as one block";
        for (std::uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(a[i], i * 3) << "growth " << failing << ", item " << i;
        }
        // Resized down and up again, the items past the size are kept.
        a.resize(count / 2);
        EXPECT_EQ(a.top(), (count / 2 - 1) * 3);
        a.resize(count);
        EXPECT_EQ(a.pop(), (count - 1) * 3);
        EXPECT_EQ(a.size(), count - 1);
    }
    reset_calls();
    {
        Array a;
        ASSERT_TRUE(a.push(1));
        a.release();
        EXPECT_TRUE(a.empty());
        ASSERT_TRUE(a.push(2)) << "unusable once released";
        EXPECT_EQ(a.top(), 2U);
    }
    EXPECT_EQ(calls.releases, calls.allocations) << "a block left behind";
}

TEST(Heap, AFailedGrowthLeavesTheGrowingArrayAsItWas)
{
    // On the heap from the first item, four then doubling: 4, 8, 16, 32,
    // 64, 128 for a hundred items.
    each_failed_growth_leaves_it_as_it_was<growing_array<std::uint32_t, 0, 4>>(6);
    // Room for eight inside, which the first growth moves to the heap: 16,
    // 32, 64, 128.
    each_failed_growth_leaves_it_as_it_was<growing_array<std::uint32_t, 8>>(4);
}

TEST(Heap, TheScanAllocatesPerOpeningBracketAndReleasesPerClosingOne)
{
    struct row {
        std::string text;
        long allocations;
        long releases; // by the scan; the cells left open are released after
    };
    const row rows[] = {
        {"", 0, 0},
        {"no bracket at all, however long the text\n", 0, 0},
        {"a(b[c]{d})e", 3, 3},
        {"((([", 4, 0},
        {"(()[]{", 4, 2},
        // A mismatch drops the top all the same; the fault ends the scan.
        {"((]((((", 2, 1},
        {")((((", 0, 0},
    };
    const program_under_test &plain = program_named("parencheck");
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "input \"" << r.text << '"');
        std::FILE *in = fmemopen(const_cast<char *>(r.text.data()), r.text.size(), "r");
        ASSERT_NE(in, nullptr);
        reset_calls();
        const scan_result result = plain.scan(in, best_vector_isa());
        EXPECT_EQ(calls.allocations, r.allocations);
        EXPECT_EQ(calls.releases, r.releases);
        EXPECT_EQ(cells_in(result.open), static_cast<std::size_t>(r.allocations - r.releases));
        stack_free(result.open);
        EXPECT_EQ(calls.releases, calls.allocations) << "cells left after the scan";
        std::fclose(in);
    }
}

TEST(Heap, AFailedPushLeavesTheStackAsItWas)
{
    bracket_stack s = stack_push(KIND_SQUARE, stack_new());
    ASSERT_NE(s, nullptr);
    reset_calls(1);
    EXPECT_EQ(stack_push(KIND_ROUND, s), nullptr);
    EXPECT_EQ(cells_in(s), 1U);
    EXPECT_EQ(stack_top(s), KIND_SQUARE);
    EXPECT_EQ(calls.releases, 0);
    s = stack_push(KIND_ROUND, s);
    ASSERT_NE(s, nullptr) << "the heap works again, and so must the stack";
    EXPECT_EQ(cells_in(s), 2U);
    stack_free(s);
}

// Whichever allocation fails, the scan stops there with no verdict, and
// hands back exactly the cells it holds: releasing them leaves nothing.
TEST(Heap, WhicheverAllocationFailsTheScanReportsOutOfMemory)
{
    // Brackets alone, so that no program finds a fault before the end.
    const std::string text = "(([{}])[{(";
    constexpr long openings = 7;
    for (const program_under_test &p : all_programs) {
        // One cell per opening bracket, and whatever else a program keeps
        // (parencheck-where: the places): every one of them is made to fail
        // in turn, until a scan gets through.
        long n = 1;
        for (;; ++n) {
            SCOPED_TRACE(testing::Message() << p.rules.name << ", allocation " << n << " fails");
            std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
            ASSERT_NE(in, nullptr);
            reset_calls(n);
            const scan_result result = p.scan(in, best_vector_isa());
            const bool failed = calls.attempts >= n;
            if (failed) {
                EXPECT_EQ(result.status, scan_status::out_of_memory);
                EXPECT_EQ(result.error_number, ENOMEM);
                EXPECT_EQ(calls.attempts, n) << "it went on after the failure";
            } else {
                EXPECT_EQ(result.status, scan_status::bad);
            }
            EXPECT_EQ(cells_in(result.open), static_cast<std::size_t>(calls.allocations - calls.releases));
            stack_free(result.open);
            EXPECT_EQ(calls.releases, calls.allocations);
            std::fclose(in);
            if (!failed) {
                break;
            }
        }
        EXPECT_GT(n, openings) << p.rules.name << ": fewer allocations than opening brackets";
    }
}

// The linter keeps its open brackets in one array that serves every file:
// its heap calls grow with the logarithm of the deepest nesting, not with
// the brackets, and nothing of a file is left held after it but that room.
TEST(Heap, TheLinterMakesNoHeapCallPerBracket)
{
    kind_array open;
    for (const std::size_t depth : {std::size_t{10}, std::size_t{100'000}, std::size_t{100'000}}) {
        std::string text = std::string(depth, '[') + std::string(depth, ']');
        SCOPED_TRACE(testing::Message() << depth << " nested brackets");
        std::FILE *in = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(in, nullptr);
        reset_calls();
        EXPECT_EQ(lint_scan(in, open).status, scan_status::good);
        // Doublings of the kinds from 4096 and of the places from 64.
        EXPECT_LE(calls.attempts, 20);
        EXPECT_LE(calls.allocations - calls.releases, 1) << "more than the array's first room is held";
        std::fclose(in);
    }
}

TEST(Heap, WhicheverGrowthFailsTheLinterReportsOutOfMemoryAndGoesOn)
{
    // Deep enough for the kinds to grow once and the places several times.
    const std::string text = std::string(5000, '(');
    kind_array open;
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        std::FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        ASSERT_NE(in, nullptr);
        reset_calls(n);
        const scan_result result = lint_scan(in, open);
        std::fclose(in);
        if (calls.attempts < n) {
            EXPECT_EQ(result.status, scan_status::bad);
            EXPECT_GT(n, 2) << "the scan never grew anything";
            break;
        }
        EXPECT_EQ(result.status, scan_status::out_of_memory);
        EXPECT_EQ(calls.attempts, n) << "it went on after the failure";
        // The next file finds the array empty and usable.
        reset_calls();
        std::string next = "([]{})";
        std::FILE *again = fmemopen(next.data(), next.size(), "r");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(lint_scan(again, open).status, scan_status::good);
        std::fclose(again);
    }
}

// A file of each language of the linter, well formed, that makes the
// language's lexer use all it keeps of its own, past the room it starts
// with, and the scan grow its arrays and the guess its records.
struct language_file {
    std::string_view language;
    const char *path; // the dialect, for a family of them
    std::string text;
};

std::vector<language_file> files_of_every_language()
{
    const std::string nested = repeated("(", 300) + repeated(")", 300);
    std::string shell =
        // The quote after 32 entries of the lexer's stack, then deeper.
        "echo " + repeated("\"$(", 16) + "\")\"" + repeated(")\"", 16) + "\n" + "echo " +
        repeated("\"$(case x in x) ${y:-", 40) + "(z)" + repeated("};; esac)\"", 40) + "\n" + nested + "\n";
    // Here-documents: more of them on a line than the room for them, and a
    // delimiter longer than the room for its bytes.
    shell += "cat";
    for (int i = 0; i < 40; ++i) {
        shell += " <<E" + std::to_string(i);
    }
    shell += "\n";
    for (int i = 0; i < 40; ++i) {
        shell += "(\nE";
        shell += std::to_string(i);
        shell += "\n";
    }
    shell += "cat <<" + std::string(100, 'D') + "\n)\n" + std::string(100, 'D') + "\n";
    // Conditionals deeper than the room for them, each saving a nesting.
    const std::string c = repeated("#if A\n[\n#else\n[\n#endif\n", 100) + repeated("#if B\n", 40) + "(\n" +
                          repeated("#endif\n", 40) + ")\n" + repeated("]", 100) + "\n" + nested + "\n";
    return {
        {"text", "heap.dat", nested},
        {"c", "heap.c", c},
        {"python", "heap.py", "x = " + nested + "\n"},
        // Deeper than the JavaScript lexer's room for the kinds it keeps.
        {"js", "heap.js", "x = " + nested + repeated("{", 300) + repeated("}", 300) + ";\n"},
        {"rust", "heap.rs", "fn f() { " + nested + " }\n"},
        {"lisp", "heap.lisp", nested + "\n"},
        {"shell", "heap.sh", shell},
        {"tex", "heap.tex", repeated("{", 300) + repeated("}", 300) + "\n"},
        {"toml", "heap.toml", "x = [" + repeated("{a = [", 150) + repeated("]}", 150) + "] # (\n"},
        // Commands' parentheses and references' braces, deeper than the
        // first room for open brackets.
        {"cmake", "CMakeLists.txt", "f(" + nested + " " + repeated("${a", 150) + repeated("}", 150) + ")\n"},
        // Block collections deeper than the YAML lexer's room for their
        // columns.
        {"yaml", "heap.yaml", repeated("- ", 40) + "k: " + repeated("[", 300) + repeated("]", 300) + "\n"},
        // References and a recipe's shell deeper than the Makefile lexer's
        // first room for what is open.
        {"make", "heap.mk",
         "x := " + repeated("$(a", 150) + repeated(")", 150) + "\nall:\n\t" + repeated("$${a\"$$(", 100) +
             repeated(")\"}", 100) + "\n"},
        // Quotes and a call's parentheses, deeper than the first room for
        // open brackets.
        {"m4", "heap.m4", "f(" + nested + repeated("[", 300) + repeated("]", 300) + ")\n"},
        // A document, read whole, and its block's code by its language.
        {"markdown", "heap.md", "Text (\n\n```python\nx = " + nested + "\n```\n"},
        {"rst", "heap.rst", "Text (\n\n.. code-block:: python\n\n   x = " + nested + "\n"},
        {"html", "heap.html", "<p>(</p><script>\nx = " + nested + ";\n</script>\n"},
        {"dockerfile", "Dockerfile", "LABEL a=(\nRUN x=" + nested + "\n"},
        // A grammar, read whole, and its actions' C.
        {"yacc", "heap.y", "%%\nexp: NUM { x = " + nested + "; } ;\n"},
        {"lex", "heap.l", "%%\na { x = " + nested + "; }\n"},
    };
}

struct lint_run {
    scan_result result;
    bool failed; // the failing allocation was reached
};

// The linter's scan of a file in a language with the n-th heap call
// failing, its arrays made anew, so that every run grows them: the array of
// open brackets and the nestings of conditionals, which the linter keeps
// from one file to the next.
lint_run lint_failing(const language &lang, const language_file &file, long n)
{
    kind_array open;
    checker_detail::nestings_kept().release();
    std::FILE *in = fmemopen(const_cast<char *>(file.text.data()), file.text.size(), "r");
    if (in == nullptr) {
        std::abort();
    }
    reset_calls(n);
    const scan_result result = lang.scan(in, open, best_vector_isa(), file.path, true);
    const bool failed = calls.attempts >= n;
    std::fclose(in);
    return {result, failed};
}

// Whatever fails in a lexer, the scan's arrays or the guess, a file gets
// either its verdict or none: out of memory, never a wrong one.
TEST(Heap, WhicheverAllocationFailsEveryLanguageGivesTheVerdictOrOutOfMemory)
{
    const std::vector<language_file> files = files_of_every_language();
    for (const language &lang : languages) {
        const auto file =
            std::find_if(files.begin(), files.end(), [&](const language_file &f) { return f.language == lang.name; });
        ASSERT_NE(file, files.end()) << lang.name << " has no file here";
        long n = 1;
        for (; n < 10'000; ++n) {
            SCOPED_TRACE(testing::Message() << lang.name << ", allocation " << n << " fails");
            const lint_run run = lint_failing(lang, *file, n);
            if (!run.failed) {
                EXPECT_EQ(run.result.status, scan_status::good);
                break;
            }
            if (run.result.status == scan_status::out_of_memory) {
                EXPECT_EQ(run.result.error_number, ENOMEM);
                EXPECT_EQ(run.result.fault.kind, fault_kind::none) << "a fault reported with no verdict";
            } else {
                EXPECT_EQ(run.result.status, scan_status::good)
                    << "a wrong verdict: " << describe(run.result.fault).text;
            }
        }
        EXPECT_GT(n, 2) << lang.name << ": the scan grew nothing";
    }
}

// The guess of where a fix belongs is worth no file: with no memory for it,
// the fault is reported all the same, without the guess.
TEST(Heap, WithNoMemoryForTheGuessTheFaultIsStillReported)
{
    const language_file file{"python", "hint.py",
                             "x = f(\n"
                             "    1,\n"
                             ")\n"
                             "y = g(\n"
                             "    2,\n"
                             "\n"
                             "z = 3\n"};
    const language &python = language_named("python");
    const std::string place = "<stdin>:4:6: '(' is never closed\n";
    long verdicts_despite_failure = 0;
    for (long n = 1; n < 1'000; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        const lint_run run = lint_failing(python, file, n);
        const fault_report &fault = run.result.fault;
        if (!run.failed) {
            EXPECT_EQ(run.result.status, scan_status::bad);
            EXPECT_EQ(describe(fault).text, place);
            EXPECT_EQ(fault.hint.kind, hint_kind::missing_before) << "the file shows no guess to lose";
            break;
        }
        if (run.result.status == scan_status::out_of_memory) {
            continue;
        }
        ++verdicts_despite_failure;
        EXPECT_EQ(run.result.status, scan_status::bad);
        EXPECT_EQ(describe(fault).text, place);
        EXPECT_EQ(fault.hint.kind, hint_kind::none) << "a guess made without its records";
    }
    EXPECT_GT(verdicts_despite_failure, 0) << "the guess's want of memory cost the file its verdict";
}

// The bracket each language opens in a text of nothing else: TeX's are
// braces, TOML's, YAML's and m4's square brackets (TOML's parentheses are
// none, YAML's brackets are its flow collections', and m4's parentheses
// count only after a macro's name).
char opening_of(const language &lang)
{
    const std::string_view name(lang.name);
    return name == "tex" ? '{' : name == "toml" || name == "yaml" || name == "m4" ? '[' : '(';
}

// The most bytes held at once by one scan of text, with an array of open
// brackets of its own; all of them are released after it. A document's
// text is its code block's, a grammar's its action's.
long long most_held_by(const language &lang, std::string text, bool guess)
{
    if (std::string_view(lang.name) == "markdown") {
        text = "```c\n" + text + "\n```\n";
    } else if (std::string_view(lang.name) == "rst") {
        text = ".. code:: c\n\n  " + text + "\n";
    } else if (std::string_view(lang.name) == "html") {
        text = "<script>" + text + "</script>";
    } else if (std::string_view(lang.name) == "dockerfile") {
        text = "RUN " + text;
    } else if (std::string_view(lang.name) == "make") {
        // Out of references, a Makefile's parentheses count on a
        // conditional's line alone.
        text = "ifeq " + text;
    } else if (std::string_view(lang.name) == "yacc") {
        text = "%%\nexp: NUM { " + text + " } ;\n";
    } else if (std::string_view(lang.name) == "lex") {
        text = "%%\na { " + text + " }\n";
    }
    std::FILE *in = fmemopen(text.data(), text.size(), "r");
    if (in == nullptr) {
        ADD_FAILURE() << "fmemopen";
        return 0;
    }
    reset_calls();
    {
        kind_array open;
        EXPECT_EQ(lang.scan(in, open, best_vector_isa(), "", guess).status, scan_status::bad);
    }
    EXPECT_LE(calls.held, 0) << "bytes still held after the scan";
    std::fclose(in);
    return calls.most_held;
}

TEST(Heap, TheLinterHoldsAFewBytesPerOpenBracket)
{
    constexpr long long n = 100'000;
    // What the scan holds whatever the text: the lexers' few fixed blocks.
    constexpr long long fixed = 64LL * 1024;
    const long long text_most = most_held_by(languages[0], std::string(n, '('), true);
    for (const language &lang : languages) {
        SCOPED_TRACE(lang.name);
        // On one line, no bracket is past the end of its line: the guess
        // keeps nothing of them.
        const std::string line(n, opening_of(lang));
        const long long with_guess = most_held_by(lang, line, true);
        const long long without = most_held_by(lang, line, false);
        EXPECT_LE(with_guess, 64 * n + fixed);
        // Without it, a place and a kind for each, as for the text of no
        // language, and the few bytes of a lexer's own stack.
        EXPECT_LE(without, text_most + 4 * n + fixed);
        // Past the end of their line, each has a record of the guess.
        const std::string lines = line + "\nx\n";
        const long long records = most_held_by(lang, lines, true) - most_held_by(lang, lines, false);
        EXPECT_LE(records, 48 * n + fixed);
    }
}

// The guess's records and what it learns of a bracket from the ones closed
// inside it take memory too: whichever allocation fails, the file gets its
// verdict, with the guess or with none, or, where the scan's own arrays
// found no room, out of memory; never a guess made from half of what it saw.
TEST(Heap, WhicheverAllocationOfTheGuessFailsTheFileKeepsItsVerdict)
{
    // Brackets open past their line, for records to grow several times, and
    // a '(' closed left of its own line inside a '{' left open.
    std::string text = std::string(3000, '(') + "\n{\n  (\n)\n";
    const language &c = language_named("c");
    const auto scan_failing = [&](long n) {
        std::FILE *in = fmemopen(text.data(), text.size(), "r");
        EXPECT_NE(in, nullptr);
        reset_calls(n);
        scan_result result{};
        {
            kind_array open;
            result = c.scan(in, open, best_vector_isa(), "heap.c", true);
        }
        std::fclose(in);
        EXPECT_EQ(calls.releases, calls.allocations);
        return result;
    };
    const scan_result whole = scan_failing(0);
    ASSERT_EQ(whole.status, scan_status::bad);
    ASSERT_EQ(whole.fault.hint.kind, hint_kind::extra) << "the text no longer has what it was made for";
    long verdicts_without_guess = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        const scan_result result = scan_failing(n);
        if (calls.attempts < n) {
            EXPECT_GT(n, 4) << "the scan never grew anything";
            break;
        }
        if (result.status == scan_status::out_of_memory) {
            EXPECT_EQ(result.error_number, ENOMEM);
            continue;
        }
        EXPECT_EQ(result.status, scan_status::bad);
        EXPECT_EQ(describe(result.fault).text, std::string(describe(whole.fault).text));
        if (result.fault.hint.kind == hint_kind::none) {
            ++verdicts_without_guess;
        } else {
            EXPECT_EQ(result.fault.hint.kind, whole.fault.hint.kind);
            EXPECT_EQ(result.fault.hint.at.line, whole.fault.hint.at.line);
            EXPECT_EQ(result.fault.hint.at.column, whole.fault.hint.at.column);
        }
    }
    EXPECT_GT(verdicts_without_guess, 0) << "no failure fell on the guess alone";
}

} // namespace
