// The linter's reports, written in-process to a stream in memory: each
// fault of the fixtures below in each format, byte for byte, so that the
// words, the notes, the places and the escapes of every format are held to
// what the tools that read them expect.
#include "lint/report.hpp"
#include "messages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

// What write writes to a stream in memory.
std::string captured(const std::function<void(std::FILE *)> &write)
{
    // open_memstream, from POSIX, gives a FILE whose bytes collect in a buffer of its own; data
    // and size hold them only after a flush or close.
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&data, &size);
    // The test is marked failed and an empty text returned, so the comparisons that follow fail as
    // well.
    if (out == nullptr) {
        ADD_FAILURE() << "no stream in memory";
        return "";
    }
    write(out);
    // Closing first sets data and size to all that was written; the buffer is then the caller's to
    // free.
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// What a reporter of that format writes for the calls of write, finish()
// included.
std::string written(output_format format, const std::function<void(reporter &)> &write)
{
    // The reporter is made, used, finished and destroyed before captured closes the stream, so
    // whatever finish() writes, such as the end of a SARIF log, is in the text.
    return captured([format, &write](std::FILE *out) {
        const std::unique_ptr<reporter> r = make_reporter(format, out);
        write(*r);
        r->finish();
    });
}

// The results of a SARIF log, without the head and the invocation around
// them, which depend on the working directory and the version.
std::string sarif_results(const std::string &log)
{
    // The text between the first "\"results\": [" and the first closing of the list before
    // "invocations". Worked: for "\"results\": [\n        {...}\n      ],\n      \"invocations\""
    // it returns "\n        {...}", the form of each case's sarif text.
    static constexpr std::string_view open = "\"results\": [";
    static constexpr std::string_view close = "      ],\n      \"invocations\"";
    const std::size_t from = log.find(open);
    const std::size_t to = log.find(close);
    // Returning the whole log behind a prefix makes the failed comparison show it.
    if (from == std::string::npos || to == std::string::npos || to < from) {
        return "no results in: " + log;
    }
    std::string results = log.substr(from + open.size(), to - from - open.size());
    // Dropping the last newline makes an empty list of results come out as "".
    if (!results.empty() && results.back() == '\n') {
        results.pop_back();
    }
    return results;
}

fault_report token_fault(std::string_view opening, place at)
{
    fault_report fault{.kind = fault_kind::token_left_open, .at = at};
    fault.token.add(opening);
    return fault;
}

// The fixtures: a fault of each kind, with and without a note of the
// bracket met and a hint.
const fault_report nothing_open{.kind = fault_kind::nothing_open, .bracket = ')', .at = {2, 1}};
// A place is {line, column}, so .at = {1, 4} prints as 1:4; opener and opened_at give the note
// "'(' opened here" at 1:2.
const fault_report wrong_family{
    .kind = fault_kind::wrong_family, .bracket = ']', .at = {1, 4}, .opener = '(', .opened_at = {1, 2}};
// A missing_before hint becomes a note at its own place, 7:1, reading "'}' is probably missing
// before this line".
const fault_report left_open_hinted{.kind = fault_kind::left_open,
                                    .bracket = '{',
                                    .at = {3, 5},
                                    .opener = '{',
                                    .hint = {hint_kind::missing_before, '}', {7, 1}}};
// An extra hint on a closing bracket reads "this ']' is probably extra", with no more words.
const fault_report wrong_family_hinted{.kind = fault_kind::wrong_family,
                                       .bracket = ']',
                                       .at = {1, 4},
                                       .opener = '(',
                                       .opened_at = {1, 2},
                                       .hint = {hint_kind::extra, ']', {1, 4}}};
// An extra hint on an opening bracket adds "or not closed on its line".
const fault_report opening_extra{.kind = fault_kind::left_open,
                                 .bracket = '(',
                                 .at = {4, 9},
                                 .opener = '(',
                                 .hint = {hint_kind::extra, '(', {4, 9}}};

const checked_file plain{"src/a.c", false};
// A colon, a comma, a space, quotes and a percent sign: each format's
// escapes at once.
const checked_file odd{R"(we:ird, "100%".c)", false};
// The true mark gives reports naming <stdin> in the GNU and GitHub forms, and in SARIF a
// description takes the place of a uri.
const checked_file standard_input{STDIN_NAME, true};

