// parencheck-lint as a real process: files on disk, named as a user names
// them, exact bytes on both streams and the exit status; and the inputs a
// linter meets in the field: missing, unreadable, endless or held open,
// binary, too deep for the memory it is given, and outputs that fail.
#include "child_process.hpp"
#include "oracle.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef PARENCHECK_VERSION
#error "define PARENCHECK_VERSION as the project's version"
#endif

namespace {

constexpr const char *linter = PARENCHECK_BIN_DIR "/parencheck-lint";
constexpr const char *where = PARENCHECK_BIN_DIR "/parencheck-where";
constexpr const char *try_help = "Try 'parencheck-lint --help' for more information.\n";

std::string printable(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            shown += hex;
        }
    }
    return shown;
}

// The linter's report of a file, made from the line parencheck-where (or the
// oracle) gives for the same bytes on standard input: "<stdin>:L:C: WORDS",
// with " opened at L2:C2" after the words of a wrong family. "" for none.
std::string report_from_where_line(const std::string &name, std::string_view line)
{
    if (line.empty()) {
        return "";
    }
    constexpr std::string_view from_stdin = "<stdin>:";
    constexpr std::string_view opened_at = " opened at ";
    if (!line.starts_with(from_stdin) || !line.ends_with('\n')) {
        ADD_FAILURE() << "not a line of parencheck-where: " << printable(line);
        return "";
    }
    line.remove_prefix(from_stdin.size());
    line.remove_suffix(1);
    const std::size_t words_start = line.find(": ");
    const std::string place(line.substr(0, words_start));
    const std::string_view words = line.substr(words_start + 2);
    const std::size_t opener = words.find(opened_at);
    if (opener == std::string_view::npos) {
        return name + ":" + place + ": error: " + std::string(words) + "\n";
    }
    // The words end with the opener, quoted: "')' does not close '['".
    const char bracket = words[opener - 2];
    return name + ":" + place + ": error: " + std::string(words.substr(0, opener)) + "\n" + name + ":" +
           std::string(words.substr(opener + opened_at.size())) + ": note: '" + bracket + "' opened here\n";
}

// What the linter must report for a file of these bytes, from the oracle.
std::string oracle_report(const std::string &name, std::string_view text)
{
    return report_from_where_line(name, oracle(oracle_linter, text).place);
}

// The whole outcome: both streams exactly, the status, no signal. A hang is
// fatal, so that a loop stops at the first one: callers in a loop pass it on
// with ASSERT_NO_FATAL_FAILURE.
void expect_outcome(const child_outcome &got, std::string_view out, std::string_view err, int status)
{
    ASSERT_FALSE(got.timed_out) << "no answer in time";
    EXPECT_EQ(got.signal, 0) << "ended by a signal";
    EXPECT_EQ(got.out, out);
    EXPECT_EQ(got.err, err);
    EXPECT_EQ(got.exit_status, status);
}

// prefix, n, suffix: built in place, since GCC 12 takes "t" + std::string
// at -O3 for an overlapping copy (-Wrestrict), which it is not.
std::string numbered(std::string name, int n, std::string_view suffix)
{
    name += std::to_string(n);
    name += suffix;
    return name;
}

std::string no_such_file(const std::string &name)
{
    return "parencheck-lint: " + name + ": " + std::strerror(ENOENT) + "\n";
}

// A directory of its own for each test, where the files are written and the
// linter runs, so that the names it is given and reports are relative.
class Lint : public testing::Test {
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "parencheck-lint-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
    }

    void TearDown() override
    {
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    void write(const std::string &name, std::string_view bytes) const
    {
        const std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good()) << "cannot write " << path;
    }

    [[nodiscard]] std::string path(const std::string &name) const
    {
        return (dir_ / name).string();
    }

    // The linter with these arguments, in the test's directory.
    [[nodiscard]] child_outcome lint(std::vector<std::string> arguments, child_setup setup = {}) const
    {
        setup.arguments = std::move(arguments);
        setup.working_directory = dir_.string();
        return run_child(linter, setup);
    }

    // The files that most tests mix with the one they are about.
    void write_usual_files() const
    {
        write("good.dat", "f(a[1]) { return {}; }\n");
        write("bad.dat", ")");
        write("open.dat", "(\n");
    }
    const std::string bad_report = "bad.dat:1:1: error: ')' with nothing open\n";
    const std::string open_report = "open.dat:1:1: error: '(' is never closed\n";

  private:
    std::filesystem::path dir_;
};

// ---------------------------------------------------------------------------
// What is reported, and where.

// The places written out by hand: lines and columns count bytes from 1,
// whatever the bytes before the place are.
TEST_F(Lint, EachFaultIsReportedInItsExactWords)
{
    struct row {
        const char *what;
        std::string text;
        // The report, with F for the file's name.
        std::string report;
    };
    std::string many_lines;
    for (int i = 0; i < 100'000; ++i) {
        many_lines += "f(a[i]) {}\n";
    }
    const row rows[] = {
        {"nothing open", ")", "F:1:1: error: ')' with nothing open\n"},
        {"nothing open, after a pair, lines down", "a\n()\n  ]", "F:3:3: error: ']' with nothing open\n"},
        {"nothing open, a curly one", "{}}", "F:1:3: error: '}' with nothing open\n"},
        {"( met ]", "(]", "F:1:2: error: ']' does not close '('\nF:1:1: note: '(' opened here\n"},
        {"( met }", "(}", "F:1:2: error: '}' does not close '('\nF:1:1: note: '(' opened here\n"},
        {"[ met )", "[)", "F:1:2: error: ')' does not close '['\nF:1:1: note: '[' opened here\n"},
        {"[ met }", "[}", "F:1:2: error: '}' does not close '['\nF:1:1: note: '[' opened here\n"},
        {"{ met )", "{)", "F:1:2: error: ')' does not close '{'\nF:1:1: note: '{' opened here\n"},
        {"{ met ]", "{]", "F:1:2: error: ']' does not close '{'\nF:1:1: note: '{' opened here\n"},
        {"wrong family, opened lines before", "int main() {\n  f(a[1);\n}\n",
         "F:2:8: error: ')' does not close '['\nF:2:6: note: '[' opened here\n"},
        {"a tab and a carriage return are columns", "{\n\t\r[\r\n )",
         "F:3:2: error: ')' does not close '['\nF:2:3: note: '[' opened here\n"},
        {"each byte of UTF-8 is a column", "\xc3\xa9(\xe2\x82\xac}",
         "F:1:7: error: '}' does not close '('\nF:1:3: note: '(' opened here\n"},
        {"NUL and 0xFF are columns", std::string("\0\xff{", 3), "F:1:3: error: '{' is never closed\n"},
        {"left open: the innermost", "{\n  [\n    (\n", "F:3:5: error: '(' is never closed\n"},
        {"left open, inner ones closed", "(()\n", "F:1:1: error: '(' is never closed\n"},
        {"left open, a square one, no newline at the end", "{}[", "F:1:3: error: '[' is never closed\n"},
        {"deep in a long text", many_lines + "  f(]",
         "F:100001:5: error: ']' does not close '('\nF:100001:4: note: '(' opened here\n"},
        {"a line longer than the input buffer", std::string(300'000, 'x') + "}",
         "F:1:300001: error: '}' with nothing open\n"},
    };
    // The name as given, directory and all. The bytes that make a file
    // binary to a walk are columns to a file checked as a language.
    const std::string name = "src/sample.c";
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write(name, r.text);
        std::string report = r.report;
        for (std::size_t at = report.find("F:"); at != std::string::npos; at = report.find("F:", at)) {
            report.replace(at, 1, name);
            at += name.size();
        }
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"--lang=c", name}), report, "", 1));
    }
}

// A comment, a string or another token that a file ends in hides every
// bracket after its opening: the linter reports it there, in each language
// that rejects it, before the brackets it leaves open; the byte rule of
// text knows no token, and bash runs a here-document to the end of its file.
TEST_F(Lint, ATokenTheFileEndsInIsReportedAtItsOpening)
{
    struct row {
        const char *name;
        std::string text;
        std::vector<std::string> options;
        std::string out;
        int status;
    };
    const row rows[] = {
        {"comment.c", "int main() {\n  f(); /* ( */ /* )", {}, "comment.c:2:16: error: '/*' is never closed\n", 1},
        {"string.c", "s = \"(", {}, "string.c:1:5: error: '\"' is never closed\n", 1},
        {"line.c", "s = \"(\n);", {}, "line.c:2:1: error: ')' with nothing open\n", 1},
        {"raw.cpp", "auto s = u8R\"x(a)\";", {}, "raw.cpp:1:10: error: 'u8R\"x(' is never closed\n", 1},
        {"Block.java", "String s = \"\"\"\n  (", {}, "Block.java:1:12: error: '\"\"\"' is never closed\n", 1},
        {"verbatim.cs", R"(s = @"a\" (")", {}, "verbatim.cs:1:12: error: '\"' is never closed\n", 1},
        {"closing.c",
         "f(a]; /* (",
         {},
         "closing.c:1:4: error: ']' does not close '('\nclosing.c:1:2: note: '(' opened here\n",
         1},
        {"comment.dat", "/* (", {}, "comment.dat:1:4: error: '(' is never closed\n", 1},
        {"forced.dat", "f(/* )", {"--lang=c"}, "forced.dat:1:3: error: '/*' is never closed\n", 1},
        {"doc.py", "def f(\n    \"\"\"(", {}, "doc.py:2:5: error: '\"\"\"' is never closed\n", 1},
        {"regex.js", "x = f(a) / 2;\ny = /[(]", {}, "regex.js:2:5: error: '/' is never closed\n", 1},
        {"template.ts", "s = `a${ `b${c}(", {}, "template.ts:1:10: error: '`' is never closed\n", 1},
        {"nested.rs", "/* /* */ fn f() {", {}, "nested.rs:1:1: error: '/*' is never closed\n", 1},
        {"raw.rs", "let s = br##\"(", {}, "raw.rs:1:9: error: 'br##\"' is never closed\n", 1},
        {"block.lisp", "(defun f ()\n  #| (", {}, "block.lisp:2:3: error: '#|' is never closed\n", 1},
        {"quote.sh", "echo 'a (", {}, "quote.sh:1:6: error: ''' is never closed\n", 1},
        {"substitution.sh", "x=\"$(f (", {}, "substitution.sh:1:8: error: '(' is never closed\n", 1},
        {"here.sh", "cat <<EOF\n(\n", {}, "", 0},
        {"ci.yml",
         "run: echo ${{ matrix.os }} (x\nwith: {a: [b}\n",
         {},
         "ci.yml:2:13: error: '}' does not close '['\nci.yml:2:11: note: '[' opened here\n",
         1},
        {"quote.yaml", "k: [\"a\n", {}, "quote.yaml:1:5: error: '\"' is never closed\n", 1},
        {"verbatim.tex",
         "\\begin {verbatim}\n{",
         {},
         "verbatim.tex:1:1: error: '\\begin{verbatim}' is never closed\n",
         1},
        {"verb.tex", "a \\verb|{", {}, "verb.tex:1:3: error: '\\verb' is never closed\n", 1},
        {"string.toml", "x = [\"\"\"\n]", {}, "string.toml:1:6: error: '\"\"\"' is never closed\n", 1},
        {"Cargo.lock", "[[package]\nname = \"a]\"\n", {}, "Cargo.lock:1:1: error: '[' is never closed\n", 1},
        {"poetry.lock", "[metadata]\nfiles = {a = ['x]']} # ]\n", {}, "", 0},
        {"quoted.cmake", "message(\"a (", {}, "quoted.cmake:1:9: error: '\"' is never closed\n", 1},
        {"CMakeLists.txt", "set(x\n  [==[ (", {}, "CMakeLists.txt:2:3: error: '[==[' is never closed\n", 1},
        {"comment.cmake", "f()\n#[[ (", {}, "comment.cmake:2:1: error: '#[[' is never closed\n", 1},
        {"Makefile", "all: lib.a(x.o)\n\t$(AR) r $@ $? # (\n", {}, "", 0},
        {"GNUmakefile",
         "x := $(patsubst %.c,%.o,$(wildcard *.c)\n",
         {},
         "GNUmakefile:1:7: error: '(' is never closed\n",
         1},
        {"rules.mk",
         "all:\n\tcase $$x in a) (cd a && $(MAKE) ;; esac\n",
         {},
         "rules.mk:2:17: error: '(' is never closed\n",
         1},
        {"Makefile.am", "if COND\nx = @X@ $(y)\nendif\n", {}, "", 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        write(r.name, r.text);
        std::vector<std::string> arguments = r.options;
        arguments.emplace_back(r.name);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint(arguments), r.out, "", r.status));
    }
}

