// The scan in-process: verdicts, how far it reads, and read errors.
#include "oracle.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace {

constexpr auto good = scan_status::good;
constexpr auto bad = scan_status::bad;
constexpr auto read_error = scan_status::read_error;

const program_under_test &plain = program_named("parencheck");

// One letter per program, in the order of all_programs: g for good, b for
// bad, e for a read error.
scan_status status_of(char letter)
{
    switch (letter) {
    case 'g':
        return good;
    case 'b':
        return bad;
    case 'e':
        return read_error;
    default:
        ADD_FAILURE() << "no status is written '" << letter << "'";
        return bad;
    }
}

struct reading {
    std::string text;
    scan_status status;
    long taken;
};

TEST(Scan, VerdictAndHowMuchOfTheStreamItTakes)
{
    const reading cases[] = {
        {"", good, 0},
        {"no brackets at all\n", good, 19},
        {"()[]{}", good, 6},
        {"([{}])\n", good, 7},
        {"a(b[c]{d})e", good, 11},
        {std::string("(\xff)", 3), good, 3},
        {std::string("(\0)", 3), good, 3},
        {"(\xc3\xa9\r\n)", good, 6},
        {"(", bad, 1},
        {"(()", bad, 3},
        // A fault: the byte after it is taken unexamined, and nothing more.
        {")", bad, 1},
        {")x", bad, 2},
        {")xyz", bad, 2},
        {"(]", bad, 2},
        {"{)", bad, 2},
        {"([)]", bad, 4},
        {"())(", bad, 4},
        {"())(((((", bad, 4},
        {"())", bad, 3},
    };
    for (const reading &c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.text << '"');
        const scanned got = scan_bytes(plain, c.text);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.taken, c.taken);
    }
}

// A linter has nothing to wait for after a fault: it takes the fault and
// stops there, so a pipe held open after it is answered at once.
TEST(Scan, TheLinterTakesNothingPastAFault)
{
    const reading cases[] = {
        {"()", good, 2}, {"(", bad, 1}, {")xyz", bad, 1}, {"(]abc", bad, 2}, {"())(", bad, 3}, {"a\n(b)]", bad, 6},
    };
    for (const reading &c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.text << '"');
        const scanned got = scan_bytes(linter, c.text);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.taken, c.taken);
    }
}

TEST(Scan, DeepNestingIsBoundOnlyByMemory)
{
    constexpr std::size_t depth = 100'000;
    const std::string open(depth, '(');
    const std::string close(depth, ')');
    EXPECT_EQ(scan_bytes(plain, open + close).status, good);
    EXPECT_EQ(scan_bytes(plain, open + close + ")").status, bad);
    EXPECT_EQ(scan_bytes(plain, open + close.substr(1)).status, bad);
}

// Mostly plain text whose brackets nest well, so that the scan reads far;
// then, for every other text, one bracket made wrong or left open.
std::string nested_text(std::mt19937 &random, std::size_t size, double bracket_share)
{
    constexpr std::string_view plain_bytes = "ab \n\t\xff\x7f\x5c\x5e\x7c;#\"";
    constexpr std::string_view openers = "([{";
    constexpr std::string_view closers = ")]}";
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::string text;
    std::string open;
    while (text.size() < size) {
        if (std::bernoulli_distribution(1.0 - bracket_share)(random)) {
            text += plain_bytes[pick(plain_bytes.size())];
        } else if (!open.empty() && pick(2) == 0) {
            text += closers[openers.find(open.back())];
            open.pop_back();
        } else {
            open += openers[pick(3)];
            text += open.back();
        }
    }
    if (pick(2) == 0) {
        while (!open.empty()) {
            text += closers[openers.find(open.back())];
            open.pop_back();
        }
    } else if (!text.empty()) {
        text[pick(text.size())] = closers[pick(3)];
    }
    return text;
}

