// Reading the input: a cursor that owns the stream while a scan reads it,
// and whose two moves are the only way to read it.
//
// Every value the scan examines comes from getc_unlocked: the first one, a
// bracket, the value past a fault, and every refill of the stream's buffer.
// Between brackets, next_bracket passes over the bytes that are not, a block
// at a time inside the stream's buffer (stream_buffer.hpp, blocks.hpp), and
// keeps the brackets of the current block as bits, so that each is found
// without a second look. Where the stream's buffer cannot be seen, it reads
// them with a call each. Either way the stream ends up exactly where as many
// calls of getc_unlocked would leave it.
//
// A lexer that tells a token by the one before it (JavaScript's '/', which
// divides after a value and begins a regular expression elsewhere) asks,
// where next_marked stops, which bytes it passed over: the look-back. Those
// bytes are still in the stream's buffer, unless it was refilled on the
// way; so before a refill the cursor keeps the tail of the bytes passed in
// a small array, with each run of blanks kept as one, so that no run of
// blanks pushes the last word out of reach. Where every byte comes from a
// call, every byte passed goes to that array. Only a cursor made for such
// a lexer keeps anything: for the others, the look-back is compiled out.
//
// A lexer that must read every byte passed over (the shell's words) asks
// next_marked_in_reach instead: the search also stops before the bytes it
// passed would leave the reach of recent(), and returns NOTHING_MARKED, so
// that a run of plain bytes is read in pieces as long as it is.
#ifndef PARENCHECK_CURSOR_HPP
#define PARENCHECK_CURSOR_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "hint.hpp"
#include "stream_buffer.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace cursor_detail {

// Whoever started us may have left the input non-blocking: a read then fails
// with EAGAIN when no byte is there yet. That is not trouble, only a wait,
// so wait for the input to be readable and read again. Out of line: it is
// reached at the end of the input, not for every byte.
[[gnu::noinline, gnu::cold]] inline int read_after_would_block(std::FILE *in)
{
    int c = EOF;
    while (c == EOF && std::ferror(in) != 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd ready{fileno(in), POLLIN, 0};
        // A stream with no descriptor has nothing to wait for.
        if (ready.fd < 0) {
            break;
        }
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) {
            break;
        }
        clearerr_unlocked(in);
        c = getc_unlocked(in);
    }
    return c;
}

// The blanks that the look-back keeps as one per run: '\n' for a run that
// holds a line break, ' ' for the others.
constexpr bool is_ascii_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether a record of places wants to be told of each line as it begins
// (hint.hpp): only the linter's does.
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
// reach. Runs of blanks may be kept as one blank each.
struct passed_bytes {
    const char *begin;
    const char *end;
    bool cut;
};

// How far back a lexer may look: this many bytes that are not blanks, the
// blanks between them in any number. The cursor keeps at least that many.
inline constexpr std::ptrdiff_t LOOK_BACK = 64;

// Places is the record that counts lines and columns, or the one that does
// not (places.hpp); the cursor tells it of every byte it takes, by call or
// in bulk, and of the newlines among them as masks. A record that tracks
// lines (the linter's) is also told how each line begins and how the one
// before it ended: the search then stops at every newline, and the bytes
// after one are measured as they are taken or passed, so that a line is
// told the same whatever the stream's buffer holds. V is the vectors the
// search is made with (vectors.hpp), Specials the bytes besides brackets
// and newlines that the language's lexer moves to (blocks.hpp). Two ways to
// look back, each costing nothing to a cursor made without it: Recent is
// how many of the last bytes taken a lexer may read again (recent()), the
// ones passed in bulk included; LooksBack says whether it asks for the bytes
// each search passed over, runs of blanks folded (passed()).
template <typename Places, typename V, typename Specials = byte_set<>, std::size_t Recent = 0, bool LooksBack = false>
class cursor {
  public:
    explicit cursor(std::FILE *in) : in_(in)
    {
    }