TEST_F(Lint, AWellFormedFileGetsNoWordAndStatusZero)
{
    const std::string texts[] = {
        "",
        "\n",
        "()[]{}",
        "int main(void) { return a[0]; }\n",
        "\xc3\xa9(\xe2\x82\xac)\r\n",
        std::string("\0\xff(\0)", 5),
        std::string(100'000, '(') + std::string(100'000, ')'),
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(printable(text.substr(0, 40)));
        write("good.dat", text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"good.dat"}), "", "", 0));
    }
}

TEST_F(Lint, SeveralFilesAreReportedInTheOrderGiven)
{
    write_usual_files();
    write("wrong.c", "int main() {\n  f(a[1);\n}\n");
    const std::string wrong_report = "wrong.c:2:8: error: ')' does not close '['\nwrong.c:2:6: note: '[' opened here\n";
    expect_outcome(lint({"wrong.c", "good.dat", "bad.dat", "open.dat"}), wrong_report + bad_report + open_report, "",
                   1);
    expect_outcome(lint({"open.dat", "bad.dat", "good.dat", "wrong.c"}), open_report + bad_report + wrong_report, "",
                   1);
    // Each naming is a check of its own.
    expect_outcome(lint({"bad.dat", "good.dat", "bad.dat"}), bad_report + bad_report, "", 1);
    expect_outcome(lint({"good.dat", "good.dat"}), "", "", 0);
}

// Files checked on several threads are reported as one thread reports
// them: the same bytes in the same order, trouble among them, whatever the
// timing; a run of many jobs over files that come slowly or fast.
TEST_F(Lint, ManyJobsReportAsOneJobDoes)
{
    std::mt19937 random(77); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::vector<std::string> arguments;
    for (int i = 0; i < 400; ++i) {
        // Long and short files, so that later ones are done first.
        const std::size_t size = i % 7 == 0 ? 200'000 : 20;
        std::string text(size, 'x');
        for (int brackets = 0; brackets < 3; ++brackets) {
            text[std::uniform_int_distribution<std::size_t>(0, size - 1)(random)] = "()[]{}"[i % 6];
        }
        const std::string name = numbered(i % 2 == 0 ? "dir/f" : "f", i, i % 3 == 0 ? ".c" : ".dat");
        ASSERT_NO_FATAL_FAILURE(write(name, text));
        if (i % 2 != 0) {
            arguments.push_back(name);
        }
        if (i % 50 == 0) {
            arguments.push_back(numbered("missing", i, ".c"));
        }
    }
    arguments.emplace_back("dir");
    arguments.emplace_back("-");
    const child_outcome one = lint(
        [&] {
            std::vector<std::string> with = arguments;
            with.emplace_back("-j1");
            return with;
        }(),
        {.input = "(]"});
    ASSERT_FALSE(one.timed_out);
    EXPECT_EQ(one.exit_status, 2);
    EXPECT_NE(one.out.find("<stdin>:1:2: error"), std::string::npos);
    EXPECT_NE(one.err.find("missing0.c"), std::string::npos);
    for (const char *jobs : {"-j2", "-j3", "-j16"}) {
        for (const char *format : {"--format=gnu", "--format=sarif"}) {
            SCOPED_TRACE(std::string(jobs) + " " + format);
            std::vector<std::string> with = arguments;
            with.emplace_back(jobs);
            with.emplace_back(format);
            std::vector<std::string> alone = arguments;
            alone.emplace_back("-j1");
            alone.emplace_back(format);
            const child_outcome reference = lint(alone, {.input = "(]"});
            ASSERT_NO_FATAL_FAILURE(
                expect_outcome(lint(with, {.input = "(]"}), reference.out, reference.err, reference.exit_status));
        }
    }
}

// A text for the comparison with parencheck-where. Random bytes fault early,
// mostly; every third text is built well formed and then left so, given one
// wrong byte or cut short, so that faults come late and after many lines too.
std::string random_text(std::mt19937 &random, int round)
{
    static const std::string alphabet = std::string("((([[[{{{)))]]]}}}ab \n\n\t\r\xc3\xa9\xff") + '\0';
    constexpr std::string_view openers = "([{";
    constexpr std::string_view closers = ")]}";
    const auto pick = [&random](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 60)(random);
    std::string text;
    if (round % 3 != 0) {
        for (std::size_t i = 0; i < length; ++i) {
            text += pick(alphabet);
        }
        return text;
    }
    std::string open;
    for (std::size_t i = 0; i < length; ++i) {
        const int choice = std::uniform_int_distribution<int>(0, 3)(random);
        if (choice == 0) {
            open += pick(openers);
            text += open.back();
        } else if (choice == 1 && !open.empty()) {
            text += closers[openers.find(open.back())];
            open.pop_back();
        } else {
            text += pick("ab \n\t\r");
        }
    }
    for (; !open.empty(); open.pop_back()) {
        text += closers[openers.find(open.back())];
    }
    if (text.empty()) {
        return text;
    }
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0:
        text[at] = pick("([{)]}");
        break;
    case 1:
        text.resize(at);
        break;
    default:
        break;
    }
    return text;
}

