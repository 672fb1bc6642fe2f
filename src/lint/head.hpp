// A file's first lines, read before its language is known, and a stream
// that gives them back followed by the rest of the file.
//
// A file whose name does not say its language is known by its first lines
// (a "#!" line, a mode line). Those lines must be whole before the choice
// is made, however the bytes arrive: a pipe may hand over "#!/usr/bin/env
// py" in one read and "thon3" in the next, and a first line may be longer
// than any buffer of the stream. So the head is read here, from the file's
// descriptor, to the end of its last line that can hold a mode line; the
// scan then reads a stream that serves those bytes first, then reads the
// descriptor on, so that a pipe, which cannot be read twice, is read once.
#ifndef PARENCHECK_LINT_HEAD_HPP
#define PARENCHECK_LINT_HEAD_HPP

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <sys/types.h>

// How much of a file the search for its first lines reads at most: an
// input of one endless line is checked all the same, its language picked
// from what this much of it holds.
inline constexpr std::size_t HEAD_LIMIT = std::size_t{16} << 20;

class file_head {
  public:
    file_head() = default;
    file_head(const file_head &) = delete;
    file_head &operator=(const file_head &) = delete;
    file_head(file_head &&) = delete;
    file_head &operator=(file_head &&) = delete;
    ~file_head();

    // Reads from the descriptor fd, nothing of which may have been read
    // through a stream, up to the end of its lines-th line, its end, or
    // HEAD_LIMIT bytes. 0, or an errno value: the read's, or ENOMEM.
    int read(int fd, int lines);

    // The bytes read.
    [[nodiscard]] std::string_view bytes() const
    {
        return {data_, length_};
    }

    // A stream that reads the bytes read, then the rest of the descriptor;
    // null, with errno set, if none could be made. The stream is closed
    // by the caller before this object goes, and does not close fd.
    std::FILE *stream();

  private:
    static ssize_t read_cookie(void *cookie, char *buffer, std::size_t size);

    char *data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t room_ = 0;
    // How many of the bytes read the stream has served.
    std::size_t served_ = 0;
    int fd_ = -1;
};

#endif
