#include "lint/source_lines.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Takes the bytes of one read into the lines wanted: number is the line the
// bytes begin in, moved on past each newline. True once the last line
// wanted has ended.
bool take_lines(std::string_view bytes, std::uint64_t &number, std::uint64_t last, std::span<source_line> wanted)
{
    for (;;) {
        const std::size_t newline = bytes.find('\n');
        const std::string_view part = bytes.substr(0, newline);
        for (source_line &line : wanted) {
            if (line.number == number) {
                const std::size_t room = LINE_KEPT - std::min(LINE_KEPT, line.text.size());
                line.text.append(part.substr(0, room));
                line.whole = line.whole && part.size() <= room;
            }
        }
        if (newline == std::string_view::npos) {
            return false;
        }
        if (number == last) {
            return true;
        }
        ++number;
        bytes.remove_prefix(newline + 1);
    }
}

} // namespace

bool read_lines(const char *path, std::span<source_line> wanted)
{
    std::uint64_t last = 0;
    for (const source_line &line : wanted) {
        last = std::max(last, line.number);
    }
    if (last == 0) {
        return true;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    std::vector<char> block(std::size_t{1} << 16);
    std::uint64_t number = 1;
    bool found_last = false;
    while (!found_last) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The last line may have no newline.
            found_last = n == 0 && number == last;
            break;
        }
        found_last = take_lines({block.data(), static_cast<std::size_t>(n)}, number, last, wanted);
    }
    ::close(fd);
    return found_last;
}

report_colours colours_of(const terminal_style &style)
{
    if (!style.colour) {
        return {};
    }
    return {"\033[01m", "\033[01;31m", "\033[01;36m", "\033[01;32m", "\033[m"};
}

namespace {

// One byte or character of a line as the terminal is shown it: its text and
// how many columns it takes.
struct shown {
    std::string text;
    int width;
};

// The length of the UTF-8 sequence at the start of bytes, or 0 if it is
// not one: an overlong form, a surrogate, past U+10FFFF, or cut short.
std::size_t utf8_length(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The line cut into what the terminal shows, each piece with the byte
// offset it starts at; a tab's width depends on the column it starts at.
std::vector<std::pair<std::size_t, shown>> pieces_of(std::string_view text)
{
    std::vector<std::pair<std::size_t, shown>> pieces;
    int column = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        shown piece;
        std::size_t length = 1;
        if (c == '\t') {
            piece = {std::string(static_cast<std::size_t>(8 - column % 8), ' '), 8 - column % 8};
        } else if (c >= 0x20 && c < 0x7F) {
            piece = {std::string(1, static_cast<char>(c)), 1};
        } else if (c >= 0x80 && (length = utf8_length(text.substr(at))) != 0) {
            // C1 controls, U+0080 to U+009F, move a terminal too.
            if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
                length = 1;
            } else {
                piece = {std::string(text.substr(at, length)), 1};
            }
        } else {
            length = 1;
        }
        if (piece.text.empty()) {
            static constexpr char hex[] = "0123456789abcdef";
            piece = {std::string{'\\', 'x', hex[c >> 4U], hex[c & 15U]}, 4};
        }
        pieces.emplace_back(at, std::move(piece));
        column += pieces.back().second.width;
        at += length;
    }
    return pieces;
}

} // namespace

void put_source_line(std::FILE *out, const source_line &line, std::uint64_t column, const terminal_style &style)
{
    const std::vector<std::pair<std::size_t, shown>> pieces = pieces_of(line.text);
    // The piece the caret stands under: the one that holds the column's
    // byte, or the end of the line for a place just past it.
    const std::size_t byte = column - 1;
    std::size_t under = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t next = i + 1 < pieces.size() ? pieces[i + 1].first : line.text.size();
        if (byte >= pieces[i].first && byte < next) {
            under = i;
            break;
        }
    }
    const std::string number = std::to_string(line.number);
    const int gutter = std::max(5, static_cast<int>(number.size())) + 3;
    const int room = std::max(20, style.width - gutter - 1);

    // The window of pieces shown: all, or those around the caret.
    std::size_t first = 0;
    std::size_t end = pieces.size();
    int total = 0;
    for (const auto &piece : pieces) {
        total += piece.second.width;
    }
    if (total > room) {
        // Cut: the caret a third of the way in, "..." at each end cut.
        const int shown_room = room - 6;
        int before = 0;
        first = std::min(under, pieces.size());
        while (first > 0 && before + pieces[first - 1].second.width <= shown_room / 3) {
            before += pieces[--first].second.width;
        }
        int used = 0;
        end = first;
        while (end < pieces.size() && used + pieces[end].second.width <= shown_room) {
            used += pieces[end++].second.width;
        }
    }
    const bool cut_before = first > 0;
    const bool cut_after = end < pieces.size() || !line.whole;

    std::fprintf(out, "%*s | %s", gutter - 3, number.c_str(), cut_before ? "..." : "");
    int caret_at = cut_before ? 3 : 0;
    for (std::size_t i = first; i < end; ++i) {
        if (i == under) {
            break;
        }
        caret_at += pieces[i].second.width;
    }
    for (std::size_t i = first; i < end; ++i) {
        std::fputs(pieces[i].second.text.c_str(), out);
    }
    std::fprintf(out, "%s\n", cut_after ? "..." : "");
    const report_colours colour = colours_of(style);
    std::fprintf(out, "%*s | %*s%s^%s\n", gutter - 3, "", caret_at, "", colour.caret, colour.reset);
}