// The places of the linter and of parencheck-where are one: random texts, in
// files for the one and on standard input for the other, must be given the
// same line and column, and the same opener's, in one run over every file,
// so that nothing of one file is carried into the next.
TEST_F(Lint, PlacesAgreeWithParencheckWhereOnRandomTexts)
{
    // A fixed seed: a failure must come back on the next run to be mended.
    std::mt19937 random(20260101); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    constexpr int rounds = 300;
    std::vector<std::string> names;
    std::vector<std::string> texts;
    std::vector<std::string> where_lines;
    std::string want;
    int nothing_open = 0;
    int wrong_family = 0;
    int left_open = 0;
    int good = 0;
    for (int round = 0; round < rounds; ++round) {
        names.push_back(numbered("t", round, ".dat"));
        texts.push_back(random_text(random, round));
        ASSERT_NO_FATAL_FAILURE(write(names.back(), texts.back()));
        const child_outcome from_where = run_child(where, {.input = texts.back()});
        ASSERT_FALSE(from_where.timed_out);
        where_lines.push_back(from_where.err);
        want += report_from_where_line(names.back(), from_where.err);
        nothing_open += static_cast<int>(from_where.err.find("with nothing open") != std::string::npos);
        wrong_family += static_cast<int>(from_where.err.find("does not close") != std::string::npos);
        left_open += static_cast<int>(from_where.err.find("is never closed") != std::string::npos);
        good += static_cast<int>(from_where.err.empty());
    }
    // Every kind of fault, and well-formed files, are among them, often.
    EXPECT_GE(nothing_open, 30);
    EXPECT_GE(wrong_family, 30);
    EXPECT_GE(left_open, 30);
    EXPECT_GE(good, 10);

    // Random texts hold NUL bytes, which make a file binary unless a
    // language is asked for.
    std::vector<std::string> arguments{"--lang=text"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const child_outcome got = lint(arguments);
    ASSERT_NO_FATAL_FAILURE(expect_outcome(got, want, "", 1));
    // Where the whole differs, name the first text that does.
    if (got.out != want) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const child_outcome alone = lint({"--lang=text", names[i]});
            if (alone.out != report_from_where_line(names[i], where_lines[i])) {
                ADD_FAILURE() << "first text that differs: \"" << printable(texts[i])
                              << "\"\nparencheck-where: " << where_lines[i] << "parencheck-lint:\n"
                              << alone.out;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Bad input. Whatever goes wrong with one file, the others are checked.

TEST_F(Lint, AMissingFileIsTroubleAndTheFilesAfterItAreStillChecked)
{
    write_usual_files();
    expect_outcome(lint({"good.dat", "missing.dat", "good.dat"}), "", no_such_file("missing.dat"), 2);
    // Trouble wins over a fault, whichever comes first.
    expect_outcome(lint({"good.dat", "missing.dat", "bad.dat"}), bad_report, no_such_file("missing.dat"), 2);
    expect_outcome(lint({"bad.dat", "no/such/dir/x.c", "open.dat"}), bad_report + open_report,
                   no_such_file("no/such/dir/x.c"), 2);
}

// Outside a git work tree (see lint_git_test.sh for inside one), a
// directory's files are all those under it but hidden ones, in the order
// git sorts paths; a file whose kind is unknown, binary data and patches
// are not checked there, and links are not followed.
TEST_F(Lint, ADirectoryIsWalked)
{
    write("tree/a.c", "{");
    write("tree/a/x.c", ")");
    write("tree/a.py", "x = [\n");
    write("tree/b.c", "(");
    write("tree/.hidden/h.c", "(");
    write("tree/.h.c", "(");
    write("tree/sub/NOTES", "see (1\n");
    write("tree/sub/tool", "#!/bin/sh\necho $(\n");
    write("tree/sub/data.bin", std::string("\0(", 2));
    write("tree/sub/fix.patch", "--- a\n+++ b\n-(\n+[\n");
    ASSERT_EQ(symlink("nowhere", path("tree/dangling.c").c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(symlink("b.c", path("tree/link.c").c_str()), 0) << std::strerror(errno);
    const std::string reports = "tree/a.c:1:1: error: '{' is never closed\n"
                                "tree/a.py:1:5: error: '[' is never closed\n"
                                "tree/a/x.c:1:1: error: ')' with nothing open\n"
                                "tree/b.c:1:1: error: '(' is never closed\n"
                                "tree/sub/tool:2:7: error: '(' is never closed\n";
    expect_outcome(lint({"tree"}), reports, "", 1);
    expect_outcome(lint({"tree/"}), reports, "", 1);
    expect_outcome(lint({"."}), reports, "", 1);
    const std::string kinds = "c\ttree/a.c\n"
                              "python\ttree/a.py\n"
                              "c\ttree/a/x.c\n"
                              "c\ttree/b.c\n"
                              "unknown\ttree/sub/NOTES\n"
                              "none\ttree/sub/data.bin\n"
                              "none\ttree/sub/fix.patch\n"
                              "shell\ttree/sub/tool\n";
    expect_outcome(lint({"--show-language", "tree"}), kinds, "", 0);
    // Named, a file of a kind unknown is text, unless --ignore-unknown; a
    // link is followed, and a hidden directory walked.
    expect_outcome(lint({"tree/sub/NOTES", "tree/link.c"}),
                   "tree/sub/NOTES:1:5: error: '(' is never closed\ntree/link.c:1:1: error: '(' is never closed\n", "",
                   1);
    expect_outcome(lint({"--ignore-unknown", "tree/sub/NOTES"}), "", "", 0);
    expect_outcome(lint({"tree/.hidden"}), "tree/.hidden/h.c:1:1: error: '(' is never closed\n", "", 1);
    expect_outcome(lint({"tree/dangling.c"}), "", no_such_file("tree/dangling.c"), 2);
}

// Suppression comments: the brackets of an off/on region and of a line
// that says ignore do not count, in every language with comments, wherever
// the reads of the file fall; a marker outside a comment, or in a file of
// no language, is text like any other.
TEST_F(Lint, SuppressionCommentsSilenceWhatTheyCover)
{
    struct row {
        const char *name;
        std::string text;
        std::string report;
    };
    // Plain lines, size bytes in all: what follows them begins there.
    const auto lines_of = [](std::size_t size) {
        std::string lines;
        while (lines.size() + 11 < size) {
            lines += "int x = 1;\n";
        }
        lines += std::string(size - lines.size() - 1, ' ') + "\n";
        return lines;
    };
    std::vector<row> rows = {
        {"region.c", "int f() {\n// parencheck: off\nx = a[;\n// parencheck: on\n}\n", ""},
        {"before.c", "f(\n/* parencheck: off */\n)) ]\n", "before.c:1:2: error: '(' is never closed\n"},
        {"after.c", "/* parencheck: off */ ( /* parencheck: on */ )\n", "after.c:1:46: error: ')' with nothing open\n"},
        {"left-open.c", "int f();\n// parencheck: off\n{{{\n", ""},
        {"line.c", "int a = f(; // parencheck: ignore\nint b = (1);\n", ""},
        {"block.c", "/*\n * parencheck: off\n */\n{{{\n", ""},
        {"string.c", "printf(\"parencheck: ignore\");(\n", "string.c:1:30: error: '(' is never closed\n"},
        {"word.c", "x(); // parencheck: offside\n(\n", "word.c:2:1: error: '(' is never closed\n"},
        {"line.py", "x = 1  # parencheck: ignore (\ny = (2)\n", ""},
        {"line.js", "f(/* [ */ 1; // parencheck: ignore\n", ""},
        {"region.rs", "fn f() {\n/* parencheck: off */\n{\n/* parencheck: on */\n}\n", ""},
        {"region.lisp", ";; parencheck: off\n(((\n;; parencheck: on\n(a)\n", ""},
        {"line.sh", "case $x in a) ;; esac ) # parencheck: ignore\n", ""},
        {"catcode.tex", "\\catcode`\\[=1 \\catcode`\\]=2\n% parencheck: off\n\\def\\x[a}\n% parencheck: on\n{b}\n", ""},
        {"notes.dat", "see (1 # parencheck: ignore\n", "notes.dat:1:5: error: '(' is never closed\n"},
        {"CMakeLists.txt", "if(a # parencheck: ignore\nset(x ${y})\n", ""},
        {"region.cmake", "# parencheck: off\nset(x ${\n# parencheck: on\nf([[)]])\n", ""},
        {"line.yaml", "k: [a # parencheck: ignore\nj: {b}\n", ""},
        {"configure.ac", "AC_FOO([a # parencheck: ignore\nAC_BAR([b])\n", ""},
        {"region.m4", "dnl parencheck: off\nAC_FOO([\ndnl parencheck: on\nAC_BAR([b], [c)])\n", ""},
    };
    // A marker's line across the ends of the reads: the first 64 KiB, read
    // to tell the file's kind, then blocks of 128 KiB.
    for (const std::size_t end_of_read : {std::size_t{65'536}, std::size_t{196'608}}) {
        for (const std::size_t before : {std::size_t{1}, std::size_t{10}, std::size_t{25}, std::size_t{31}}) {
            const std::string lead = lines_of(end_of_read - before);
            rows.push_back({"edge.c", lead + "a = f((; // parencheck: ignore\n", ""});
            rows.push_back({"edge.c",
                            lead + "{ // parencheck: off\n" + lines_of(150'000) + "{[(\n// parencheck: on\n()\n",
                            "edge.c:" + std::to_string(std::count(lead.begin(), lead.end(), '\n') + 1) +
                                ":1: error: '{' is never closed\n"});
        }
    }
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.text.substr(r.text.size() > 200 ? r.text.size() - 200 : 0));
        write(r.name, r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({r.name}), r.report, "", r.report.empty() ? 0 : 1));
    }
}

// A walk meets links that loop and files that go away: a loop is not
// followed, and a file gone between the walk and its check is trouble for
// it alone, told once, in its place.
TEST_F(Lint, AWalkSurvivesLoopsAndFilesThatVanish)
{
    write("tree/a.c", "(");
    write("tree/b.c", "");
    write("tree/c.c", ")");
    ASSERT_EQ(symlink(".", path("tree/self").c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(symlink("loop.c", path("tree/loop.c").c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(symlink("..", path("tree/up").c_str()), 0) << std::strerror(errno);
    const std::string reports =
        "tree/a.c:1:1: error: '(' is never closed\ntree/c.c:1:1: error: ')' with nothing open\n";
    expect_outcome(lint({"tree"}), reports, "", 1);
    expect_outcome(lint({"tree/loop.c"}), "",
                   std::string("parencheck-lint: tree/loop.c: ") + std::strerror(ELOOP) + "\n", 2);

    // One job: the walk is over before the first file is checked, and that
    // one, a pipe, waits for its writer while b.c goes away.
    ASSERT_EQ(mkfifo(path("first.c").c_str(), 0600), 0) << std::strerror(errno);
    std::thread remover([this] {
        const int writer = open(path("first.c").c_str(), O_WRONLY | O_CLOEXEC);
        std::filesystem::remove(path("tree/b.c"));
        if (writer >= 0) {
            close(writer);
        }
    });
    const child_outcome got = lint({"-j1", "first.c", "tree"});
    remover.join();
    expect_outcome(got, reports, no_such_file("tree/b.c"), 2);
}

// Names that would break a line-based reader are quoted as git quotes them.
TEST_F(Lint, ANameThatHoldsAControlByteIsQuoted)
{
    write("q/a\nb.c", "(");
    write("q/t\tb.c", "");
    write("q/\"x.c", "");
    expect_outcome(lint({"q"}), "\"q/a\\nb.c\":1:1: error: '(' is never closed\n", "", 1);
    expect_outcome(lint({"--show-language", "q"}), "c\tq/\"x.c\nc\t\"q/a\\nb.c\"\nc\t\"q/t\\tb.c\"\n", "", 0);
    // A name that begins with a double quote is quoted, so that no name
    // reads as another.
    write("\"x.c", "(");
    expect_outcome(lint({"\"x.c"}), "\"\\\"x.c\":1:1: error: '(' is never closed\n", "", 1);
}

// Standard input as an editor sends it: named, read as that file is read.
TEST_F(Lint, StandardInputTakesTheNameItIsGiven)
{
    expect_outcome(lint({"--stdin-filename=src/z.js"}, {.input = "f(/)/);\n"}), "", "", 0);
    expect_outcome(lint({"--stdin-filename", "src/z.py", "-"}, {.input = "f(')'\n"}),
                   "src/z.py:1:2: error: '(' is never closed\n", "", 1);
    // With no name, an unknown kind is text; --ignore-unknown leaves it.
    expect_outcome(lint({}, {.input = "f(\n"}), "<stdin>:1:2: error: '(' is never closed\n", "", 1);
    expect_outcome(lint({"--ignore-unknown"}, {.input = "f(\n"}), "", "", 0);
    expect_outcome(lint({"--show-language", "--stdin-filename=a.rs"}, {.input = "f(\n"}), "rust\ta.rs\n", "", 0);
}

// The configuration above the current directory, up to the work tree's
// top: its excludes leave out named and walked files and standard input
// named so; its languages name kinds; its hint turns the guess off.
TEST_F(Lint, TheConfigurationIsFoundAndFollowed)
{
    write(".parencheck.toml", "exclude = [\"vendor\", \"*.min.js\"]\n"
                              "hint = false\n"
                              "[languages]\n"
                              "\"completions/special\" = \"text\"\n"
                              "\"completions/*\" = \"shell\"\n");
    write("vendor/v.c", "(");
    write("web/app.min.js", "(");
    write("completions/tool", "f() { echo ')'; }\n");
    write("completions/special", "x ) y\n");
    write("src/a.c", "int f() {\n    if (x) {\n        g();\n\nint h() {}\n");
    const std::string a_report = "src/a.c:2:12: error: '{' is never closed\n";
    const child_outcome walked = lint({"."});
    expect_outcome(walked, "completions/special:1:3: error: ')' with nothing open\n" + a_report, "", 1);
    expect_outcome(lint({"vendor/v.c", "web/app.min.js"}), "", "", 0);
    expect_outcome(lint({"--stdin-filename=vendor/x.c"}, {.input = "("}), "", "", 0);
    // From below, the same file; --no-config and --config say otherwise.
    child_setup below{.working_directory = path("src")};
    below.arguments = {"../vendor/v.c", "a.c"};
    expect_outcome(run_child(linter, below), "a.c:2:12: error: '{' is never closed\n", "", 1);
    expect_outcome(lint({"--no-config", "vendor/v.c", "src/a.c"}),
                   "vendor/v.c:1:1: error: '(' is never closed\n" + a_report +
                       "src/a.c:5:1: note: '}' is probably missing before this line\n",
                   "", 1);
    write("other.toml", "");
    expect_outcome(lint({"--config=other.toml", "vendor/v.c"}), "vendor/v.c:1:1: error: '(' is never closed\n", "", 1);
    // A work tree's top ends the search.
    write("inner/.git", "");
    write("inner/v.c", "(");
    child_setup inner{.working_directory = path("inner")};
    inner.arguments = {"v.c"};
    expect_outcome(run_child(linter, inner), "v.c:1:1: error: '(' is never closed\n", "", 1);
}

// Bad configuration stops the run before any file is checked, with the
// file, line, column and reason.
TEST_F(Lint, BadConfigurationIsTroubleBeforeAnyFileIsChecked)
{
    write("bad.c", "(");
    struct row {
        const char *text;
        const char *message;
    };
    const row rows[] = {
        {"exclude = \"x\"\n", "c.toml:1:11: 'exclude' must be an array of strings"},
        {"exclude = [1]\n", "c.toml:1:12: 'exclude' must be an array of strings"},
        {"\n excludes = []\n", "c.toml:2:2: unknown key 'excludes' (known: exclude, hint, languages)"},
        {"hint = 1\n", "c.toml:1:8: 'hint' must be true or false"},
        {"[languages]\n\"a\" = \"cobol\"\n",
         "c.toml:2:7: unknown language 'cobol' (choose one of: text c python js "
         "rust lisp shell tex toml cmake yaml markdown rst html make m4 yacc lex dockerfile)"},
        {"[languages]\n\"a\" = 1\n", "c.toml:2:7: a language must be named by a string"},
        {"languages = 1\n", "c.toml:1:13: 'languages' must be a table of globs and languages"},
        {"a = [\n", "c.toml:1:7: Error while parsing array: encountered end-of-file"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        write("c.toml", r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"--config=c.toml", "bad.c"}), "",
                                               std::string("parencheck-lint: ") + r.message + "\n", 2));
    }
    write("dir.toml/x", "");
    expect_outcome(lint({"--config=dir.toml", "bad.c"}), "",
                   std::string("parencheck-lint: dir.toml: ") + std::strerror(EISDIR) + "\n", 2);
    expect_outcome(lint({"--config=none.toml", "bad.c"}), "", no_such_file("none.toml"), 2);
    // Found rather than given, the same.
    write(".parencheck.toml", "hint = \"no\"\n");
    expect_outcome(lint({"bad.c"}), "", "parencheck-lint: .parencheck.toml:1:8: 'hint' must be true or false\n", 2);
}

// A writer on a named pipe, in a thread of its own: it opens the pipe, which
// waits for the reader, writes the text, and closes it or holds it open.
class fifo_writer {
  public:
    fifo_writer(std::string path, std::string text, bool hold_open)
        : path_(std::move(path)), text_(std::move(text)), hold_open_(hold_open), thread_([this] {
              fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd_ >= 0) {
                  wrote_ = write(fd_, text_.data(), text_.size()) == static_cast<ssize_t>(text_.size());
                  if (!hold_open_) {
                      close(fd_);
                      fd_ = -1;
                  }
              }
          })
    {
    }
    fifo_writer(const fifo_writer &) = delete;
    fifo_writer &operator=(const fifo_writer &) = delete;
    fifo_writer(fifo_writer &&) = delete;
    fifo_writer &operator=(fifo_writer &&) = delete;

    ~fifo_writer()
    {
        finish();
    }

    // Once the reader is done: ends the writer and tells whether it wrote
    // the whole text. A reader of our own frees a writer that still waits
    // for one, whose text no one reads then.
    bool finish()
    {
        if (thread_.joinable()) {
            const int reader = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            thread_.join();
            if (reader >= 0) {
                close(reader);
            }
            if (fd_ >= 0) {
                close(fd_);
                fd_ = -1;
            }
        }
        return wrote_;
    }

  private:
    std::string path_;
    std::string text_;
    bool hold_open_;
    int fd_ = -1;
    bool wrote_ = false;
    std::thread thread_;
};

TEST_F(Lint, ANamedPipeIsReadToItsEndOrFault)
{
    // A reader gone before the writer writes must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    write_usual_files();
    struct row {
        const char *what;
        std::string text;
        // Before the report of bad.dat, which comes after the pipe.
        std::string report;
        bool hold_open;
    };
    const row rows[] = {
        {"a bad text, then the end", "{\n  (]\n",
         "pipe:2:4: error: ']' does not close '('\npipe:2:3: note: '(' opened here\n", false},
        {"a good text, then the end", "{\n  ()\n}\n", "", false},
        {"left open at the end", "[\n", "pipe:1:1: error: '[' is never closed\n", false},
        // The fault settles it: no byte after it is waited for, once the
        // five lines that may name the language are in.
        {"a fault, and the pipe held open", "\n\n\n\na\n)", "pipe:6:1: error: ')' with nothing open\n", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string fifo = path("pipe");
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
        fifo_writer writer(fifo, r.text, r.hold_open);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"pipe", "bad.dat"}), r.report + bad_report, "", 1));
        EXPECT_TRUE(writer.finish()) << "the writer could not write its text";
    }
}

// A named pipe no one writes to holds the linter at its opening for ever:
// what the files before it gave is out before it waits.
TEST_F(Lint, ReportsBeforeAFileThatMayWaitAreOutBeforeItWaits)
{
    write_usual_files();
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0) << std::strerror(errno);
    const child_outcome held =
        lint({"bad.dat", "open.dat", "pipe", "good.dat"}, {.time_limit = std::chrono::milliseconds(1'000)});
    EXPECT_TRUE(held.timed_out) << "a pipe with no writer did not hold the linter";
    EXPECT_EQ(held.out, bad_report + open_report);
}

// /dev/stdin is a file name like any other: the process's standard input,
// opened again, and reported under the name given.
TEST_F(Lint, DevStdinIsTheStandardInputUnderItsOwnName)
{
    write_usual_files();
    expect_outcome(
        lint({"/dev/stdin", "bad.dat"}, {.input = "x\n (]"}),
        "/dev/stdin:2:3: error: ']' does not close '('\n/dev/stdin:2:2: note: '(' opened here\n" + bad_report, "", 1);
    expect_outcome(lint({"good.dat", "/dev/stdin"}, {.input = "()"}), "", "", 0);
}

TEST_F(Lint, StandardInputNamedTwiceIsCheckedOnce)
{
    write_usual_files();
    const std::string twice = "parencheck-lint: -: standard input is named more than once: it is checked once\n";
    expect_outcome(lint({"-", "-"}, {.input = "(\n"}), "<stdin>:1:1: error: '(' is never closed\n", twice, 2);
    expect_outcome(lint({"-", "bad.dat", "-"}, {.input = "()"}), bad_report, twice, 2);
    expect_outcome(lint({"-", "-", "-"}, {.input = "()"}), "", twice + twice, 2);
}

TEST_F(Lint, NoFileMeansStandardInput)
{
    struct row {
        const char *what;
        child_setup setup;
        std::string out;
        std::string err;
        int status;
    };
    const row rows[] = {
        {"a fault",
         {.input = "a\n{)"},
         "<stdin>:2:2: error: ')' does not close '{'\n<stdin>:2:1: note: '{' opened here\n",
         "",
         1},
        {"left open", {.input = "(\n(\n)"}, "<stdin>:1:1: error: '(' is never closed\n", "", 1},
        {"well formed", {.input = "()\n"}, "", "", 0},
        {"empty", {}, "", "", 0},
        {"a file's bytes",
         {.input = "[\n]]", .in = input_kind::file},
         "<stdin>:2:2: error: ']' with nothing open\n",
         "",
         1},
        {"a directory",
         {.in = input_kind::directory},
         "",
         std::string("parencheck-lint: -: ") + std::strerror(EISDIR) + "\n",
         2},
        {"closed",
         {.in = input_kind::closed},
         "",
         std::string("parencheck-lint: -: ") + std::strerror(EBADF) + "\n",
         2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({}, r.setup), r.out, r.err, r.status));
        // "-" is the same input, under the same name.
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"-"}, r.setup), r.out, r.err, r.status));
    }
}