// The bulk skip works in blocks of the stream's buffer, and the buffer is
// refilled part way through a text: neither may change the verdict or how
// much is taken, whatever the place of a bracket, of a fault or of the end
// relative to a block's edge or a refill.
TEST(Scan, NeitherBlocksNorRefillsChangeWhatIsDecidedOrTaken)
{
    // A fixed seed: a failure must come back on the next run to be mended.
    std::mt19937 random(20261211); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    const std::size_t buffer_sizes[] = {0, 1, 63, 64, 65, 200};
    const std::vector<vector_isa> isas = available_vector_isas();
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 400)(random);
        const std::string text = nested_text(random, size, round % 3 == 0 ? 0.3 : 0.02);
        const auto agrees = [&](const program_under_test &p, const oracle_rules &rules) {
            const oracle_answer want = oracle(rules, text);
            for (const vector_isa isa : isas) {
                for (const std::size_t buffer_size : buffer_sizes) {
                    SCOPED_TRACE(testing::Message()
                                 << p.rules.name << ", " << name_of(isa) << ", buffer " << buffer_size << ", "
                                 << text.size() << " bytes: \"" << text << '"');
                    const scanned got = scan_bytes(p, text, buffer_size, isa);
                    ASSERT_EQ(got.status, want.good ? good : bad);
                    ASSERT_EQ(got.taken, static_cast<long>(want.taken));
                    ASSERT_EQ(got.place, want.place);
                }
            }
        };
        for (std::size_t i = 0; i < all_programs.size(); ++i) {
            ASSERT_NO_FATAL_FAILURE(agrees(all_programs[i], oracle_programs[i]));
        }
        ASSERT_NO_FATAL_FAILURE(agrees(linter, oracle_linter));
    }
}

// The linter's source, small enough that the texts of these tests fill it
// and move what it keeps to its front.
using small_file_buffer = basic_file_buffer<160, 96>;

// Calls read.template operator()<V>(in) on a memory stream of text, for
// each way V of searching plain bytes that this processor runs and each size
// of the stream's buffer, which puts the ends of the stream's fills, and of
// the linter's reads, elsewhere in the text.
template <typename Read> void for_each_way_of_reading(const std::string &text, Read read)
{
    const std::size_t buffer_sizes[] = {0, 1, 63, 64, 65, 200};
    for (const vector_isa isa : available_vector_isas()) {
        for (const std::size_t buffer_size : buffer_sizes) {
            SCOPED_TRACE(testing::Message() << name_of(isa) << ", buffer " << buffer_size << ": \"" << text << '"');
            std::vector<char> buffer(buffer_size);
            std::FILE *in = fmemopen(const_cast<char *>(text.empty() ? buffer.data() : text.data()), text.size(), "r");
            ASSERT_NE(in, nullptr);
            if (buffer_size != 0) {
                ASSERT_EQ(std::setvbuf(in, buffer.data(), _IOFBF, buffer_size), 0);
            }
            with_vectors(isa, [&]<typename V>() { read.template operator()<V>(in); });
            std::fclose(in);
        }
    }
}

// Reads the whole of in, which holds text, with the cursor's moves in a
// random order, checking each value, the source's offset and the place of
// each byte taken against the text itself.
template <typename Source, typename V>
void read_in_any_order(std::FILE *in, const std::string &text, std::mt19937 &random)
{
    using specials = byte_set<'#', '"'>;
    cursor<Source, byte_places, V, specials> reader(in);
    std::size_t next = 0; // the index of the next byte to take
    const auto is_in = [](unsigned marks, char c) {
        const auto byte = static_cast<unsigned char>(c);
        return ((marks & BRACKETS) != 0 && bracket_kind(byte) != KIND_OTHER) ||
               ((marks & NEWLINES) != 0 && c == '\n') || ((marks & SPECIALS) != 0 && specials::holds(byte));
    };
    for (;;) {
        const int move = std::uniform_int_distribution<int>(0, 4)(random);
        const char *const names[] = {"next_value", "next_bracket", "next_marked(SPECIALS|NEWLINES)",
                                     "next_marked(BRACKETS|SPECIALS)", "peek"};
        const unsigned marks[] = {0, BRACKETS, SPECIALS | NEWLINES, BRACKETS | SPECIALS, 0};
        if (move == 4) {
            ASSERT_EQ(reader.peek(), next < text.size() ? static_cast<unsigned char>(text[next]) : EOF) << "peek";
            continue;
        }
        const int got = move == 0 ? reader.next_value() : reader.next_marked(marks[move]);
        if (move != 0) {
            while (next < text.size() && !is_in(marks[move], text[next])) {
                ++next;
            }
        }
        if (next == text.size()) {
            ASSERT_EQ(got, EOF);
            return;
        }
        ASSERT_EQ(got, static_cast<unsigned char>(text[next])) << names[move] << " at " << next;
        ++next;
        ASSERT_EQ(reader.offset(), next);
        // Places are asked of brackets, never of a newline, which counts as
        // the start of the next line.
        if (got != '\n') {
            const place here = reader.places().here();
            ASSERT_EQ(std::to_string(here.line) + ":" + std::to_string(here.column), line_and_column(text, next - 1));
        }
    }
}

