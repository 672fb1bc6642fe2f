// A file's first lines, read before its language is known.
//
// A file whose name does not say its language is known by its first lines
// (a "#!" line, a mode line). Those lines must be whole before the choice
// is made, however the bytes arrive: a pipe may hand over "#!/usr/bin/env
// py" in one read and "thon3" in the next, and a first line may be longer
// than any buffer of the stream. So the head is read here, from the file's
// descriptor, to the end of its last line that can hold a mode line; the
// scan then reads those bytes first, then the descriptor on
// (file_buffer.hpp), so that a pipe, which cannot be read twice, is read
// once.
#ifndef PARENCHECK_LINT_HEAD_HPP
#define PARENCHECK_LINT_HEAD_HPP

#include <cstddef>
#include <string_view>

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
    // through a stream, up to the end of its lines-th line and at least
    // at_least bytes, or to its end, or HEAD_LIMIT bytes. 0, or an errno
    // value: the read's, or ENOMEM.
    int read(int fd, int lines, std::size_t at_least);

    // The bytes read.
    [[nodiscard]] std::string_view bytes() const
    {
        return {data_, length_};
    }

  private:
    char *data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t room_ = 0;
};

#endif