TEST_F(Lint, AnEmptyFileIsWellFormed)
{
    write_usual_files();
    write("empty.dat", "");
    expect_outcome(lint({"empty.dat"}), "", "", 0);
    expect_outcome(lint({"empty.dat", "bad.dat", "empty.dat"}), bad_report, "", 1);
}

// Binary data holds bracket bytes by chance: a file with a NUL byte among
// its first 8,000, as git and grep decide, is not checked, nor listed as a
// language. Asked for a language, no byte is taken for text or for its
// end: NUL, 0xFF and every other byte pass unseen, and only the six
// bracket bytes count.
TEST_F(Lint, ABinaryFileIsCheckedOnlyWhenALanguageIsAsked)
{
    std::mt19937 random(424242); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    std::uniform_int_distribution<int> any_byte(0, 255);
    const auto plain_byte = [&] {
        for (;;) {
            const auto c = static_cast<char>(any_byte(random));
            if (std::string_view("()[]{}").find(c) == std::string_view::npos) {
                return c;
            }
        }
    };
    // One opening bracket in a mebibyte of random bytes, far past the first
    // block that is read.
    std::string big(1U << 20U, '\0');
    for (char &c : big) {
        c = plain_byte();
    }
    const std::size_t at = 700'001;
    big[at] = '(';
    ASSERT_NO_FATAL_FAILURE(write("big.c", big));
    expect_outcome(lint({"big.c"}), "", "", 0);
    expect_outcome(lint({"--show-language", "big.c"}), "none\tbig.c\n", "", 0);
    expect_outcome(lint({"--lang=text", "big.c"}),
                   "big.c:" + line_and_column(big, at) + ": error: '(' is never closed\n", "", 1);
    big[at] = plain_byte();
    ASSERT_NO_FATAL_FAILURE(write("big.c", big));
    expect_outcome(lint({"--lang=text", "big.c"}), "", "", 0);

    // The first NUL at the 8,000th byte makes a file binary; one byte later
    // it does not, and the file is read by its language's rules.
    for (const std::size_t nul : {std::size_t{7999}, std::size_t{8000}}) {
        std::string text(9000, 'x');
        text[nul] = '\0';
        text += "(\n";
        ASSERT_NO_FATAL_FAILURE(write("late.c", text));
        const bool binary = nul < 8000;
        expect_outcome(lint({"late.c"}), binary ? "" : "late.c:1:9001: error: '(' is never closed\n", "",
                       binary ? 0 : 1);
    }

    // Short random binaries, brackets among every other byte value, in one run.
    std::vector<std::string> names{"--lang=text"};
    std::string want;
    for (int i = 0; i < 60; ++i) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, 80)(random), '\0');
        for (char &c : bytes) {
            c = any_byte(random) < 32 ? "()[]{}"[any_byte(random) % 6] : static_cast<char>(any_byte(random));
        }
        names.push_back(numbered("b", i, ".bin"));
        ASSERT_NO_FATAL_FAILURE(write(names.back(), bytes));
        want += oracle_report(names.back(), bytes);
    }
    const child_outcome got = lint(names);
    expect_outcome(got, want, "", want.empty() ? 0 : 1);
}

