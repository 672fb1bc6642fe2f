// The linter's source of bytes (byte_source.hpp): a file read into a buffer
// it owns, in large blocks, with the bytes behind the next one carried to
// the buffer's front before each refill, as many as the reader asks to keep.
//
// So a lexer's look-back is a pointer into the buffer, whatever the reads
// returned: a reader that keeps k bytes sees at least the last k bytes taken
// (fewer only at the file's start), never more than KEEPS, which is the
// bound of every look-back (lexer.hpp): 64 KiB. What no lexer looks back at is not
// moved, and a file that fits one block is read once and never moved.
//
// A descriptor is read with read(2), which hands over what a pipe holds
// without waiting for a whole block: an input held open after a fault is
// answered at once. A stream with no descriptor (a memory stream, in the
// tests) is read with fread, a block of its own buffer's size at a time,
// so that the tests put the ends of the reads where they choose. Either way
// the stream's own buffer holds nothing of what is read here.
#ifndef PARENCHECK_FILE_BUFFER_HPP
#define PARENCHECK_FILE_BUFFER_HPP

#include "byte_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <stdio_ext.h>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

// One read of a descriptor: interrupted reads are tried again, and a
// descriptor left non-blocking by whoever started us is waited for rather
// than taken to have failed. The count read, or -1 with errno set.
inline ssize_t read_some(int fd, char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) {
            return n;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return -1;
        }
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) {
            return -1;
        }
    }
}

// What may change a file's bytes before its scan reads them, whole lines at
// a time: the linter's suppression comments (lint/suppression.hpp).
class line_filter {
  public:
    line_filter() = default;
    line_filter(const line_filter &) = delete;
    line_filter &operator=(const line_filter &) = delete;
    line_filter(line_filter &&) = delete;
    line_filter &operator=(line_filter &&) = delete;

    // The bytes [from, to), next in the file: whole lines, each with its
    // newline; or, at the file's end, a last line without one; or the bytes
    // at hand of a line too long, or too slow to come, to be held whole.
    virtual void lines(char *from, char *to) = 0;

  protected:
    ~line_filter() = default;
};

// A file to read: its stream, nothing of which was read through the stream,
// and the bytes already read from its descriptor, which come first. A
// stream alone is a file to read from its start. A filter, if any, sees
// every byte before the scan.
struct file_input {
    file_input(std::FILE *in, std::string_view read_before = {}, // NOLINT(google-explicit-constructor)
               line_filter *filter_lines = nullptr)
        : stream(in), first(read_before), filter(filter_lines)
    {
    }
    std::FILE *stream;
    std::string_view first;
    line_filter *filter;
};

