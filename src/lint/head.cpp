#include "lint/head.hpp"
#include "file_buffer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

file_head::~file_head()
{
    std::free(data_);
}

int file_head::read(int fd, int lines)
{
    int newlines = 0;
    std::size_t counted = 0;
    while (newlines < lines && length_ < HEAD_LIMIT) {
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
        length_ += static_cast<std::size_t>(n);
        for (; counted < length_ && newlines < lines; ++counted) {
            newlines += data_[counted] == '\n' ? 1 : 0;
        }
    }
    return 0;
}