TEST_F(Lint, FileNamesAreReportedAsGivenWhateverTheyHold)
{
    write("a b.dat", ")");
    write("c:1:2.dat", "(");
    write("-x.dat", "[}");
    write("--weird", "{");
    write("good.dat", "");
    const std::string reports = "a b.dat:1:1: error: ')' with nothing open\n"
                                "c:1:2.dat:1:1: error: '(' is never closed\n"
                                "-x.dat:1:2: error: '}' does not close '['\n"
                                "-x.dat:1:1: note: '[' opened here\n"
                                "--weird:1:1: error: '{' is never closed\n";
    expect_outcome(lint({"--", "a b.dat", "c:1:2.dat", "-x.dat", "--weird", "good.dat"}), reports, "", 1);
    // Options may come among the files, so without "--" a name that begins
    // with a dash is an option, unknown here: nothing is checked.
    const child_outcome short_option = lint({"a b.dat", "-x.dat"});
    expect_outcome(short_option, "", short_option.err, 2);
    EXPECT_TRUE(short_option.err.starts_with("parencheck-lint: ")) << short_option.err;
    EXPECT_NE(short_option.err.find("'x'"), std::string::npos) << short_option.err;
    EXPECT_TRUE(short_option.err.ends_with(std::string("\n") + try_help)) << short_option.err;
    const child_outcome long_option = lint({"--weird"});
    expect_outcome(long_option, "", long_option.err, 2);
    EXPECT_NE(long_option.err.find("'--weird'"), std::string::npos) << long_option.err;
    EXPECT_TRUE(long_option.err.ends_with(std::string("\n") + try_help)) << long_option.err;
    // A path that does not begin with the dash needs no "--".
    expect_outcome(lint({"./-x.dat"}),
                   "./-x.dat:1:2: error: '}' does not close '['\n./-x.dat:1:1: note: '[' opened here\n", "", 1);
}

// The tests run as root, which every permission lets through; this file
// opens and fails at its first read instead, with EIO.
TEST_F(Lint, AFileThatFailsToReadIsTroubleAndTheOthersAreStillChecked)
{
    write_usual_files();
    const std::string unreadable = "/proc/self/mem";
    expect_outcome(lint({"good.dat", unreadable, "bad.dat"}), bad_report,
                   "parencheck-lint: " + unreadable + ": " + std::strerror(EIO) + "\n", 2);
    expect_outcome(lint({unreadable, unreadable}), "",
                   "parencheck-lint: " + unreadable + ": " + std::strerror(EIO) + "\n" +
                       "parencheck-lint: " + unreadable + ": " + std::strerror(EIO) + "\n",
                   2);
}

// ---------------------------------------------------------------------------
// Outputs that fail. A report that does not arrive is trouble; where there
// was nothing to write, nothing failed.

TEST_F(Lint, AReportThatCannotBeWrittenIsTrouble)
{
    write_usual_files();
    const std::string full =
        std::string("parencheck-lint: cannot write standard output: ") + std::strerror(ENOSPC) + "\n";
    const std::string closed =
        std::string("parencheck-lint: cannot write standard output: ") + std::strerror(EBADF) + "\n";
    // Some 8 KiB of reports: the stream's buffer fills and is written while
    // the files are checked, not only at the end.
    const std::vector<std::string> many_bad(200, "bad.dat");
    struct row {
        const char *what;
        output_kind out;
        int status;
        std::vector<std::string> arguments;
        std::string err;
    };
    const row rows[] = {
        {"/dev/full, a fault", output_kind::full, 2, {"bad.dat"}, full},
        {"/dev/full, faults around a missing file",
         output_kind::full,
         2,
         {"bad.dat", "missing.dat", "open.dat"},
         no_such_file("missing.dat") + full},
        {"/dev/full, a fault, then a missing file: the flush before its line fails",
         output_kind::full,
         2,
         {"bad.dat", "missing.dat"},
         no_such_file("missing.dat") + full},
        {"/dev/full, more reports than the buffer holds", output_kind::full, 2, many_bad, full},
        {"/dev/full, --help", output_kind::full, 2, {"--help"}, full},
        {"/dev/full, --version", output_kind::full, 2, {"--version"}, full},
        {"/dev/full, good files: nothing to write", output_kind::full, 0, {"good.dat", "good.dat"}, ""},
        {"/dev/full, quiet: nothing to write", output_kind::full, 1, {"-q", "bad.dat"}, ""},
        {"closed, a fault", output_kind::closed, 2, {"bad.dat", "good.dat"}, closed},
        {"closed, a fault, then a missing file",
         output_kind::closed,
         2,
         {"bad.dat", "missing.dat"},
         no_such_file("missing.dat") + closed},
        {"closed, --version", output_kind::closed, 2, {"--version"}, closed},
        {"closed, good files: nothing to write", output_kind::closed, 0, {"good.dat", "good.dat"}, ""},
        {"closed, quiet: nothing to write", output_kind::closed, 1, {"-q", "bad.dat", "open.dat"}, ""},
        {"closed, quiet, a missing file",
         output_kind::closed,
         2,
         {"-q", "bad.dat", "missing.dat"},
         no_such_file("missing.dat")},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint(r.arguments, {.out = r.out}), "", r.err, r.status));
    }
}

// As any filter, the linter is ended by SIGPIPE when its reader has gone,
// with no word: once something is written. With nothing to write, it never
// learns that the reader has gone.
TEST_F(Lint, AReaderThatHasGoneEndsItBySigpipe)
{
    write_usual_files();
    for (const auto &arguments : {std::vector<std::string>{"bad.dat"}, std::vector<std::string>{"good.dat", "open.dat"},
                                  std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(arguments.back());
        const child_outcome got = lint(arguments, {.out = output_kind::gone});
        ASSERT_FALSE(got.timed_out);
        EXPECT_EQ(got.signal, SIGPIPE);
        EXPECT_EQ(got.err, "");
    }
    const child_outcome nothing_written = lint({"good.dat"}, {.out = output_kind::gone});
    expect_outcome(nothing_written, "", "", 0);
}

// A name that does not say its language leaves it to the first lines,
// which are read whole before the choice, however the bytes come: a "#!"
// line cut between two writes, a first line longer than any buffer, a
// mode line on the fifth line only.
TEST_F(Lint, TheFirstLinesAreReadWholeBeforeTheLanguageIsPicked)
{
    const std::string long_line = "#" + std::string(300'000, 'a') + "\n";
    struct row {
        const char *what;
        std::string input;
        std::string tail;
        std::string report;
    };
    const row rows[] = {
        {"a #! line cut in two", "#!/usr/bin/env py", "thon3\nx = \"(\"\n", ""},
        {"a #! line cut after its newline", "#!/usr/bin/python3\n", "x = \"(\"\n", ""},
        {"a mode line after a long first line", long_line, "# -*- python -*-\nx = \"(\"\n", ""},
        {"a mode line on the fifth line, late", "\n\n\n\n", "# vim: ft=python\nx = \"(\"\n", ""},
        // The sixth line is past where a mode line is looked for.
        {"a mode line on the sixth line", "\n\n\n\n\n", "# vim: ft=python\nx = \"(\"\n",
         "<stdin>:7:6: error: '(' is never closed\n"},
        {"no line end at all", "#!/usr/bin/env python3", "", ""},
        {"no line end at all, as text", "x = (", "", "<stdin>:1:5: error: '(' is never closed\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        for (const bool non_blocking : {false, true}) {
            SCOPED_TRACE(non_blocking ? "non-blocking" : "blocking");
            const child_setup setup{.input = r.input,
                                    .tail = r.tail,
                                    .tail_after = std::chrono::milliseconds(200),
                                    .non_blocking_input = non_blocking};
            ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({}, setup), r.report, "", r.report.empty() ? 0 : 1));
        }
        // The same bytes as a file with no ending.
        write("script", r.input + r.tail);
        std::string as_file = r.report;
        if (!as_file.empty()) {
            as_file.replace(0, std::string_view("<stdin>").size(), "script");
        }
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"script"}), as_file, "", as_file.empty() ? 0 : 1));
    }
    // So a fault in the first lines of an input held open is answered only
    // when the fifth line is in: a later line could name another language.
    const child_setup held{.input = "x\n)", .in = input_kind::held_open, .time_limit = std::chrono::milliseconds(500)};
    const child_outcome waiting = lint({}, held);
    EXPECT_TRUE(waiting.timed_out) << "a language picked before its first five lines were in";
    EXPECT_EQ(waiting.out, "");
    child_setup five_lines = held;
    five_lines.input = "x\n)\n\n\n\n";
    ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({}, five_lines), "<stdin>:2:1: error: ')' with nothing open\n", "", 1));
}

