// Where a cursor (cursor.hpp) takes its bytes from: a source that holds some
// of them in memory, ahead of the next byte and behind it.
//
// Two sources meet this contract. The programs read glibc's stream in its
// own buffer (stream_buffer.hpp): their contract on the file's offset, one
// value past a fault and no further, needs the stream to be where the bytes
// taken end. The linter reads each file into a buffer it owns
// (file_buffer.hpp), where the bytes behind the next one stay, up to a
// bound, across a refill: the one look-back of every lexer.
#ifndef PARENCHECK_BYTE_SOURCE_HPP
#define PARENCHECK_BYTE_SOURCE_HPP

#include <concepts>
#include <cstddef>
#include <cstdint>

struct buffered_bytes {
    const char *begin;
    const char *end;
};

// ahead(): the bytes held and not taken yet, both null where none can be
// seen; consume(n) takes n of them. take(keep) and peek(keep): the next
// value, a byte 0..255 or EOF at the end or on a read error, taken or left;
// where they refill, the keep bytes before the next one stay behind it.
// behind(): the bytes held before the next one, the last taken last;
// taken(): how many bytes were taken in all. KEEPS: the most that keep may
// be, 0 for a source that keeps nothing behind. failed(), error_number():
// whether a read failed, and why.
// clang-format off
template <typename Source>
concept byte_source = std::same_as<std::remove_cv_t<decltype(Source::KEEPS)>, std::size_t> &&
                      requires(Source &source, const Source &read, std::ptrdiff_t n, std::size_t keep) {
                          { read.ahead() } -> std::same_as<buffered_bytes>;
                          { read.behind() } -> std::same_as<buffered_bytes>;
                          { read.taken() } -> std::same_as<std::uint64_t>;
                          source.consume(n);
                          { source.take(keep) } -> std::same_as<int>;
                          { source.peek(keep) } -> std::same_as<int>;
                          { read.failed() } -> std::same_as<bool>;
                          { read.error_number() } -> std::same_as<int>;
                      };
    // clang-format on

#endif
