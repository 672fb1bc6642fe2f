// Reading the input: a cursor that owns a source of bytes (byte_source.hpp)
// while a scan reads it, and whose moves are the only way to read it.
//
// Between the values a lexer examines, next_marked passes over the bytes
// that are not marked, a block at a time inside the bytes the source holds
// (blocks.hpp), and keeps the marks of the current block as bits, so that
// each is found without a second look. Where the source holds nothing it
// can show, every byte comes from a call. Either way the source ends up
// exactly where as many single takes would leave it.
//
// A lexer that tells a token by the bytes before it looks back (recent(),
// passed()): those bytes are still behind the next one in the source's
// buffer, which keeps, across a refill, as many as the lexer declared it
// reads back (lexer.hpp), up to the source's bound. Only a cursor made for
// such a lexer keeps anything, and only the linter's source (file_buffer.hpp)
// can keep anything.
//
// A lexer that must read every byte passed over (the shell's words) asks
// next_marked_in_reach instead: the search also stops before the bytes it
// passed would leave the reach of recent(), and returns NOTHING_MARKED, so
// that a run of plain bytes is read in pieces as long as it is.
#ifndef PARENCHECK_CURSOR_HPP
#define PARENCHECK_CURSOR_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "byte_source.hpp"
#include "lines.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace cursor_detail {

// Whether a record of places wants to be told of each line as it begins
// (lines.hpp): only the linter's does.
template <typename Places> constexpr bool tracks_lines()
{
    if constexpr (requires { Places::tracks_lines; }) {
        return Places::tracks_lines;
    }
    return false;
}

} // namespace cursor_detail

// The bytes next_marked passed over before the byte it returned, in text
// order, and whether bytes before begin were passed too but are out of
// reach: more than the source keeps.
struct passed_bytes {
    const char *begin;
    const char *end;
    bool cut;
};

// Source is where the bytes come from (byte_source.hpp). Places is the
// record that counts lines and columns, or the one that does not
// (places.hpp); the cursor tells it of every byte it takes, by call or in
// bulk, and of the newlines among them as masks. A record that tracks lines
// (the linter's) is also told how each line begins and how the one before
// it ended: the search then stops at every newline, and the bytes after one
// are measured as they are taken or passed, so that a line is told the same
// whatever the source holds. V is the vectors the search is made with
// (vectors.hpp), Specials the bytes besides brackets and newlines that the
// language's lexer moves to (blocks.hpp). Recent is how many of the last
// bytes taken a lexer may read again (recent()), the ones passed in bulk
// included; LooksBack says whether it asks for the bytes each search passed
// over (passed()). Both are the bytes the source keeps behind the next one.
template <byte_source Source, typename Places, typename V, typename Specials = byte_set<>, std::size_t Recent = 0,
          bool LooksBack = false>
class cursor {
    static_assert(Recent <= Source::KEEPS && (!LooksBack || Source::KEEPS > 0),
                  "a lexer that looks back is read from a source that keeps bytes behind");

  public:
    template <typename Input> explicit cursor(Input in) : source_(in)
    {
    }

    // The next value of the source: a byte 0..255, or EOF at its end or on
    // a read error (which failed() tells apart).
    [[gnu::always_inline]] int next_value()
    {
        if (block_ != nullptr) {
            // The byte about to be taken is no longer ahead.
            const std::ptrdiff_t at = source_.ahead().begin - block_;
            if (at < block_length_) {
                forget_up_to(static_cast<unsigned>(at));
            } else {
                leave_block();
            }
        }
        return take();
    }

    // The next byte of the marks asked for (blocks.hpp), or EOF: the bytes
    // before it are taken and ignored.
    int next_marked(unsigned marks)
    {
        return search<false>(marks);
    }

    // The same, or NOTHING_MARKED: the bytes passed over and the one
    // returned are never more than the Recent that recent() gives back.
    int next_marked_in_reach(unsigned marks)
    {
        static_assert(Recent > BLOCK, "a block's rest is passed at once");
        return search<true>(marks);
    }