// One fault in one file with what each format must write for it: gnu and github are whole outputs,
// sarif only the results text as sarif_results cuts it, starting with a newline; what labels
// failures.
struct report_case {
    const char *what;
    checked_file file;
    fault_report fault;
    const char *gnu;
    const char *github;
    const char *sarif;
};

// The cases follow the rules' order, ruleIndex 0 to 3. GitHub folds a wrong family's note into the
// error as "opened at 1:2" and writes hints as ::notice lines. It escapes ':', ',' and '%' in the
// file name as %3A, %2C and %25 but keeps spaces and quotes, while a SARIF uri also escapes those
// as %20 and %22, and GNU escapes nothing.
std::array<report_case, 7> report_cases()
{
    return {
        report_case{
            "a closing bracket with nothing open",
            plain,
            nothing_open,
            "src/a.c:2:1: error: ')' with nothing open\n",
            "::error file=src/a.c,line=2,col=1,title=parencheck::')' with nothing open\n",
            R"(
        {"ruleId": "nothing-open", "ruleIndex": 0, "level": "error", "message": {"text": "')' with nothing open"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 2, "startColumn": 1}}}]})",
        },
        report_case{
            "the wrong family, with a note of the bracket met",
            plain,
            wrong_family,
            "src/a.c:1:4: error: ']' does not close '('\nsrc/a.c:1:2: note: '(' opened here\n",
            "::error file=src/a.c,line=1,col=4,title=parencheck::']' does not close '(' opened at 1:2\n",
            R"(
        {"ruleId": "wrong-family", "ruleIndex": 1, "level": "error", "message": {"text": "']' does not close '('"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 1, "startColumn": 4}}}],
         "relatedLocations": [{"id": 1, "physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 1, "startColumn": 2}}, "message": {"text": "'(' opened here"}}]})",
        },
        report_case{
            "a bracket never closed, with a hint",
            plain,
            left_open_hinted,
            "src/a.c:3:5: error: '{' is never closed\nsrc/a.c:7:1: note: '}' is probably missing before this line\n",
            "::error file=src/a.c,line=3,col=5,title=parencheck::'{' is never closed\n"
            "::notice file=src/a.c,line=7,col=1,title=parencheck::'}' is probably missing before this line\n",
            R"(
        {"ruleId": "never-closed", "ruleIndex": 2, "level": "error", "message": {"text": "'{' is never closed"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 3, "startColumn": 5}}}],
         "relatedLocations": [{"id": 1, "physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 7, "startColumn": 1}}, "message": {"text": "'}' is probably missing before this line"}}]})",
        },
        report_case{
            "an opening bracket probably extra",
            plain,
            opening_extra,
            "src/a.c:4:9: error: '(' is never closed\n"
            "src/a.c:4:9: note: this '(' is probably extra, or not closed on its line\n",
            "::error file=src/a.c,line=4,col=9,title=parencheck::'(' is never closed\n"
            "::notice file=src/a.c,line=4,col=9,title=parencheck::this '(' is probably extra, or not closed on its "
            "line\n",
            R"(
        {"ruleId": "never-closed", "ruleIndex": 2, "level": "error", "message": {"text": "'(' is never closed"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 4, "startColumn": 9}}}],
         "relatedLocations": [{"id": 1, "physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 4, "startColumn": 9}}, "message": {"text": "this '(' is probably extra, or not closed on its line"}}]})",
        },
        report_case{
            "a token never closed, on standard input",
            standard_input,
            token_fault("/*", {1, 1}),
            "<stdin>:1:1: error: '/*' is never closed\n",
            "::error file=<stdin>,line=1,col=1,title=parencheck::'/*' is never closed\n",
            R"(
        {"ruleId": "token-never-closed", "ruleIndex": 3, "level": "error", "message": {"text": "'/*' is never closed"},
         "locations": [{"physicalLocation": {"artifactLocation": {"description": {"text": "standard input"}}, "region": {"startLine": 1, "startColumn": 1}}}]})",
        },
        report_case{
            "a name and a message that need escaping, with a note and a hint",
            odd,
            wrong_family_hinted,
            R"(we:ird, "100%".c:1:4: error: ']' does not close '(')"
            "\n"
            R"(we:ird, "100%".c:1:2: note: '(' opened here)"
            "\n"
            R"(we:ird, "100%".c:1:4: note: this ']' is probably extra)"
            "\n",
            R"(::error file=we%3Aird%2C "100%25".c,line=1,col=4,title=parencheck::']' does not close '(' opened at 1:2)"
            "\n"
            R"(::notice file=we%3Aird%2C "100%25".c,line=1,col=4,title=parencheck::this ']' is probably extra)"
            "\n",
            R"(
        {"ruleId": "wrong-family", "ruleIndex": 1, "level": "error", "message": {"text": "']' does not close '('"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "we%3Aird%2C%20%22100%25%22.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 1, "startColumn": 4}}}],
         "relatedLocations": [{"id": 1, "physicalLocation": {"artifactLocation": {"uri": "we%3Aird%2C%20%22100%25%22.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 1, "startColumn": 2}}, "message": {"text": "'(' opened here"}}, {"id": 2, "physicalLocation": {"artifactLocation": {"uri": "we%3Aird%2C%20%22100%25%22.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 1, "startColumn": 4}}, "message": {"text": "this ']' is probably extra"}}]})",
        },
        report_case{
            "a token whose opening needs escaping",
            plain,
            token_fault("%\"", {2, 3}),
            "src/a.c:2:3: error: '%\"' is never closed\n",
            "::error file=src/a.c,line=2,col=3,title=parencheck::'%25\"' is never closed\n",
            R"(
        {"ruleId": "token-never-closed", "ruleIndex": 3, "level": "error", "message": {"text": "'%\"' is never closed"},
         "locations": [{"physicalLocation": {"artifactLocation": {"uri": "src/a.c", "uriBaseId": "SRCROOT"}, "region": {"startLine": 2, "startColumn": 3}}}]})",
        },
    };
}

