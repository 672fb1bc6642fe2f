// The bytes a stream has read ahead into its buffer, and taking some of them
// without a call per byte. This is the only code that names the C library's
// own fields of a FILE.
//
// Why it is sound, where it is used: glibc's struct_FILE.h declares these
// fields part of its binary interface, which it keeps from one release to
// the next, and its own getc_unlocked macro reads the byte at _IO_read_ptr
// and moves that same pointer, exactly as consume does. Bytes are only ever
// taken from [_IO_read_ptr, _IO_read_end), so the stream cannot tell this
// from as many calls of getc_unlocked; the bytes of the same fill before
// _IO_read_ptr, from _IO_read_base, are only read, and only until the next
// refill replaces them.
//
// Elsewhere than glibc, or when PARENCHECK_PLAIN_SCAN is defined, nothing is
// buffered as far as the reader knows: every byte comes from a call.
#ifndef PARENCHECK_STREAM_BUFFER_HPP
#define PARENCHECK_STREAM_BUFFER_HPP

#include <cstddef>
#include <cstdio>

#if defined(__GLIBC__) && !defined(PARENCHECK_PLAIN_SCAN)
#define PARENCHECK_PEEKS_INTO_STREAM 1
#else
#define PARENCHECK_PEEKS_INTO_STREAM 0
#endif

struct buffered_bytes {
    const char *begin;
    const char *end;
};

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

// The bytes of the stream's current fill that it has handed out already,
// the last one just before buffered().begin: what a reader may look back at.
inline buffered_bytes handed_out(std::FILE *in)
{
#if PARENCHECK_PEEKS_INTO_STREAM
    return {in->_IO_read_base, in->_IO_read_ptr};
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

#endif
