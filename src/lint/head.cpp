#include "lint/head.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// One read of a descriptor, as the scan's own reads behave: interrupted
// reads are tried again, and a descriptor left non-blocking by whoever
// started us is waited for rather than taken to have failed.
ssize_t read_some(int fd, char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno == EINTR) {
            if (n >= 0) {
                return n;
            }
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

} // namespace

file_head::~file_head()
{
    std::free(data_);
}

int file_head::read(int fd, int lines)
{
    fd_ = fd;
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

ssize_t file_head::read_cookie(void *cookie, char *buffer, std::size_t size)
{
    auto &head = *static_cast<file_head *>(cookie);
    if (head.served_ < head.length_) {
        const std::size_t n = std::min(size, head.length_ - head.served_);
        std::memcpy(buffer, head.data_ + head.served_, n);
        head.served_ += n;
        return static_cast<ssize_t>(n);
    }
    return read_some(head.fd_, buffer, size);
}

std::FILE *file_head::stream()
{
    served_ = 0;
    const cookie_io_functions_t functions{&read_cookie, nullptr, nullptr, nullptr};
    return fopencookie(this, "r", functions);
}