TEST(Report, EachFaultInEachFormat)
{
    // A fresh reporter for each format writes the case's one fault; the quiet one writes nothing
    // even then.
    for (const report_case &c : report_cases()) {
        const auto one = [&c](reporter &r) {
            r.fault(c.file, c.fault);
        };
        EXPECT_EQ(written(output_format::gnu, one), c.gnu) << c.what;
        EXPECT_EQ(written(output_format::github, one), c.github) << c.what;
        EXPECT_EQ(sarif_results(written(output_format::sarif, one)), c.sarif) << c.what;
        EXPECT_EQ(written(output_format::quiet, one), "") << c.what;
    }
}

// Reports of several files follow one another; in SARIF, as the results
// of one log, in the order of the files.
TEST(Report, FilesInTurn)
{
    // One reporter takes all seven faults of the cases, in their order, before finish().
    const auto all = [](reporter &r) {
        for (const report_case &c : report_cases()) {
            r.fault(c.file, c.fault);
        }
    };
    std::string gnu;
    std::string github;
    std::string sarif;
    for (const report_case &c : report_cases()) {
        gnu += c.gnu;
        github += c.github;
        // The SARIF results are joined as one list: a comma before each but the first, each
        // starting with its own newline.
        sarif += std::string(sarif.empty() ? "" : ",") + c.sarif;
    }
    EXPECT_EQ(written(output_format::gnu, all), gnu);
    EXPECT_EQ(written(output_format::github, all), github);
    EXPECT_EQ(sarif_results(written(output_format::sarif, all)), sarif);
}

// The SARIF log declares a rule per kind of fault, in the order its
// results count them by, and tells of a file that could not be checked.
TEST(Report, SarifRulesAndTrouble)
{
    // A log with no faults must still declare the rules. Each is searched from where the one
    // before was found, so a rule out of the fault_messages order is not found and the assertion
    // stops the test.
    const std::string clean = written(output_format::sarif, [](reporter & /*r*/) {});
    std::size_t at = 0;
    for (const fault_message &m : fault_messages) {
        const std::size_t found =
            clean.find(std::string(R"({"id": ")") + m.rule_id + R"(", "name": ")" + m.rule_name, at);
        ASSERT_NE(found, std::string::npos) << m.rule_id << " missing or out of order in:\n" << clean;
        at = found;
    }
    EXPECT_NE(clean.find("\"version\": \"" PARENCHECK_VERSION "\""), std::string::npos) << clean;
    EXPECT_NE(clean.find(R"({"executionSuccessful": true})"), std::string::npos) << clean;
    EXPECT_EQ(sarif_results(clean), "");

    // A file that could not be checked turns executionSuccessful false and adds a notification
    // with its message and the file's escaped uri, with no region.
    const std::string troubled = written(output_format::sarif, [](reporter &r) { r.trouble(odd, "No such file"); });
    EXPECT_NE(
        troubled.find(
            R"({"executionSuccessful": false, "toolExecutionNotifications": [)"
            "\n          "
            R"({"level": "error", "message": {"text": "No such file"}, "locations": [{"physicalLocation": {"artifactLocation": {"uri": "we%3Aird%2C%20%22100%25%22.c", "uriBaseId": "SRCROOT"}}}]}])"),
        std::string::npos)
        << troubled;
}

} // namespace

