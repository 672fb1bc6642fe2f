// Lines as they begin, for the guess of where a fault's fix belongs
// (hint.hpp): how each line begins (its indentation and first byte) and how
// the one before it ended, measured from the bytes the cursor takes or
// passes in bulk, whatever the source holds, and told to an observer.
//
// The cursor knows only that its record of places wants lines: it then
// stops its search at every newline, a mark of the blocks' own masks
// (blocks.hpp), and hands each run of bytes here.
#ifndef PARENCHECK_LINES_HPP
#define PARENCHECK_LINES_HPP

#include <cstddef>
#include <cstdint>

// The blanks of indentation and of line ends. A tab reaches the next
// multiple of 8 columns, as terminals and most editors show it.
constexpr bool is_line_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

inline constexpr std::uint32_t TAB_WIDTH = 8;

// How a line begins, measured from the bytes after its newline.
struct line_head {
    std::uint32_t blanks = 0; // bytes before its first byte that is not a blank
    std::uint32_t indent = 0; // the columns they fill
    // That byte: '\n' for a blank line, 0 when the bytes ran out first.
    unsigned char first = 0;
};

// How the line before a newline ends: its last byte that is not a blank
// and how many blanks follow it; last is '\n' for a blank line and 0 when
// the bytes ran out first.
struct line_tail {
    unsigned char last = 0;
    std::uint64_t trailing = 0;
};

// Measures a line's start from its bytes, fed in order from its newline
// on, however the cursor takes them: one at a time or passed in bulk.
struct line_meter {
    line_head start;
    bool measuring = true;

    // One byte of a line's indentation or its first other byte: true once
    // the line's start is known.
    bool feed(unsigned char c)
    {
        if (c != '\n' && is_line_blank(c)) {
            ++start.blanks;
            start.indent = c == '\t' ? (start.indent / TAB_WIDTH + 1) * TAB_WIDTH : start.indent + 1;
            return false;
        }
        start.first = c;
        measuring = false;
        return true;
    }

    // That many spaces of a line's indentation.
    void spaces(std::uint32_t n)
    {
        start.blanks += n;
        start.indent += n;
    }

    void restart()
    {
        start = {};
        measuring = true;
    }
};

// Observer has line_begins(line_head start, line_tail before): the line
// after the last newline begins as start tells, and the one before it
// ended as before tells.
template <typename Observer> class line_watch {
  public:
    // A byte taken, before the scan counts it. Most are neither a newline
    // nor the byte that ends an indentation: those only move the line's
    // last byte or its indentation, here, in the scan's own loop. (A lexer
    // that looks at each line's start takes its indentation a byte at a
    // time.)
    void took(unsigned char c, Observer &observer)
    {
        if (c == ' ' && meter_.measuring) {
            meter_.feed(c);
            ++line_now_.trailing;
        } else if (c == '\n' || meter_.measuring) [[unlikely]] {
            line_byte(c, observer);
        } else if (is_line_blank(c)) {
            ++line_now_.trailing;
        } else {
            line_now_ = {c, 0};
        }
    }

    // Bytes passed in bulk: most often a line's start is known and the
    // last of them is not a blank.
    void passed(const char *p, std::ptrdiff_t n, Observer &observer)
    {
        if (n <= 0) {
            return; // nothing passed: a source with nothing to show passes none
        }
        if (!meter_.measuring && !is_line_blank(static_cast<unsigned char>(p[n - 1]))) [[likely]] {
            line_now_ = {static_cast<unsigned char>(p[n - 1]), 0};
        } else {
            line_bytes(p, n, observer);
        }
    }

  private:
    // A newline ends a line (a blank one, if its start was still being
    // measured) and begins the next; other bytes may measure its start.
    // This and the next are calls of their own, once a line, so that the
    // scans stay small.
    [[gnu::noinline]] void line_byte(unsigned char c, Observer &observer)
    {
        if (c == '\n') {
            if (meter_.measuring) {
                meter_.feed(c);
                observer.line_begins(meter_.start, line_before_);
            }
            line_before_ = line_now_;
            line_now_ = {'\n', 0};
            meter_.restart();
            return;
        }
        if (meter_.measuring && meter_.feed(c)) {
            observer.line_begins(meter_.start, line_before_);
        }
        if (is_line_blank(c)) {
            ++line_now_.trailing;
        } else {
            line_now_ = {c, 0};
        }
    }

    // Bytes passed in bulk, none of them a newline (the search stops at
    // each): the start of a line still being measured, and the line's last
    // byte that is not a blank, found from the end.
    [[gnu::noinline]] void line_bytes(const char *p, std::ptrdiff_t n, Observer &observer)
    {
        const char *const end = p + n;
        for (const char *q = p; meter_.measuring && q != end; ++q) {
            // Indentation is mostly spaces, deep in Lisp: a run at a time.
            const char *const spaces = q;
            while (q != end && *q == ' ') {
                ++q;
            }
            meter_.spaces(static_cast<std::uint32_t>(q - spaces));
            if (q == end) {
                break;
            }
            if (meter_.feed(static_cast<unsigned char>(*q))) {
                observer.line_begins(meter_.start, line_before_);
            }
        }
        for (const char *q = end; q != p; --q) {
            const auto c = static_cast<unsigned char>(q[-1]);
            if (!is_line_blank(c)) {
                line_now_ = {c, static_cast<std::uint64_t>(end - q)};
                return;
            }
        }
        line_now_.trailing += static_cast<std::uint64_t>(n);
    }

    // The start of the current line as far as it is measured, how the
    // line before it ended, and how the current one ends so far.
    line_meter meter_{};
    line_tail line_before_{};
    line_tail line_now_{'\n', 0};
};

#endif