// The cursor's moves, in any order, read the source as one byte at a time
// would: a value taken by one move is never given again by another, a peek
// takes nothing, the source is left where the bytes taken end (the stream
// of the programs at that offset), and the place of the last byte taken is
// counted right. Each size of the stream's buffer puts the ends of the
// stream's fills, and of the linter's reads, elsewhere in the text.
TEST(Cursor, AnyMixOfMovesReadsAsOneByteAtATime)
{
    std::mt19937 random(20261212); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 300)(random);
        const std::string text = nested_text(random, size, round % 2 == 0 ? 0.3 : 0.03);
        for_each_way_of_reading(text, [&]<typename V>(std::FILE *in) {
            read_in_any_order<stream_source, V>(in, text, random);
            ASSERT_EQ(std::fseek(in, 0, SEEK_SET), 0);
            read_in_any_order<file_buffer, V>(in, text, random);
            ASSERT_EQ(std::fseek(in, 0, SEEK_SET), 0);
            read_in_any_order<small_file_buffer, V>(in, text, random);
        });
    }
}

// Reads the whole of in, which holds text, by searches that stay within
// the cursor's reach, with a byte taken on its own now and then as a lexer
// takes one after a stop: every search's bytes, the one it returns with
// them, are what recent() gives back, and a search passes over no mark.
template <typename V> void read_in_reach(std::FILE *in, const std::string &text, std::mt19937 &random)
{
    using specials = byte_set<'#', '"'>;
    constexpr std::size_t reach = 128;
    constexpr unsigned marks = BRACKETS | SPECIALS | NEWLINES;
    cursor<small_file_buffer, byte_places, V, specials, reach> reader(in);
    std::size_t next = 0;
    for (int got = 0; got != EOF;) {
        const std::size_t from = next;
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
            got = reader.next_value();
            ASSERT_EQ(got, next < text.size() ? static_cast<unsigned char>(text[next]) : EOF) << "next_value";
            next += got == EOF ? 0 : 1;
            continue;
        }
        got = reader.next_marked_in_reach(marks);
        std::size_t mark = from;
        while (mark < text.size() && (bracket_kind(static_cast<unsigned char>(text[mark])) == KIND_OTHER &&
                                      text[mark] != '\n' && !specials::holds(text[mark]))) {
            ++mark;
        }
        if (got == NOTHING_MARKED) {
            next = reader.offset();
            ASSERT_GT(next, from) << "a search in reach that took nothing";
            ASSERT_LE(next, mark) << "a search in reach that passed over a mark";
        } else {
            ASSERT_EQ(got, mark < text.size() ? static_cast<unsigned char>(text[mark]) : EOF);
            next = std::min(mark + 1, text.size());
            ASSERT_EQ(reader.offset(), next);
        }
        ASSERT_LE(next - from, reach) << "from " << from;
        std::string back(next - from, '\0');
        ASSERT_EQ(reader.recent(back.data(), back.size()), back.size());
        ASSERT_EQ(back, text.substr(from, next - from)) << "from " << from;
    }
}

// Runs of plain bytes of any length, the reach's included, between marks.
TEST(Cursor, ASearchInReachLetsALexerReadAgainEveryBytePassed)
{
    std::mt19937 random(20261213); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    const std::string_view plain = "ab $\t";
    const std::string_view marked = "()[]{}#\"\n";
    for (int round = 0; round < 100; ++round) {
        std::string text;
        const int runs = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < runs; ++i) {
            const std::size_t run = std::uniform_int_distribution<std::size_t>(0, 400)(random);
            for (std::size_t k = 0; k < run; ++k) {
                text += plain[std::uniform_int_distribution<std::size_t>(0, plain.size() - 1)(random)];
            }
            text += marked[std::uniform_int_distribution<std::size_t>(0, marked.size() - 1)(random)];
        }
        for_each_way_of_reading(text, [&]<typename V>(std::FILE *in) { read_in_reach<V>(in, text, random); });
    }
}

// Reads the whole of in, which holds text, by searches whose passed bytes
// are asked after each: all of them, or, past what the source keeps, at
// least the last KEEPS of them, said to be cut; never a byte that was not
// passed.
template <typename V> void read_looking_back(std::FILE *in, const std::string &text)
{
    using specials = byte_set<'#', '"'>;
    constexpr unsigned marks = BRACKETS | SPECIALS;
    cursor<small_file_buffer, byte_places, V, specials, 0, true> reader(in);
    for (std::size_t from = 0;;) {
        const int got = reader.next_marked(marks);
        if (got == EOF) {
            return;
        }
        const std::size_t at = reader.offset() - 1;
        const passed_bytes passed = reader.passed();
        const std::string_view bytes(passed.begin, static_cast<std::size_t>(passed.end - passed.begin));
        const std::string_view all = std::string_view(text).substr(from, at - from);
        ASSERT_EQ(all.substr(all.size() - std::min(all.size(), bytes.size())), bytes) << "from " << from;
        if (passed.cut) {
            ASSERT_GE(bytes.size(), small_file_buffer::KEEPS) << "from " << from;
            ASSERT_LT(bytes.size(), all.size()) << "from " << from;
        } else {
            ASSERT_EQ(bytes.size(), all.size()) << "from " << from;
        }
        from = at + 1;
    }
}