// Keeps bytes kept behind the next one at most, reads of Block bytes at
// most: the linter's file_buffer below, and smaller ones in the tests, so
// that a short text moves what it keeps as a long file does.
template <std::size_t Keeps, std::size_t Block> class basic_file_buffer {
  public:
    static constexpr std::size_t KEEPS = Keeps;
    static constexpr std::size_t BLOCK = Block;

    explicit basic_file_buffer(file_input in)
        : in_(in.stream), first_(in.first), filter_(in.filter), fd_(fileno(in.stream)),
          read_size_(read_size_of(in.stream, fd_))
    {
    }

    basic_file_buffer(const basic_file_buffer &) = delete;
    basic_file_buffer &operator=(const basic_file_buffer &) = delete;
    basic_file_buffer(basic_file_buffer &&) = delete;
    basic_file_buffer &operator=(basic_file_buffer &&) = delete;
    ~basic_file_buffer() = default;

    [[nodiscard]] buffered_bytes ahead() const
    {
        held_in_data();
        return {next_, end_};
    }

    [[nodiscard]] buffered_bytes behind() const
    {
        held_in_data();
        return {kept_, next_};
    }

    [[nodiscard]] std::uint64_t taken() const
    {
        return front_offset_ + static_cast<std::uint64_t>(next_ - data_);
    }

    void consume(std::ptrdiff_t n)
    {
        next_ += n;
    }

    [[gnu::always_inline]] int take(std::size_t keep)
    {
        if (next_ == end_ && !refill(keep)) [[unlikely]] {
            return EOF;
        }
        return static_cast<unsigned char>(*next_++);
    }

    [[gnu::always_inline]] int peek(std::size_t keep)
    {
        if (next_ == end_ && !refill(keep)) [[unlikely]] {
            return EOF;
        }
        return static_cast<unsigned char>(*next_);
    }

    [[nodiscard]] bool failed() const
    {
        return error_ != 0;
    }

    [[nodiscard]] int error_number() const
    {
        return error_;
    }

  private:
    // The three pointers are into data_, never null: said for the analyzer,
    // which loses track of it across the scan's calls.
    void held_in_data() const
    {
#ifdef __clang_analyzer__
        if (kept_ == nullptr || next_ == nullptr || end_ == nullptr) {
            __builtin_unreachable();
        }
#endif
    }

    static std::size_t read_size_of(std::FILE *in, int fd)
    {
        const std::size_t own = fd < 0 ? __fbufsize(in) : 0;
        return own != 0 && own < BLOCK ? own : BLOCK;
    }

    // Makes more bytes ready after those taken, the last keep of these
    // carried to the front first if the room after them is short: false at
    // the end of the file or on a read error. Without a filter, the bytes
    // are ready as soon as read; with one, a line's bytes are held back
    // until its end is read, so that the filter sees the line whole before
    // the scan takes any of it; but not the bytes of a line longer than
    // half a block, nor a pipe's bytes that are all it has for now: an
    // input held open is answered at once.
    [[gnu::noinline]] bool refill(std::size_t keep)
    {
        for (;;) {
            if (error_ != 0) {
                return false;
            }
            if (ended_) {
                if (end_ == read_end_) {
                    return false;
                }
                ready_up_to(read_end_);
                return true;
            }
            if (static_cast<std::size_t>(data_ + sizeof data_ - read_end_) < read_size_) {
                keep = std::min({keep, KEEPS, static_cast<std::size_t>(next_ - kept_)});
                const std::ptrdiff_t shift = next_ - data_ - static_cast<std::ptrdiff_t>(keep);
                std::memmove(data_, data_ + shift, static_cast<std::size_t>(read_end_ - data_ - shift));
                front_offset_ += static_cast<std::uint64_t>(shift);
                kept_ = data_;
                next_ -= shift;
                end_ -= shift;
                read_end_ -= shift;
            }
            const std::size_t room = std::min(read_size_, static_cast<std::size_t>(data_ + sizeof data_ - read_end_));
            // What a read hands over short of the room is all the input
            // has for now, but for the head, which is only the start.
            const bool from_head = !first_.empty();
            const ssize_t n = read_into(read_end_, room);
            if (n < 0) {
                return false;
            }
            if (n == 0) {
                ended_ = true;
                continue;
            }
            read_end_ += n;
            if (filter_ == nullptr || (!from_head && static_cast<std::size_t>(n) < room)) {
                ready_up_to(read_end_);
                return true;
            }
            const void *newline = ::memrchr(end_, '\n', static_cast<std::size_t>(read_end_ - end_));
            if (newline != nullptr) {
                ready_up_to(static_cast<char *>(const_cast<void *>(newline)) + 1);
                return true;
            }
            if (static_cast<std::size_t>(read_end_ - end_) >= BLOCK / 2) {
                ready_up_to(read_end_);
                return true;
            }
        }
    }

    // The bytes up to to are filtered, and ready to take.
    void ready_up_to(char *to)
    {
        if (filter_ != nullptr) {
            filter_->lines(end_, to);
        }
        end_ = to;
    }

    ssize_t read_into(char *to, std::size_t room)
    {
        if (!first_.empty()) {
            const std::size_t n = std::min(room, first_.size());
            std::memcpy(to, first_.data(), n);
            first_.remove_prefix(n);
            return static_cast<ssize_t>(n);
        }
        if (fd_ >= 0) {
            const ssize_t n = read_some(fd_, to, room);
            if (n < 0) {
                error_ = errno != 0 ? errno : EIO;
            }
            return n;
        }
        const std::size_t n = std::fread(to, 1, room, in_);
        if (n == 0 && std::ferror(in_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            return -1;
        }
        return static_cast<ssize_t>(n);
    }

    std::FILE *in_;
    std::string_view first_;
    line_filter *filter_;
    int fd_;
    std::size_t read_size_;
    int error_ = 0;
    bool ended_ = false;
    // The bytes read: those kept behind from kept_, the next one at next_,
    // the last ready before end_, the last read before read_end_; the
    // file's offset of data_'s first byte.
    const char *kept_ = data_;
    const char *next_ = data_;
    char *end_ = data_;
    char *read_end_ = data_;
    std::uint64_t front_offset_ = 0;
    // Not cleared: only the bytes read are ever read back.
    char data_[KEEPS + BLOCK]; // NOLINT(cppcoreguidelines-pro-type-member-init,hicpp-member-init)
};

// 64 KiB kept at most; reads of up to 128 KiB, where their cost levels off,
// the whole within the second-level cache.
using file_buffer = basic_file_buffer<std::size_t{1} << 16, std::size_t{1} << 17>;

static_assert(byte_source<file_buffer>);

#endif