    // The bytes the last next_marked passed over before the byte it
    // returned, to be asked right after it, before any other move: all of
    // them, or the last Source::KEEPS of them, cut. Only for a cursor made
    // LooksBack.
    [[nodiscard]] passed_bytes passed() const
    {
        static_assert(LooksBack);
        const buffered_bytes behind = source_.behind();
        const std::uint64_t taken = source_.taken();
        if (behind.begin == behind.end || taken <= search_from_) {
            return {behind.end, behind.end, false};
        }
        const char *const end = behind.end - 1;
        const std::uint64_t passed = taken - 1 - search_from_;
        if (passed <= static_cast<std::uint64_t>(end - behind.begin)) {
            return {end - passed, end, false};
        }
        return {behind.begin, end, true};
    }

    // The next bracket, or EOF: the bytes before it are taken and ignored.
    int next_bracket()
    {
        return next_marked(BRACKETS);
    }

    // The next value, left in the source: what next_value will take.
    [[gnu::always_inline]] int peek()
    {
        const buffered_bytes bytes = source_.ahead();
        if (bytes.begin != bytes.end) {
            return static_cast<unsigned char>(*bytes.begin);
        }
        if (block_ != nullptr) {
            leave_block();
        }
        return source_.peek(keep_behind());
    }

    // Whether a read failed, and why: the source's end of the input was
    // then no end.
    [[nodiscard]] bool failed() const
    {
        return source_.failed();
    }
    [[nodiscard]] int error_number() const
    {
        return source_.error_number();
    }

    Places &places()
    {
        return places_;
    }

    // How many bytes have been taken so far.
    [[nodiscard]] std::uint64_t offset() const
    {
        return source_.taken();
    }

    // Copies the last bytes taken, at most n and at most Recent, the last
    // one taken last, to out: how many. Fewer only at the start of the
    // input.
    std::size_t recent(char *out, std::size_t n) const
    {
        static_assert(Recent > 0, "a cursor made without recent bytes");
        const buffered_bytes behind = source_.behind();
        n = std::min({n, Recent, static_cast<std::size_t>(behind.end - behind.begin)});
        if (n != 0) {
            std::memcpy(out, behind.end - n, n);
        }
        return n;
    }

  private:
    static constexpr bool TRACKS_LINES = cursor_detail::tracks_lines<Places>();

    // next_marked, and with InReach next_marked_in_reach.
    template <bool InReach> int search(unsigned marks)
    {
        start_look_back();
        const unsigned search = marks | (TRACKS_LINES ? NEWLINES : 0U);
        // With InReach, the offset past which the search takes at most one
        // byte: a block it stands in ends before it, as it was found within
        // it or is the rest of one.
        [[maybe_unused]] const std::uint64_t reach = InReach ? source_.taken() + Recent - 1 : 0;
        for (;;) {
            if (const std::uint64_t ahead = ahead_.marked(search); ahead != 0) {
                const int c = take_ahead(static_cast<unsigned>(__builtin_ctzll(ahead)));
                if (!is_line_stop(c, marks)) {
                    return c;
                }
                continue;
            }
            if (block_ != nullptr) {
                leave_block();
            }
            switch (search_buffer<InReach>(search, reach)) {
            case searched::found:
                continue;
            case searched::out_of_reach:
                return NOTHING_MARKED;
            case searched::passed:
                break;
            }
            // A refill, or the next byte where the source shows none.
            const int c = take();
            if (c == EOF || is_marked(c, marks)) {
                return c;
            }
        }
    }

    enum class searched {
        found,        // a block that holds a byte of the marks: the search stands in it
        passed,       // none: the source is past the bytes searched, their newlines told
        out_of_reach, // with InReach: none searched, as the source is at reach
    };