namespace {

// What put_source_line writes for a line, the caret under column.
std::string shown_line(std::string_view text, std::uint64_t column, int width = 80, bool whole = true)
{
    return captured([&](std::FILE *out) {
        // The line is always numbered 7 and shown without colour. Both prefixes, "    7 | " and "
        // | ", are eight wide, so the caret's offset in its line equals the shown byte's.
        put_source_line(out, {7, std::string(text), whole}, column, {.colour = false, .source = true, .width = width});
    });
}

} // namespace

// A line under its report: the caret drawn under the byte of the column,
// whatever the bytes before it take on a terminal.
TEST(SourceLine, TheCaretStandsUnderTheColumnsByte)
{
    struct row {
        const char *what;
        std::string text;
        std::uint64_t column;
        const char *shown;
    };
    // Columns count bytes from 1. A tab runs to the next multiple of 8, so in "\tf(]" the ']' at
    // byte 4 is shown 11th: eight for the tab, then 'f' and '('. An escaped byte shows as four
    // characters, so the '(' at byte 9 of the control row is shown 21st. Characters of two and
    // three bytes take one place each, so byte 6 is shown third.
    const row rows[] = {
        {"plain", "f(a[1);", 6,
         "    7 | f(a[1);\n"
         "      |      ^\n"},
        {"a tab to its stop", "\tf(]", 4,
         "    7 |         f(]\n"
         "      |           ^\n"},
        {"a tab after text", "ab\t(", 4,
         "    7 | ab      (\n"
         "      |         ^\n"},
        {"UTF-8, a column a character", "\xc3\xa9\xe2\x82\xac(", 6,
         "    7 | \xc3\xa9\xe2\x82\xac(\n"
         "      |   ^\n"},
        {"control bytes and invalid UTF-8 escaped", std::string("a\x01\xff\x1b[2J\x7f(", 9), 9,
         "    7 | a\\x01\\xff\\x1b[2J\\x7f(\n"
         "      |                     ^\n"},
        {"a C1 control escaped", "\xc2\x9b(", 3,
         "    7 | \\xc2\\x9b(\n"
         "      |         ^\n"},
        {"a place just past the end", "(", 2,
         "    7 | (\n"
         "      |  ^\n"},
    };
    for (const row &r : rows) {
        // Each failure names its row.
        SCOPED_TRACE(r.what);
        EXPECT_EQ(shown_line(r.text, r.column), r.shown);
    }
}

// A line too wide for the terminal is cut around the caret, which stays in
// sight, "..." where it is cut; a line kept in part is cut at its end.
TEST(SourceLine, ALongLineIsCutAroundTheCaret)
{
    // The '(' is byte 201 of 401, so at width 60 both ends must go.
    const std::string line = std::string(200, 'a') + "(" + std::string(200, 'b');
    const std::string shown = shown_line(line, 201, 60);
    const std::size_t first_end = shown.find('\n');
    const std::string text = shown.substr(0, first_end);
    const std::string caret = shown.substr(first_end + 1);
    EXPECT_TRUE(text.starts_with("    7 | ...a")) << text;
    EXPECT_TRUE(text.ends_with("b...")) << text;
    EXPECT_LE(text.size(), 60U) << text;
    // The caret sits under the '(' because both lines carry prefixes of one width.
    EXPECT_EQ(text.find('('), caret.find('^')) << shown;
    // A line kept only in part ends in "..." even when it fits the width.
    EXPECT_EQ(shown_line("x = (", 5, 80, false), "    7 | x = (...\n      |     ^\n");
    // Wide enough, nothing is cut.
    EXPECT_EQ(shown_line(std::string(50, 'a') + ")", 51, 80).find("..."), std::string::npos);
}
