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
#ifndef PARENCHECK_CURSOR_HPP
#define PARENCHECK_CURSOR_HPP

#include "blocks.hpp"
#include "brackets.hpp"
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

} // namespace cursor_detail

// Places is the record that counts lines and columns, or the one that does
// not (places.hpp); the cursor tells it of every byte it takes, by call or
// in bulk, and of the newlines among them as masks. V is the vectors the
// search is made with (vectors.hpp), Specials the bytes besides brackets
// and newlines that the language's lexer moves to (blocks.hpp). LookBack is
// how many bytes before the reading point a lexer may look back at, the
// ones passed in bulk included: 0, as for the programs, costs nothing.
template <typename Places, typename V, typename Specials = byte_set<>, std::size_t LookBack = 0> class cursor {
  public:
    explicit cursor(std::FILE *in) : in_(in)
    {
    }

    // The next value of the stream: a byte 0..255, or EOF at the end of the
    // input or on a read error (which the stream's error indicator tells
    // apart).
    int next_value()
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
        for (;;) {
            if (const std::uint64_t ahead = ahead_.marked(marks); ahead != 0) {
                return take_ahead(static_cast<unsigned>(__builtin_ctzll(ahead)));
            }
            if (block_ != nullptr) {
                leave_block();
            }
            const buffered_bytes bytes = buffered(in_);
            if (bytes.begin != bytes.end) {
                const found_block found =
                    search_blocks_with<V, Specials>(bytes.begin, bytes.end, bytes.begin, places_, marks);
                if (found.block != bytes.end) {
                    block_ = found.block;
                    block_length_ = found.length;
                    ahead_ = found.masks;
                    continue;
                }
                // None in the whole buffer, whose newlines are told.
                pass(bytes.end - bytes.begin);
            }
            // A refill, or the next byte where the buffer cannot be seen.
            const int c = take();
            if (c == EOF || is_marked(c, marks)) {
                return c;
            }
        }
    }

    // The next bracket, or EOF: the bytes before it are taken and ignored.
    int next_bracket()
    {
        return next_marked(BRACKETS);
    }

    // The next value, left in the stream: what next_value will take.
    int peek()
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
        keep_before_refill();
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

    // How many bytes have been taken so far (with a look-back only).
    [[nodiscard]] std::uint64_t offset() const
    {
        return offset_;
    }

    // Copies the last bytes taken, at most n and at most LookBack, the last
    // one taken last, to out: how many. Fewer only at the start of the
    // input.
    std::size_t look_back(char *out, std::size_t n) const
    {
        static_assert(LookBack > 0, "a cursor made without a look-back");
        n = std::min({n, LookBack, static_cast<std::size_t>(offset_)});
        const buffered_bytes current = handed_out(in_);
        const auto in_fill = std::min(n, static_cast<std::size_t>(current.end - current.begin));
        const std::size_t from_kept = n - in_fill;
        for (std::size_t i = 0; i < from_kept; ++i) {
            out[i] = kept_[(kept_count_ - from_kept + i) % LookBack];
        }
        std::memcpy(out + from_kept, current.end - in_fill, in_fill);
        return n;
    }

  private:
    static constexpr bool is_marked(int c, unsigned marks)
    {
        return ((marks & BRACKETS) != 0 && bracket_kind(static_cast<unsigned char>(c)) != KIND_OTHER) ||
               ((marks & NEWLINES) != 0 && c == '\n') || ((marks & SPECIALS) != 0 && Specials::holds(c));
    }

    int take()
    {
        keep_before_refill();
        int c = getc_unlocked(in_);
        if (c == EOF) [[unlikely]] {
            c = cursor_detail::read_after_would_block(in_);
        }
        if (c != EOF) {
            places_.took(c);
            if constexpr (LookBack > 0) {
                ++offset_;
                if constexpr (!PARENCHECK_PEEKS_INTO_STREAM) {
                    keep(static_cast<char>(c));
                }
            }
        }
        return c;
    }

    // A refill replaces the bytes a look-back reads from the stream's
    // buffer: the last of them are kept first. Where the buffer cannot be
    // seen, take keeps each byte instead.
    void keep_before_refill()
    {
        if constexpr (LookBack > 0 && PARENCHECK_PEEKS_INTO_STREAM) {
            if (const buffered_bytes ahead = buffered(in_); ahead.begin == ahead.end) {
                const buffered_bytes gone = handed_out(in_);
                const auto n = std::min(LookBack, static_cast<std::size_t>(gone.end - gone.begin));
                for (const char *p = gone.end - n; p != gone.end; ++p) {
                    keep(*p);
                }
            }
        }
    }

    void keep(char c)
    {
        kept_[kept_count_ % LookBack] = c;
        ++kept_count_;
    }

    // The stream moves over bytes whose newlines places has been told of.
    void pass(std::ptrdiff_t bytes)
    {
        places_.passed(bytes);
        if constexpr (LookBack > 0) {
            offset_ += static_cast<std::uint64_t>(bytes);
        }
        consume(in_, bytes);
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
    int take_ahead(unsigned at)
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

    std::FILE *in_;
    Places places_{};
    // The block of the stream's buffer the search stands in, its length,
    // and a bit for each of its bytes that the stream has not reached yet
    // and is a bracket, a newline or a special byte.
    const char *block_ = nullptr;
    std::ptrdiff_t block_length_ = 0;
    block_masks ahead_{0, 0, 0};
    // With a look-back: the bytes taken, and the last ones that no longer
    // are in the stream's buffer, a ring.
    std::uint64_t offset_ = 0;
    std::array<char, LookBack> kept_{};
    std::size_t kept_count_ = 0;
};

#endif