    // The next value of the stream: a byte 0..255, or EOF at the end of the
    // input or on a read error (which the stream's error indicator tells
    // apart).
    [[gnu::always_inline]] int next_value()
    {
        if (block_ != nullptr) {
            // The byte about to be taken is no longer ahead.
            const std::ptrdiff_t at = buffered(in_).begin - block_;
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
    // returned, to be asked right after it, before any other move: at
    // least the last LOOK_BACK of them that are not blanks, with the blanks
    // between. Only for a cursor made LooksBack.
    passed_bytes passed()
    {
        static_assert(LooksBack);
        const char *const here = buffered(in_).begin;
        if (from_ != nullptr && here != nullptr) {
            const char *const end = here - 1;
            if (kept_length_ == 0 && !kept_cut_) {
                // Nothing was refilled on the way: all of it is in the buffer.
                return {from_, end, false};
            }
            keep(from_, end);
            from_ = end;
        }
        return {kept_.data(), kept_.data() + kept_length_, kept_cut_};
    }

    // The next bracket, or EOF: the bytes before it are taken and ignored.
    int next_bracket()
    {
        return next_marked(BRACKETS);
    }

    // The next value, left in the stream: what next_value will take.
    [[gnu::always_inline]] int peek()
    {
        const buffered_bytes bytes = buffered(in_);
        if (bytes.begin != bytes.end) {
            return static_cast<unsigned char>(*bytes.begin);
        }
        if (block_ != nullptr) {
            leave_block();
        }
        // The buffer is empty: a refill, and the byte goes back where it
        // came from, the start of the buffer, which every stream allows.
        remember_before_refill();
        int c = getc_unlocked(in_);
        if (c == EOF) [[unlikely]] {
            c = cursor_detail::read_after_would_block(in_);
        }
        if (c != EOF) {
            std::ungetc(c, in_);
        }
        return c;
    }

    Places &places()
    {
        return places_;
    }

    // How many bytes have been taken so far (with Recent only).
    [[nodiscard]] std::uint64_t offset() const
    {
        return offset_;
    }

    // Copies the last bytes taken, at most n and at most Recent, the last
    // one taken last, to out: how many. Fewer only at the start of the
    // input.
    std::size_t recent(char *out, std::size_t n) const
    {
        static_assert(Recent > 0, "a cursor made without recent bytes");
        n = std::min({n, Recent, static_cast<std::size_t>(offset_)});
        const buffered_bytes current = handed_out(in_);
        const auto in_fill = std::min(n, static_cast<std::size_t>(current.end - current.begin));
        const std::size_t from_kept = n - in_fill;
        for (std::size_t i = 0; i < from_kept; ++i) {
            out[i] = recent_[(recent_count_ - from_kept + i) % Recent];
        }
        // Where the buffer cannot be seen there is none: nothing to copy,
        // and no pointer to copy from.
        if (in_fill != 0 && current.end != nullptr) {
            std::memcpy(out + from_kept, current.end - in_fill, in_fill);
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
        [[maybe_unused]] const std::uint64_t reach = offset_ + Recent - 1;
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
            // A refill, or the next byte where the buffer cannot be seen.
            if constexpr (LooksBack) {
                keep(from_, buffered(in_).begin);
                from_ = nullptr;
            }
            const int c = take();
            if constexpr (LooksBack && PARENCHECK_PEEKS_INTO_STREAM) {
                // The byte taken is the first of the new fill.
                from_ = c == EOF ? nullptr : buffered(in_).begin - 1;
            }
            if (c == EOF || is_marked(c, marks)) {
                return c;
            }
            if constexpr (LooksBack && !PARENCHECK_PEEKS_INTO_STREAM) {
                const char byte = static_cast<char>(c);
                keep(&byte, &byte + 1);
            }
        }
    }

    enum class searched {
        found,        // a block that holds a byte of the marks: the search stands in it
        passed,       // none: the stream is past the bytes searched, their newlines told
        out_of_reach, // with InReach: none searched, as the stream is at reach
    };

    // Searches the bytes buffered, with InReach only those before the
    // offset reach, for a block that holds a byte of the marks.
    template <bool InReach> searched search_buffer(unsigned marks, [[maybe_unused]] std::uint64_t reach)
    {
        const buffered_bytes bytes = buffered(in_);
        const char *end = bytes.end;
        if constexpr (InReach) {
            if (offset_ >= reach) {
                return searched::out_of_reach;
            }
            const auto left = static_cast<std::ptrdiff_t>(reach - offset_);
            end = bytes.end - bytes.begin > left ? bytes.begin + left : bytes.end;
        }
        // A stream that has read nothing yet has no buffer at all.
        if (bytes.begin == nullptr || bytes.begin == end) {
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
            from_ = buffered(in_).begin;
            kept_length_ = 0;
            kept_cut_ = false;
        }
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
        remember_before_refill();
        int c = getc_unlocked(in_);
        if (c == EOF) [[unlikely]] {
            c = cursor_detail::read_after_would_block(in_);
        }
        if (c != EOF) {
            if constexpr (TRACKS_LINES) {
                note_line_byte(static_cast<unsigned char>(c));
            }
            places_.took(c);
            if constexpr (Recent > 0) {
                ++offset_;
                if constexpr (!PARENCHECK_PEEKS_INTO_STREAM) {
                    remember(static_cast<char>(c));
                }
            }
        }
        return c;
    }

    // A refill replaces the bytes recent() reads from the stream's
    // buffer: the last of them are kept first. Where the buffer cannot be
    // seen, take remembers each byte instead.
    [[gnu::always_inline]] void remember_before_refill()
    {
        if constexpr (Recent > 0 && PARENCHECK_PEEKS_INTO_STREAM) {
            if (const buffered_bytes ahead = buffered(in_); ahead.begin == ahead.end) {
                const buffered_bytes gone = handed_out(in_);
                const auto n = std::min(Recent, static_cast<std::size_t>(gone.end - gone.begin));
                for (const char *p = gone.end - n; p != gone.end; ++p) {
                    remember(*p);
                }
            }
        }
    }

    void remember(char c)
    {
        recent_[recent_count_ % Recent] = c;
        ++recent_count_;
    }

    // The stream moves over bytes whose newlines places has been told of.
    void pass(std::ptrdiff_t bytes)
    {
        if constexpr (TRACKS_LINES) {
            note_line_bytes(buffered(in_).begin, bytes);
        }
        places_.passed(bytes);
        if constexpr (Recent > 0) {
            offset_ += static_cast<std::uint64_t>(bytes);
        }
        consume(in_, bytes);
    }

    // A byte taken, before places counts it. Most are neither a newline
    // nor the byte that ends an indentation: those only move the line's
    // last byte or its indentation, here, in the scan's own loop. (A lexer
    // that looks at each line's start takes its indentation a byte at a
    // time.)
    void note_line_byte(unsigned char c)
    {
        if (c == ' ' && meter_.measuring) {
            meter_.feed(c);
            ++line_now_.trailing;
        } else if (c == '\n' || meter_.measuring) [[unlikely]] {
            line_byte(c);
        } else if (is_line_blank(c)) {
            ++line_now_.trailing;
        } else {
            line_now_ = {c, 0};
        }
    }

    // Bytes passed in bulk: most often a line's start is known and the
    // last of them is not a blank.
    void note_line_bytes(const char *p, std::ptrdiff_t n)
    {
        if (n <= 0 || p == nullptr) {
            return; // nothing passed: a stream with no buffer yet passes none
        }
        if (!meter_.measuring && !is_line_blank(static_cast<unsigned char>(p[n - 1]))) [[likely]] {
            line_now_ = {static_cast<unsigned char>(p[n - 1]), 0};
        } else {
            line_bytes(p, n);
        }
    }

    // A newline ends a line (a blank one, if its start was still being
    // measured) and begins the next; other bytes may measure its start.
    // This and the next are calls of their own, once a line, so that the
    // scans compiled whole (vectors.hpp) stay small.
    [[gnu::noinline]] void line_byte(unsigned char c)
    {
        if (c == '\n') {
            if (meter_.measuring) {
                meter_.feed(c);
                places_.line_begins(meter_.start, line_before_);
            }
            line_before_ = line_now_;
            line_now_ = {'\n', 0};
            meter_.restart();
            return;
        }
        if (meter_.measuring && meter_.feed(c)) {
            places_.line_begins(meter_.start, line_before_);
        }
        if (is_line_blank(c)) {
            ++line_now_.trailing;
        } else {
            line_now_ = {c, 0};
        }
    }

    // Bytes passed in bulk, none of them a newline (the search stops at
    // each): the start of a line still being measured, and the line's last
    // byte that is not a blank, found from the end.
    [[gnu::noinline]] void line_bytes(const char *p, std::ptrdiff_t n)
    {
        const char *const end = p + n;
        for (const char *q = p; meter_.measuring && q != end; ++q) {
            // Indentation is mostly spaces, deep in Lisp: a run at a time.
            const char *const spaces = q;
            while (q != end && *q == ' ') {
                ++q;
            }
            meter_.spaces(static_cast<std::uint32_t>(q - spaces));
            if (q == end) {
                break;
            }
            if (meter_.feed(static_cast<unsigned char>(*q))) {
                places_.line_begins(meter_.start, line_before_);
            }
        }
        for (const char *q = end; q != p; --q) {
            const auto c = static_cast<unsigned char>(q[-1]);
            if (!is_line_blank(c)) {
                line_now_ = {c, static_cast<std::uint64_t>(end - q)};
                return;
            }
        }
        line_now_.trailing += static_cast<std::uint64_t>(n);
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

    // Moves the stream to the byte at this offset of the current block,
    // telling places of the newlines on the way, and takes it.
    [[gnu::always_inline]] int take_ahead(unsigned at)
    {
        const char *const here = buffered(in_).begin;
        places_.newlines_in_block(block_ - here, ahead_.newlines & ((std::uint64_t{1} << at) - 1));
        forget_up_to(at);
        pass(block_ + at - here);
        return take();
    }

    // The rest of the current block holds nothing the cursor moves to: the
    // stream goes past it, with its newlines told.
    void leave_block()
    {
        const char *const here = buffered(in_).begin;
        places_.newlines_in_block(block_ - here, ahead_.newlines);
        pass(block_ + block_length_ - here);
        block_ = nullptr;
        ahead_ = {0, 0, 0};
    }

    // Keeps the tail of [begin, end), bytes passed over, after those kept
    // before: LOOK_BACK bytes that are not blanks at least, each run of
    // blanks as one.
    void keep(const char *begin, const char *end)
    {
        using cursor_detail::is_ascii_blank;
        if (begin == nullptr || end == nullptr || begin == end) {
            return;
        }
        // Where the last LOOK_BACK bytes that are not blanks begin.
        const char *from = end;
        for (std::ptrdiff_t solid = 0; from != begin && solid < LOOK_BACK; --from) {
            solid += is_ascii_blank(from[-1]) ? 0 : 1;
        }
        if (from != begin) {
            kept_length_ = 0;
            kept_cut_ = true;
        }
        for (; from != end; ++from) {
            const char c = *from;
            if (is_ascii_blank(c)) {
                const char blank = c == '\n' || c == '\r' ? '\n' : ' ';
                if (kept_length_ != 0 && is_ascii_blank(kept_[kept_length_ - 1])) {
                    kept_[kept_length_ - 1] = blank == '\n' ? blank : kept_[kept_length_ - 1];
                    continue;
                }
                store(blank);
            } else {
                store(c);
            }
        }
    }

    // No two blanks are kept side by side, so the half kept when the array
    // is full holds LOOK_BACK bytes that are not blanks.
    void store(char c)
    {
        if (kept_length_ == kept_.size()) {
            const std::size_t half = kept_.size() / 2;
            std::copy(kept_.begin() + static_cast<std::ptrdiff_t>(half), kept_.end(), kept_.begin());
            kept_length_ = kept_.size() - half;
            kept_cut_ = true;
        }
        kept_[kept_length_++] = c;
    }

    std::FILE *in_;
    Places places_{};
    // Where the bytes passed by the running next_marked begin in the
    // stream's buffer (null where it cannot be seen), and those kept from
    // before its last refill.
    const char *from_ = nullptr;
    std::array<char, LooksBack ? 4 * LOOK_BACK : 0> kept_{};
    std::size_t kept_length_ = 0;
    bool kept_cut_ = false;
    // The block of the stream's buffer the search stands in, its length,
    // and a bit for each of its bytes that the stream has not reached yet
    // and is a bracket, a newline or a special byte.
    const char *block_ = nullptr;
    std::ptrdiff_t block_length_ = 0;
    block_masks ahead_{0, 0, 0};
    // With Recent: the bytes taken, and the last ones that no longer
    // are in the stream's buffer, a ring.
    std::uint64_t offset_ = 0;
    std::array<char, Recent> recent_{};
    std::size_t recent_count_ = 0;
    // With a record that tracks lines: the start of the current line as
    // far as it is measured, how the line before it ended, and how the
    // current one ends so far.
    line_meter meter_{};
    line_tail line_before_{};
    line_tail line_now_{'\n', 0};
};

#endif