    // Searches the bytes buffered, with InReach only those before the
    // offset reach, for a block that holds a byte of the marks.
    template <bool InReach> searched search_buffer(unsigned marks, [[maybe_unused]] std::uint64_t reach)
    {
        const buffered_bytes bytes = source_.ahead();
        const char *end = bytes.end;
        if constexpr (InReach) {
            const std::uint64_t taken = source_.taken();
            if (taken >= reach) {
                return searched::out_of_reach;
            }
            const auto left = static_cast<std::ptrdiff_t>(reach - taken);
            end = bytes.end - bytes.begin > left ? bytes.begin + left : bytes.end;
        }
        // A source that has read nothing yet may have no bytes to show: both
        // ends are null then.
        if (bytes.begin == end) {
            return searched::passed;
        }
        const found_block found = search_blocks_with<V, Specials>(bytes.begin, end, bytes.begin, places_, marks);
        if (found.block != end) {
            block_ = found.block;
            block_length_ = found.length;
            ahead_ = found.masks;
            return searched::found;
        }
        pass(end - bytes.begin);
        return searched::passed;
    }

    // A search begins: what it passes over is kept from here on.
    void start_look_back()
    {
        if constexpr (LooksBack) {
            search_from_ = source_.taken();
        }
    }

    // How many bytes behind the next one the source keeps if it refills:
    // those a lexer may read back.
    [[nodiscard]] std::size_t keep_behind() const
    {
        if constexpr (LooksBack) {
            const std::uint64_t passed = source_.taken() - search_from_;
            return std::max(Recent, passed < Source::KEEPS ? static_cast<std::size_t>(passed) : Source::KEEPS);
        }
        return Recent;
    }

    // A newline the search stopped at for the lines alone, not asked for.
    static constexpr bool is_line_stop(int c, unsigned marks)
    {
        return TRACKS_LINES && c == '\n' && (marks & NEWLINES) == 0;
    }

    static constexpr bool is_marked(int c, unsigned marks)
    {
        return ((marks & BRACKETS) != 0 && bracket_kind(static_cast<unsigned char>(c)) != KIND_OTHER) ||
               ((marks & NEWLINES) != 0 && c == '\n') || ((marks & SPECIALS) != 0 && Specials::holds(c));
    }

    [[gnu::always_inline]] int take()
    {
        const int c = source_.take(keep_behind());
        if (c != EOF) {
            if constexpr (TRACKS_LINES) {
                lines_.took(static_cast<unsigned char>(c), places_);
            }
            places_.took(c);
        }
        return c;
    }

    // The source moves over bytes whose newlines places has been told of.
    void pass(std::ptrdiff_t bytes)
    {
        if constexpr (TRACKS_LINES) {
            lines_.passed(source_.ahead().begin, bytes, places_);
        }
        places_.passed(bytes);
        source_.consume(bytes);
    }

    // The bytes of the current block up to and including the one at this
    // offset are no longer ahead.
    void forget_up_to(unsigned at)
    {
        const std::uint64_t gone = (std::uint64_t{2} << at) - 1;
        ahead_.brackets &= ~gone;
        ahead_.newlines &= ~gone;
        ahead_.specials &= ~gone;
    }

    // Moves the source to the byte at this offset of the current block,
    // telling places of the newlines on the way, and takes it.
    [[gnu::always_inline]] int take_ahead(unsigned at)
    {
        const char *const here = source_.ahead().begin;
        places_.newlines_in_block(block_ - here, ahead_.newlines & ((std::uint64_t{1} << at) - 1));
        forget_up_to(at);
        pass(block_ + at - here);
        return take();
    }

    // The rest of the current block holds nothing the cursor moves to: the
    // source goes past it, with its newlines told.
    void leave_block()
    {
        const char *const here = source_.ahead().begin;
        places_.newlines_in_block(block_ - here, ahead_.newlines);
        pass(block_ + block_length_ - here);
        block_ = nullptr;
        ahead_ = {0, 0, 0};
    }

    Source source_;
    Places places_{};
    // With LooksBack: how many bytes had been taken when the running
    // next_marked began.
    std::uint64_t search_from_ = 0;
    // The block of the source's bytes the search stands in, its length,
    // and a bit for each of its bytes that the source has not reached yet
    // and is a bracket, a newline or a special byte.
    const char *block_ = nullptr;
    std::ptrdiff_t block_length_ = 0;
    block_masks ahead_{0, 0, 0};
    // With a record of places that wants them, the lines told to it.
    struct no_lines {};
    [[no_unique_address]] std::conditional_t<TRACKS_LINES, line_watch<Places>, no_lines> lines_{};
};

#endif
