// The programs' source of bytes (byte_source.hpp): glibc's stream, read in
// its own buffer without a call per byte. This is the only code that names
// the C library's own fields of a FILE.
//
// Why it is sound, where it is used: glibc's struct_FILE.h declares these
// fields part of its binary interface, which it keeps from one release to
// the next, and its own getc_unlocked macro reads the byte at _IO_read_ptr
// and moves that same pointer, exactly as consume does. Bytes are only ever
// taken from [_IO_read_ptr, _IO_read_end), so the stream cannot tell this
// from as many calls of getc_unlocked. Nothing is kept behind the next
// byte: the programs never look back.
//
// Elsewhere than glibc, or when PARENCHECK_PLAIN_SCAN is defined, nothing is
// buffered as far as the reader knows: every byte comes from a call.
#ifndef PARENCHECK_STREAM_BUFFER_HPP
#define PARENCHECK_STREAM_BUFFER_HPP

#include "byte_source.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <poll.h>

#if defined(__GLIBC__) && !defined(PARENCHECK_PLAIN_SCAN)
#define PARENCHECK_PEEKS_INTO_STREAM 1
#else
#define PARENCHECK_PEEKS_INTO_STREAM 0
#endif

namespace stream_detail {

// The bytes the stream holds and has not handed out yet.
inline buffered_bytes buffered(std::FILE *in)
{
#if PARENCHECK_PEEKS_INTO_STREAM
#ifdef __clang_analyzer__
    // glibc sets the two together: both null before the first fill, never
    // one alone. Said for the analyzer, which cannot know it.
    if (in->_IO_read_ptr == nullptr || in->_IO_read_end == nullptr) {
        return {nullptr, nullptr};
    }
#endif
    return {in->_IO_read_ptr, in->_IO_read_end};
#else
    static_cast<void>(in);
    return {nullptr, nullptr};
#endif
}

// Takes n of those bytes, as n calls of getc_unlocked would.
inline void consume(std::FILE *in, std::ptrdiff_t n)
{
#if PARENCHECK_PEEKS_INTO_STREAM
    in->_IO_read_ptr += n;
#else
    static_cast<void>(in);
    static_cast<void>(n);
#endif
}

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

} // namespace stream_detail

class stream_source {
  public:
    static constexpr std::size_t KEEPS = 0;

    explicit stream_source(std::FILE *in) : in_(in)
    {
    }

    [[nodiscard]] buffered_bytes ahead() const
    {
        return stream_detail::buffered(in_);
    }

    [[nodiscard]] static buffered_bytes behind()
    {
        return {nullptr, nullptr};
    }

    // The stream's own offset, for the tests.
    [[nodiscard]] std::uint64_t taken() const
    {
        return static_cast<std::uint64_t>(std::ftell(in_));
    }

    void consume(std::ptrdiff_t n)
    {
        stream_detail::consume(in_, n);
    }

    [[gnu::always_inline]] int take(std::size_t /*keep*/)
    {
        const int c = getc_unlocked(in_);
        if (c == EOF) [[unlikely]] {
            return stream_detail::read_after_would_block(in_);
        }
        return c;
    }

    // Where the buffer is empty, a refill, and the byte goes back where it
    // came from, the start of the buffer, which every stream allows.
    [[gnu::always_inline]] int peek(std::size_t /*keep*/)
    {
        if (const buffered_bytes bytes = ahead(); bytes.begin != bytes.end) {
            return static_cast<unsigned char>(*bytes.begin);
        }
        const int c = take(0);
        if (c != EOF) {
            std::ungetc(c, in_);
        }
        return c;
    }

    [[nodiscard]] bool failed() const
    {
        return std::ferror(in_) != 0;
    }

    [[nodiscard]] static int error_number()
    {
        return errno;
    }

  private:
    std::FILE *in_;
};

static_assert(byte_source<stream_source>);

#endif
