#include "lint/head.hpp"
#include "file_buffer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

file_head::~file_head()
{
    std::free(data_);
}

int file_head::read(int fd, int lines, std::size_t at_least)
{
    int newlines = 0;
    std::size_t counted = 0;
    // The lines are waited for; the bytes past them are taken only as far
    // as the reads give them at once: an input held open, an editor's pipe,
    // is not kept waiting for bytes that may never come.
    bool at_hand = true;
    while ((newlines < lines || (length_ < at_least && at_hand)) && length_ < HEAD_LIMIT) {
        if (length_ == room_) {
            const std::size_t room = std::min(HEAD_LIMIT, room_ == 0 ? std::size_t{1} << 16 : 2 * room_);
            auto *const grown = static_cast<char *>(std::realloc(data_, room));
            if (grown == nullptr) {
                return ENOMEM;
            }
            data_ = grown;
            room_ = room;
        }
        const ssize_t n = read_some(fd, data_ + length_, room_ - length_);
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            break;
        }
        at_hand = static_cast<std::size_t>(n) == room_ - length_;
        length_ += static_cast<std::size_t>(n);
        for (; counted < length_ && newlines < lines; ++counted) {
            newlines += data_[counted] == '\n' ? 1 : 0;
        }
    }
    return 0;
}