// Markdown: a fenced block's code is checked by its language's rules, where
// CommonMark puts the blocks, and its places are the document's; prose,
// inline code and blocks naming no language are not.
TEST_F(Lint, MarkdownCodeBlocksAreCheckedInPlace)
{
    struct row {
        const char *what;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"prose", "Some prose: a) b) :-( [sic\n", ""},
        {"a block", "# T\n\n```c\nint f() {\n```\n", "doc.md:4:9: error: '{' is never closed\n"},
        {"a good block", "```json\n{\"a\": [1, 2]}\n```\n", ""},
        {"a block's strings and comments", "```python\nx = \"(\"  # )\n```\n", ""},
        {"a tilde fence", "~~~python\nx = (1,\n  2]\n~~~\n",
         "doc.md:3:4: error: ']' does not close '('\ndoc.md:2:5: note: '(' opened here\n"},
        {"in a block quote", "> ```js\n> f(]\n> ```\n",
         "doc.md:2:5: error: ']' does not close '('\ndoc.md:2:4: note: '(' opened here\n"},
        {"in a list item", "- item\n\n  ```sh\n  echo $(\n  ```\n", "doc.md:4:9: error: '(' is never closed\n"},
        {"a longer closing fence", "````c\n```\n{\n````\n", "doc.md:3:1: error: '{' is never closed\n"},
        {"a fence the document ends in", "text\n\n```c\n{\n", "doc.md:4:1: error: '{' is never closed\n"},
        {"the second block", "```c\n{}\n```\n\n```c\n)\n```\n", "doc.md:6:1: error: ')' with nothing open\n"},
        {"a shell session", "```sh\n$ node x.js\n{ a: 1,\n  b: 2 }\n```\n", ""},
        {"a shell script", "```bash\nx=1\n{ a; b\n```\n", "doc.md:3:1: error: '{' is never closed\n"},
        {"a bad block before a good one", "```c\n{\n```\n\n```c\n()\n```\n",
         "doc.md:2:1: error: '{' is never closed\n"},
        {"before a bad one", "- a\n\n  ```c\n  {\n  ```\n\n```c\n)\n```\n", "doc.md:4:3: error: '{' is never closed\n"},
        {"an alias, in any case", "```C++\nstd::vector<int> v{1, 2;\n```\n",
         "doc.md:2:19: error: '{' is never closed\n"},
        {"a usual name", "```JavaScript\nf(\n```\n", "doc.md:2:2: error: '(' is never closed\n"},
        {"an info string's first word", "```python title=\"x.py\"\nx = (\n```\n",
         "doc.md:2:5: error: '(' is never closed\n"},
        {"text is prose", "```text\n(\n```\n", ""},
        {"no info string", "```\n(\n```\n", ""},
        {"an unknown language", "```cobol\n(\n```\n", ""},
        {"an indented block", "para\n\n    (\n", ""},
        {"inline code", "Call `f(` now.\n", ""},
        {"a fence in an indented block is none", "    ```c\n    {\n    ```\n", ""},
        {"a suppression comment in a block", "```c\n{ // parencheck: ignore\n```\n", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write("doc.md", r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"doc.md"}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
    // Standard input named as a document, and --lang.
    const child_setup piped{.input = "```c\n{\n```\n"};
    ASSERT_NO_FATAL_FAILURE(
        expect_outcome(lint({"--stdin-filename=a.md"}, piped), "a.md:2:1: error: '{' is never closed\n", "", 1));
    ASSERT_NO_FATAL_FAILURE(
        expect_outcome(lint({"--lang=markdown"}, piped), "<stdin>:2:1: error: '{' is never closed\n", "", 1));
}

// HTML and XML: the code of <script> and <style> elements is checked by
// its language's rules, in place; tags, attributes, text and comments are
// not, nor code of a type the linter does not know.
TEST_F(Lint, HtmlScriptsAndStylesAreCheckedInPlace)
{
    struct row {
        const char *name;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"text.html", "<p title=\"a)\">:-( [sic</p>\n", ""},
        {"script.html", "<p>x</p>\n<script>\n  f(1;\n</script>\n", "script.html:3:4: error: '(' is never closed\n"},
        {"same-line.html", "<SCRIPT>f(]</SCRIPT>",
         "same-line.html:1:11: error: ']' does not close '('\nsame-line.html:1:10: note: '(' opened here\n"},
        {"strings.html", "<script>var s = \"(\", t = '</p>'; // )\n</script>", ""},
        {"style.html", "<style media=\"x>y\">\na { b: c;\n</style>", "style.html:2:3: error: '{' is never closed\n"},
        {"comment.html", "<!-- <script>f(</script> -->", ""},
        {"template.html", "<script type=\"text/template\"><% if (x) { %></script>", ""},
        {"json.html", R"(<script type="application/ld+json">{"a": [1}</script>)",
         "json.html:1:44: error: '}' does not close '['\njson.html:1:42: note: '[' opened here\n"},
        {"module.html", "<script type=module>import(</script>", "module.html:1:27: error: '(' is never closed\n"},
        {"end-tag.html", "<script>document.write('<script></script\\>');\n</script>", ""},
        {"longer-name.html", "<scripts>(</scripts>", ""},
        {"attribute.html", "<p title=\"<style>a{\">x</p><a href=x<script>f(</a>", ""},
        {"textarea.html", "<textarea><script>f(</textarea><title><style>{</title>", ""},
        {"vbscript.html", "<script language=\"vbscript\">If (a Then</script>", ""},
        {"javascript1.2.html", "<script language=\"JavaScript1.2\">f(</script>",
         "javascript1.2.html:1:35: error: '(' is never closed\n"},
        {"source.html", "<script src=\"a.js\"/>(<script>f()</script>", ""},
        {"cdata.svg", "<svg><script><![CDATA[\nif (a < b) { f(]); }\n]]></script></svg>",
         "cdata.svg:2:16: error: ']' does not close '('\ncdata.svg:2:15: note: '(' opened here\n"},
        {"commented-cdata.xhtml", "<script>//<![CDATA[\nf([]);\n//]]></script>", ""},
        {"unclosed.html", "<script>\nf(\n", "unclosed.html:2:2: error: '(' is never closed\n"},
        {"second.htm", "<script>f()</script><style>a{}</style><script>g(</script>",
         "second.htm:1:48: error: '(' is never closed\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        write(r.name, r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({r.name}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
}

// Grammars: the C of yacc's and lex's %{ %} blocks, actions and last
// sections is checked in place by the C family's rules, where the tool
// itself ends it; of the grammar around it, brackets alone count, not in
// quoted tokens, tags, comments, nor in a pattern's classes and strings.
TEST_F(Lint, GrammarsAreCheckedAsTheirToolsReadThem)
{
    struct row {
        const char *what;
        const char *name;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"a good grammar", "g.y",
         "%{\n#include <stdio.h>\n%}\n%token NUM\n%%\nexp: NUM { $$ = $1; }\n | '(' exp ')' { $$ = $2; }\n"
         " | exp '+' exp { printf(\"}\"); }\n;\n%%\nint main(void) { return 0; }\n",
         ""},
        {"an action's brace deleted", "g.y", "%%\nexp: NUM { if ($1) { $$ = 1; }\n;\n",
         "g.y:2:10: error: '{' is never closed\n"},
        {"a prologue ends at %}", "g.y", "%{\nint f() { return 1;\n%}\n%%\nexp: NUM;\n",
         "g.y:2:9: error: '{' is never closed\n"},
        {"tags, %union and %code", "g.y",
         "%union { int i; }\n%code requires { struct s { int x; }; }\n%type <std::pair<int, (x)>> exp\n"
         "%printer { fprintf(yyo, \"%d\", $$); } <i>\n%%\nexp: NUM { $<i>$ = @1.first_line; };\n",
         ""},
        {"C's own brackets in an action", "g.y", "%%\nexp: NUM { f($1; }\n;\n",
         "g.y:2:18: error: '}' does not close '('\ng.y:2:13: note: '(' opened here\n"},
        {"tokens, strings and comments of the grammar", "g.y", "%token LB \"{\" /* ( */\n%%\nexp: '{' | LB; // )\n",
         ""},
        {"C's characters and strings in an action", "g.y", "%%\nexp: NUM { char c = '}'; puts(\"{\"); } ;\n", ""},
        {"the epilogue", "g.y", "%%\nexp: NUM;\n%%\nint main() {\n", "g.y:4:12: error: '{' is never closed\n"},
        {"a stray brace of the grammar", "g.y", "%%\nexp: NUM } ;\n", "g.y:2:10: error: '}' with nothing open\n"},
        {"a suppression comment in an action", "g.y", "%%\nexp: NUM { f(; /* parencheck: ignore */ } ;\n", ""},
        {"bison's C++", "g.yy", "%%\nexp: NUM { s = R\"x(})x\"; } ;\n", ""},
        {"a good scanner", "s.l",
         "%{\n#include <stdio.h>\n%}\nDIGIT [0-9]\nID [a-z][a-z0-9]*\n%%\n{DIGIT}+ { printf(\"%s\", yytext); }\n"
         "\"(\" return '(';\n[^()] ;\n[]()] ;\n\\( ;\n(a|b){2,3} { if (x) {\n y(); } }\n%%\nint main(void) { return 0; "
         "}\n",
         ""},
        {"a pattern's parenthesis", "s.l", "%%\n(ab|c { return 1; }\n", "s.l:2:1: error: '(' is never closed\n"},
        {"an action's brace deleted", "s.l", "%%\na { if (x) { y(); }\nb { z(); }\n",
         "s.l:2:3: error: '{' is never closed\n"},
        {"a start condition's scope", "s.l", "%x STR\n%%\n<STR>{\n\\\" BEGIN(INITIAL);\n. ;\n}\n", ""},
        {"a scope left open", "s.l", "%x STR\n%%\n<STR>{\n. ;\n", "s.l:3:6: error: '{' is never closed\n"},
        {"a one-line action", "s.l", "%%\n\"{\" return '{';\n[\"] { f(); }\na |\nb { g(); }\n", ""},
        {"code before the first rule", "s.l", "%%\n  int depth = 0;\n%{\nint f(void) {\n%}\na ;\n",
         "s.l:4:13: error: '{' is never closed\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write(r.name, r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({r.name}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
}

// reStructuredText: the body of a code directive that names a language is
// checked by its rules, in place, as docutils delimits it; prose, literal
// blocks and directives with no language are not.
TEST_F(Lint, RestructuredTextCodeDirectivesAreCheckedInPlace)
{
    struct row {
        const char *what;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"prose", "Title\n=====\n\nSome prose: a) :-( [sic\n", ""},
        {"a code block", "Text.\n\n.. code-block:: python\n\n   x = (1,\n   y = 2\n",
         "doc.rst:5:8: error: '(' is never closed\n"},
        {"its options", ".. code-block:: c\n   :linenos:\n   :caption: f(\n\n   int f() {}\n", ""},
        {"code and sourcecode", ".. code:: js\n\n  f(]\n\n.. sourcecode:: sh\n\n  echo $(\n",
         "doc.rst:3:5: error: ']' does not close '('\ndoc.rst:3:4: note: '(' opened here\n"},
        {"the body ends at a line no deeper", ".. code:: c\n\n   int f() {\n\n}\n",
         "doc.rst:3:12: error: '{' is never closed\n"},
        {"nested in a list", "- item\n\n  .. code-block:: json\n\n     {\"a\": [1}\n",
         "doc.rst:5:14: error: '}' does not close '['\ndoc.rst:5:12: note: '[' opened here\n"},
        {"a literal block", "Example::\n\n   f(\n", ""},
        {"no language", ".. code::\n\n   f(\n", ""},
        {"an unknown language", ".. code-block:: cobol\n\n   f(\n", ""},
        {"the second block", ".. code:: c\n\n   {}\n\n.. code:: c\n\n   )\n",
         "doc.rst:7:4: error: ')' with nothing open\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write("doc.rst", r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"doc.rst"}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
}

// Dockerfiles: what runs is checked by the shell's rules, or as JSON in
// its exec form; the other instructions' words, comments and the data of
// here-documents are not.
TEST_F(Lint, DockerfilesCheckWhatRuns)
{
    struct row {
        const char *what;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"other instructions", "FROM debian:12 AS (build\nLABEL x=\"[beta\" y=a)\nENV A=${B:-{}\nEXPOSE 80\n", ""},
        {"a comment", "# RUN f(\nRUN true\n", ""},
        {"a shell form", "FROM x\nRUN if [ -f a ]; then echo $(date; fi\n",
         "Dockerfile:2:29: error: '(' is never closed\n"},
        {"the shell's own quotes and comments", "RUN echo '(' \")\" # [\n", ""},
        {"lower case, continued", "run apt-get update && \\\n    echo $(( 1 + 2 )\n",
         "Dockerfile:2:11: error: '(' is never closed\n"},
        {"a continuation's blank after the backslash", "RUN echo ( \\  \n  )\n", ""},
        {"comments and empty lines inside", "RUN (echo a && \\\n# done )\n\n  echo b)\n", ""},
        {"each instruction apart", "RUN (\nCMD )\n", "Dockerfile:1:5: error: '(' is never closed\n"},
        {"an exec form", "CMD [\"sh\", \"-c\", \"f(\"]\nENTRYPOINT [\"a\",\n",
         "Dockerfile:2:12: error: '[' is never closed\n"},
        {"an exec form continued", "ENTRYPOINT [\"a\", \\\n  \"b\"]\n", ""},
        {"RUN's flags", "RUN --mount=type=cache,target=/x echo $(\n", "Dockerfile:1:40: error: '(' is never closed\n"},
        {"ONBUILD and HEALTHCHECK", "ONBUILD RUN f(\n", "Dockerfile:1:14: error: '(' is never closed\n"},
        {"a health check", "HEALTHCHECK --interval=5m CMD curl -f x || exit 1)\n",
         "Dockerfile:1:50: error: ')' with nothing open\n"},
        {"a health check's NONE", "HEALTHCHECK NONE (\n", ""},
        {"a here-document's data", "RUN cat <<EOF > /etc/a.conf\n[section\nEOF\nCOPY <<-END /b\n\t(x\n\tEND\n", ""},
        {"a here-document's script", "RUN <<EOF\nset -e\nif [ -f a ]; then f(; fi\nEOF\nRUN true\n",
         "Dockerfile:3:20: error: '(' is never closed\n"},
        {"a script in Python", "RUN <<'EOF'\n#!/usr/bin/env python3\nprint(\"(\"\nEOF\n",
         "Dockerfile:3:6: error: '(' is never closed\n"},
        {"a script in a language not checked", "RUN <<EOF\n#!/usr/bin/perl\nprint (\nEOF\n", ""},
        {"PowerShell", "RUN powershell \\\n  if ((Get-Item x).y) { \\\n  }\nRUN CMD /S /C if (\n", ""},
        {"an escape character for Windows", "# escape=`\nRUN Get-Item (x `\n  -y\n", ""},
        {"a shell other than POSIX's", "SHELL [\"powershell\", \"-Command\"]\nRUN f(\nCMD [\"a\"\n",
         "Dockerfile:3:5: error: '[' is never closed\n"},
        {"a POSIX shell again", "SHELL [\"cmd\"]\nSHELL [\"/bin/bash\", \"-c\"]\nRUN f(\n",
         "Dockerfile:3:6: error: '(' is never closed\n"},
        {"a directive after a comment", "# x\n# escape=`\nRUN f(\n", "Dockerfile:3:6: error: '(' is never closed\n"},
        {"carriage returns", "RUN (echo a && \\\r\n  echo b)\r\n", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write("Dockerfile", r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"Dockerfile"}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
}

// A block's reports are the reports of its code as a file of its own, each
// place moved to where the code stands in the document: below the fence,
// right of a block quote's "> " or a list item's indent. Random C texts,
// each checked as a file and inside a document three ways.
TEST_F(Lint, MarkdownPlacesAreTheCodesMovedIntoTheDocument)
{
    std::mt19937 random(20261214); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    constexpr std::string_view alphabet = "(){}[]  ab;\n\n\"'/*#\\";
    struct container {
        const char *name;
        const char *before; // the document's lines before the code's
        std::size_t lines;  // how many
        const char *prefix; // each line of the code's
        const char *after;
    };
    const container containers[] = {
        {"bare", "Prose (\n\n```c\n", 3, "", "```\n"},
        {"quoted", "> ```c\n", 1, "> ", "> ```\n"},
        {"listed", "- item\n\n  ```c\n", 3, "  ", "  ```\n"},
    };
    std::vector<std::string> code_files{"--lang=c"};
    std::vector<std::string> documents;
    for (int round = 0; round < 150; ++round) {
        std::string code;
        const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 60)(random);
        for (std::size_t i = 0; i < length; ++i) {
            code += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        code_files.push_back(numbered("code", round, ".c"));
        ASSERT_NO_FATAL_FAILURE(write(code_files.back(), code + "\n"));
        const container &c = containers[static_cast<std::size_t>(round) % std::size(containers)];
        std::string document = c.before;
        std::size_t start = 0;
        for (std::size_t end = code.find('\n'); start <= code.size(); end = code.find('\n', start)) {
            const std::string line = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
            document += c.prefix + line + "\n";
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        documents.push_back(numbered("doc", round, ".md"));
        ASSERT_NO_FATAL_FAILURE(write(documents.back(), document + c.after));
    }
    const child_outcome as_code = lint(code_files);
    const child_outcome as_documents = lint(documents);
    ASSERT_FALSE(as_code.timed_out);
    ASSERT_FALSE(as_documents.timed_out);
    // Each line of the code's reports, moved: "codeN.c:L:C: ..." becomes
    // "docN.md:L+lines:C+prefix: ...".
    std::string want;
    std::istringstream lines(as_code.out);
    int moved = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t name_end = line.find(':');
        const std::size_t line_end = line.find(':', name_end + 1);
        const std::size_t column_end = line.find(':', line_end + 1);
        ASSERT_NE(column_end, std::string::npos) << line;
        const int round = std::stoi(line.substr(4, name_end - 6));
        const container &c = containers[static_cast<std::size_t>(round) % std::size(containers)];
        const unsigned long at_line = std::stoul(line.substr(name_end + 1, line_end - name_end - 1)) + c.lines;
        const unsigned long at_column =
            std::stoul(line.substr(line_end + 1, column_end - line_end - 1)) + std::strlen(c.prefix);
        want += numbered("doc", round, ".md") + ":" + std::to_string(at_line) + ":" + std::to_string(at_column) +
                line.substr(column_end) + "\n";
        ++moved;
    }
    EXPECT_GE(moved, 100) << "too few faults among the texts to show anything";
    EXPECT_EQ(as_documents.out, want);
}

// A Lisp file named by its first lines is read in the dialect they name,
// as its language is: Racket's here-strings, Scheme's #!eof and Emacs
// Lisp's ?( are only theirs.
TEST_F(Lint, TheFirstLinesNameALispDialectAsTheyNameTheLanguage)
{
    struct row {
        const char *what;
        const char *text;
        const char *report;
    };
    const row rows[] = {
        {"a #! line", "#!/usr/bin/env racket\n(define s #<<END\n(\nEND\n)\n", ""},
        {"a shell script handing over", "#!/bin/sh\n#|\nexec racket -u \"$0\" \"$@\"\n|#\n(f #<<END\n(\nEND\n)\n", ""},
        {"a versioned program", "#!/usr/bin/guile3.0 -s\n!#\n(f)\n#!eof\n)\n", ""},
        {"a mode line", ";;;; types.db -*- Scheme -*-\n(f)\n#!eof\n)\n", ""},
        {"a mode line of Emacs Lisp", ";; -*- mode: emacs-lisp -*-\n(list ?( ?))\n", ""},
        {"Common Lisp has none of them", ";;; -*- lisp -*-\n(f)\n#!eof\n)\n",
         "script:4:1: error: ')' with nothing open\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        write("script", r.text);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint({"script"}), r.report, "", *r.report == '\0' ? 0 : 1));
    }
    // The name says first.
    write("script.lisp", "#!/usr/bin/env racket\n(define s #<<END\n(\nEND\n)\n");
    ASSERT_NO_FATAL_FAILURE(
        expect_outcome(lint({"script.lisp"}), "script.lisp:2:1: error: '(' is never closed\n", "", 1));
}

// ---------------------------------------------------------------------------
// Inputs that do not end, and inputs too deep for the memory given.

// parencheck-where takes one byte past a fault, and waits for it; the linter
// takes none, so an input that never ends, or that is held open after the
// fault, is answered at once, once its language is known: here it is
// given, and an input that must name it itself is waited for to its fifth
// line (below).
TEST_F(Lint, AFaultIsAnsweredWithoutWaitingForMore)
{
    write_usual_files();
    struct row {
        const char *what;
        child_setup setup;
        std::string report;
    };
    const auto soon = std::chrono::milliseconds(2'000);
    const row rows[] = {
        {"endless, nothing open",
         {.input = ")", .in = input_kind::endless, .time_limit = soon},
         "<stdin>:1:1: error: ')' with nothing open\n"},
        {"endless, wrong family on the second line",
         {.input = "()\n(}", .in = input_kind::endless, .time_limit = soon},
         "<stdin>:2:2: error: '}' does not close '('\n<stdin>:2:1: note: '(' opened here\n"},
        {"held open just after the fault",
         {.input = "())", .in = input_kind::held_open, .time_limit = soon},
         "<stdin>:1:3: error: ')' with nothing open\n"},
        {"held open just after a wrong family",
         {.input = "x\n[)", .in = input_kind::held_open, .time_limit = soon},
         "<stdin>:2:2: error: ')' does not close '['\n<stdin>:2:1: note: '[' opened here\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(
            expect_outcome(lint({"--lang=text", "-", "bad.dat"}, r.setup), r.report + bad_report, "", 1));
    }
    // Without a fault, the end is waited for: held open, no answer comes.
    const child_outcome waiting =
        lint({"-"}, {.input = "()", .in = input_kind::held_open, .time_limit = std::chrono::milliseconds(500)});
    EXPECT_TRUE(waiting.timed_out) << "answered before the end of its input";
    EXPECT_EQ(waiting.out, "");
}

// AddressSanitizer reserves terabytes of address space when a program starts,
// which no small limit allows; the compiler that built the linter built this
// test too, and says whether it used it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool built_with_address_sanitizer = true;
#else
constexpr bool built_with_address_sanitizer = false;
#endif
#else
constexpr bool built_with_address_sanitizer = false;
#endif

// Opening brackets without end, under a limit of 64 MiB of address space:
// the room for them runs out, which is trouble for that input alone.
TEST_F(Lint, RunningOutOfMemoryIsTroubleForThatInputAlone)
{
    if (built_with_address_sanitizer) {
        GTEST_SKIP() << "built with AddressSanitizer, which cannot start within a small limit";
    }
    write_usual_files();
    const child_setup deep{.input = std::string(1U << 16U, '('),
                           .in = input_kind::endless,
                           .address_space = 64UL << 20U,
                           .time_limit = std::chrono::seconds(20)};
    expect_outcome(lint({"-", "good.dat", "bad.dat"}, deep), bad_report, "parencheck-lint: -: out of memory\n", 2);
    // The memory grown for the deep input does not stand in the way of the
    // next deep file, which fits.
    write("deep.dat", std::string(1U << 20U, '[') + std::string(1U << 20U, ']') + "]");
    expect_outcome(lint({"-", "deep.dat"}, deep), "deep.dat:1:2097153: error: ']' with nothing open\n",
                   "parencheck-lint: -: out of memory\n", 2);
}

// ---------------------------------------------------------------------------
// Options.

TEST_F(Lint, QuietPrintsNothingAndKeepsTheStatus)
{
    write_usual_files();
    struct row {
        std::vector<std::string> arguments;
        std::string err;
        int status;
    };
    const row rows[] = {
        {{"-q", "good.dat"}, "", 0},
        {{"-q", "bad.dat"}, "", 1},
        {{"--quiet", "good.dat", "open.dat"}, "", 1},
        {{"bad.dat", "-q"}, "", 1},
        {{"-q", "--format=github", "bad.dat"}, "", 1},
        {{"--format=sarif", "-q", "bad.dat"}, "", 1},
        {{"-q", "good.dat"}, "", 0},
        {{"-q", "bad.dat", "missing.dat"}, no_such_file("missing.dat"), 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint(r.arguments), "", r.err, r.status));
    }
    expect_outcome(lint({"-q"}, {.input = "(]"}), "", "", 1);
}

TEST_F(Lint, HelpAndVersionAnswerOnStandardOutput)
{
    write_usual_files();
    struct row {
        std::vector<std::string> arguments;
        std::string first_line;
    };
    const row rows[] = {
        {{"--help"}, "Usage: parencheck-lint [OPTION]... [--] [FILE]...\n"},
        {{"bad.dat", "--help"}, "Usage: parencheck-lint [OPTION]... [--] [FILE]...\n"},
        {{"--version"}, "parencheck-lint (parencheck) " PARENCHECK_VERSION "\n"},
        {{"-q", "--version", "bad.dat"}, "parencheck-lint (parencheck) " PARENCHECK_VERSION "\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        const child_outcome got = lint(r.arguments);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(got, got.out, "", 0));
        EXPECT_EQ(got.out.substr(0, got.out.find('\n') + 1), r.first_line);
    }
    // Every option and name that --help lists is one the linter takes.
    const std::string help = lint({"--help"}).out;
    for (const char *listed : {"-q, --quiet", "--format=FORMAT", "--lang=LANG", "--help", "--version", "  gnu ",
                               "  github ", "  sarif ", "  text "}) {
        EXPECT_NE(help.find(listed), std::string::npos) << listed;
    }
}

TEST_F(Lint, ABadOptionIsTroubleWithAPointerToHelp)
{
    write_usual_files();
    struct row {
        std::vector<std::string> arguments;
        // The first line, exactly where the words are the linter's own;
        // getopt's words are only required to name what was wrong.
        std::string message;
        bool exact;
    };
    const row rows[] = {
        {{"--format=xml", "bad.dat"},
         "parencheck-lint: unknown format 'xml' (choose one of: gnu github sarif)\n",
         true},
        {{"bad.dat", "--format=GNU"},
         "parencheck-lint: unknown format 'GNU' (choose one of: gnu github sarif)\n",
         true},
        {{"--format="}, "parencheck-lint: unknown format '' (choose one of: gnu github sarif)\n", true},
        {{"--lang=cobol", "bad.dat"},
         "parencheck-lint: unknown language 'cobol' (choose one of: text c python js rust lisp shell tex toml "
         "cmake yaml markdown rst html make m4 yacc lex dockerfile)\n",
         true},
        {{"--lang", "Python"},
         "parencheck-lint: unknown language 'Python' (choose one of: text c python js rust lisp shell tex toml "
         "cmake yaml markdown rst html make m4 yacc lex dockerfile)\n",
         true},
        {{"-x", "bad.dat"}, "'x'", false},
        {{"bad.dat", "-qz"}, "'z'", false},
        {{"--bogus"}, "'--bogus'", false},
        {{"bad.dat", "--format"}, "'--format'", false},
        {{"--lang"}, "'--lang'", false},
        {{"--help=yes"}, "'--help'", false},
        {{"-j0", "bad.dat"}, "parencheck-lint: bad number of jobs '0' (from 1 to 1024)\n", true},
        {{"--jobs=-2", "bad.dat"}, "parencheck-lint: bad number of jobs '-2' (from 1 to 1024)\n", true},
        {{"-j", "2x"}, "parencheck-lint: bad number of jobs '2x' (from 1 to 1024)\n", true},
        {{"-j", "1025"}, "parencheck-lint: bad number of jobs '1025' (from 1 to 1024)\n", true},
        {{"--jobs= 3"}, "parencheck-lint: bad number of jobs ' 3' (from 1 to 1024)\n", true},
        {{"--jobs"}, "'--jobs'", false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        const child_outcome got = lint(r.arguments);
        ASSERT_NO_FATAL_FAILURE(expect_outcome(got, "", got.err, 2));
        const std::size_t first_end = got.err.find('\n') + 1;
        const std::string first = got.err.substr(0, first_end);
        if (r.exact) {
            EXPECT_EQ(first, r.message);
        } else {
            EXPECT_TRUE(first.starts_with("parencheck-lint: ")) << first;
            EXPECT_NE(first.find(r.message), std::string::npos) << first;
        }
        EXPECT_EQ(got.err.substr(first_end), try_help);
    }
}

TEST_F(Lint, OptionsMayFollowTheFilesUntilDoubleDash)
{
    write_usual_files();
    struct row {
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
    };
    const row rows[] = {
        {{"--lang=text", "bad.dat", "good.dat"}, bad_report, "", 1},
        {{"--lang", "text", "open.dat"}, open_report, "", 1},
        {{"bad.dat", "--lang=text", "--format=gnu"}, bad_report, "", 1},
        {{"bad.dat", "--format", "gnu", "open.dat"}, bad_report + open_report, "", 1},
        {{"good.dat", "-q", "bad.dat"}, "", "", 1},
        {{"bad.dat", "--", "-q"}, bad_report, no_such_file("-q"), 2},
        {{"--", "--help", "open.dat"}, open_report, no_such_file("--help"), 2},
        {{"bad.dat", "--", "--", "open.dat"}, bad_report + open_report, no_such_file("--"), 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        ASSERT_NO_FATAL_FAILURE(expect_outcome(lint(r.arguments), r.out, r.err, r.status));
    }
    // "-" after "--" is still standard input.
    expect_outcome(lint({"--", "-"}, {.input = "}"}), "<stdin>:1:1: error: '}' with nothing open\n", "", 1);
}

} // namespace