// Runs of plain bytes from none to several times what the source keeps, so
// that what a search passed is moved, cut or both.
TEST(Cursor, ASearchTellsTheBytesItPassedUpToTheBoundItKeeps)
{
    std::mt19937 random(20261214); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (int round = 0; round < 100; ++round) {
        std::string text;
        const int runs = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < runs; ++i) {
            const std::size_t run = std::uniform_int_distribution<std::size_t>(0, 500)(random);
            for (std::size_t k = 0; k < run; ++k) {
                text += "ab \n"[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
            }
            text += "()#\""[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
        }
        for_each_way_of_reading(text, [&]<typename V>(std::FILE *in) { read_looking_back<V>(in, text); });
    }
}

TEST(Scan, EachProgramDiffersAtItsOnePoint)
{
    struct row {
        std::string text;
        // parencheck, -nonempty, -strict, -terse, -where
        std::string_view statuses;
        long strict_taken;
    };
    const row rows[] = {
        {"", "gbggg", 0},     {"\n", "ggbgg", 1},  {"\xff", "ggbgg", 1},   {"()", "ggggg", 2}, {"()\n", "ggbgg", 3},
        {"()[]", "ggggg", 4}, {"(a)", "ggbgg", 3}, {"(a)bcd", "ggbgg", 3}, {"(", "bbbbb", 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "input \"" << r.text << '"');
        ASSERT_EQ(r.statuses.size(), all_programs.size()) << "one letter per program";
        for (std::size_t i = 0; i < all_programs.size(); ++i) {
            EXPECT_EQ(scan_bytes(all_programs[i], r.text).status, status_of(r.statuses[i]))
                << all_programs[i].rules.name;
        }
        EXPECT_EQ(scan_bytes(program_named("parencheck-strict"), r.text).taken, r.strict_taken);
    }
}

// A stream that yields its bytes, then fails as a broken device does.
struct failing_source {
    std::string bytes;
    std::size_t at = 0;
};

ssize_t read_then_fail(void *cookie, char *buf, std::size_t size)
{
    auto *source = static_cast<failing_source *>(cookie);
    if (source->at == source->bytes.size()) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, source->bytes.size() - source->at);
    std::copy_n(source->bytes.data() + source->at, n, buf);
    source->at += n;
    return static_cast<ssize_t>(n);
}

scan_result scan_failing(const program_under_test &p, const std::string &before_failure)
{
    failing_source source{before_failure};
    std::FILE *in = fopencookie(&source, "r", {read_then_fail, nullptr, nullptr, nullptr});
    if (in == nullptr) {
        std::abort();
    }
    scan_result result = p.scan(in, best_vector_isa());
    stack_free(result.open);
    result.open = nullptr;
    std::fclose(in);
    return result;
}

TEST(Scan, AReadErrorLeavesNoVerdictUnlessAFaultCameFirst)
{
    struct row {
        std::string before_failure;
        // parencheck, -nonempty, -strict, -terse, -where
        std::string_view statuses;
    };
    const row rows[] = {
        // Nothing read at all: not even the empty input is known.
        {"", "eeeee"},
        // So far so good, but the rest could still spoil it.
        {"()", "eeeee"},
        {"((", "eeeee"},
        // A fault settled the verdict; the failure was the value past it.
        {")", "bbbbb"},
        {"(]", "bbbbb"},
        {"(a", "eebee"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "bytes before the failure \"" << r.before_failure << '"');
        ASSERT_EQ(r.statuses.size(), all_programs.size()) << "one letter per program";
        for (std::size_t i = 0; i < all_programs.size(); ++i) {
            const scan_result got = scan_failing(all_programs[i], r.before_failure);
            EXPECT_EQ(got.status, status_of(r.statuses[i])) << all_programs[i].rules.name;
            if (got.status == read_error) {
                EXPECT_EQ(got.error_number, EIO);
            }
        }
    }
}

} // namespace
