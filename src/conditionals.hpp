// The preprocessor's part of the scan, for the languages that have one: a
// lexer tells of directives and conditionals by values past the bytes, and
// the scan keeps the nesting each of them needs.
//
// A directive's brackets are checked on their own: they sit on top of the
// code's, a closing one with none of the directive's open closes nothing,
// and at the directive's end the nesting is the code's again, so that one
// macro may open a brace that another closes. A conditional's branches each
// start from the nesting at its #if, and after #endif the nesting is the
// deepest that one of them left, the earliest of equals: one branch may open
// what code after #endif closes (extern "C" { under #ifdef __cplusplus), and
// a header may open a namespace in an #elif that its #if does not.
#ifndef PARENCHECK_CONDITIONALS_HPP
#define PARENCHECK_CONDITIONALS_HPP

#include "open_kinds.hpp"
#include "places.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// What a lexer with directives returns besides bracket bytes and EOF.
enum preprocessor_event : int {
    DIRECTIVE_BEGINS = 256,
    DIRECTIVE_ENDS,
    CONDITIONAL_OPENS, // after the directive #if, #ifdef or #ifndef
    BRANCH_TURNS,      // after #elif or #else
    CONDITIONAL_ENDS,  // after #endif
};

inline constexpr bool is_preprocessor_event(int c)
{
    return c >= DIRECTIVE_BEGINS;
}

// The nestings saved for the conditionals open, innermost last: for each,
// the one at its #if and the deepest a branch has left. Kept from one file
// to the next, as kind_array is, so that its room is allocated once.
class conditional_nestings {
  public:
    conditional_nestings() = default;
    conditional_nestings(const conditional_nestings &) = delete;
    conditional_nestings &operator=(const conditional_nestings &) = delete;
    conditional_nestings(conditional_nestings &&) = delete;
    conditional_nestings &operator=(conditional_nestings &&) = delete;
    ~conditional_nestings()
    {
        release();
    }

    void clear()
    {
        used_ = 0;
        depth_ = 0;
        in_directive_ = false;
    }

    // Empty, with no room kept: the next file grows it from nothing.
    void release()
    {
        std::free(saved_);
        std::free(frames_);
        saved_ = nullptr;
        frames_ = nullptr;
        saved_capacity_ = frames_capacity_ = 0;
        clear();
    }

    // Whether a closing bracket is to be let through: in a directive, with
    // none of the directive's own brackets open.
    [[nodiscard]] bool closes_nothing(const kind_array &open) const
    {
        return in_directive_ && open.size() == floor_;
    }

    // Acts on an event. False when there is no memory to save a nesting.
    [[nodiscard]] bool take(int event, kind_array &open, byte_places &places)
    {
        switch (event) {
        case DIRECTIVE_BEGINS:
            in_directive_ = true;
            floor_ = open.size();
            return true;
        case DIRECTIVE_ENDS:
            in_directive_ = false;
            open.truncate(floor_);
            places.open_count = floor_;
            return true;
        case CONDITIONAL_OPENS:
            return open_conditional(open, places);
        case BRANCH_TURNS:
            if (depth_ == 0) {
                return true;
            }
            if (!branch_left(open, places)) {
                return false;
            }
            restore(frames_[depth_ - 1].at_if, open, places);
            return true;
        case CONDITIONAL_ENDS:
            if (depth_ == 0) {
                return true;
            }
            if (!branch_left(open, places)) {
                return false;
            }
            restore(frames_[depth_ - 1].deepest, open, places);
            used_ = frames_[depth_ - 1].at_if.from;
            --depth_;
            return true;
        default:
            return true;
        }
    }

  private:
    struct saved_bracket {
        place at;
        std::uint8_t kind;
    };
    // Where a nesting is saved in saved_, and how deep it is.
    struct span {
        std::size_t from;
        std::size_t count;
    };
    struct frame {
        span at_if;
        span deepest; // count is SIZE_MAX before any branch has ended
    };
    static constexpr std::size_t NONE = SIZE_MAX;

    bool open_conditional(const kind_array &open, const byte_places &places)
    {
        if (depth_ == frames_capacity_ && !grow(frames_, frames_capacity_, depth_ + 1)) {
            return false;
        }
        const std::size_t from = used_;
        if (!save(open, places)) {
            return false;
        }
        frames_[depth_++] = {{from, open.size()}, {used_, NONE}};
        return true;
    }

    // The branch that ends leaves the current nesting: it becomes the
    // deepest when it is deeper than any before it. The innermost
    // conditional's deepest is saved last, so it is replaced in place.
    bool branch_left(const kind_array &open, const byte_places &places)
    {
        frame &f = frames_[depth_ - 1];
        if (f.deepest.count != NONE && open.size() <= f.deepest.count) {
            return true;
        }
        used_ = f.deepest.from;
        if (!save(open, places)) {
            return false;
        }
        f.deepest.count = open.size();
        return true;
    }

    bool save(const kind_array &open, const byte_places &places)
    {
        const std::size_t n = open.size();
        if (used_ + n > saved_capacity_ && !grow(saved_, saved_capacity_, used_ + n)) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            saved_[used_ + i] = {places.open[i], static_cast<std::uint8_t>(open.at(i))};
        }
        used_ += n;
        return true;
    }

    void restore(const span &from, kind_array &open, byte_places &places)
    {
        if (from.count == NONE) {
            return;
        }
        // Never deeper than the nesting that was saved, whose room both
        // records had then.
        open.truncate(0);
        places.open_count = 0;
        for (std::size_t i = 0; i < from.count; ++i) {
            static_cast<void>(open.push(saved_[from.from + i].kind));
            places.open[places.open_count++] = saved_[from.from + i].at;
        }
    }

    template <typename T> static bool grow(T *&items, std::size_t &capacity, std::size_t needed)
    {
        std::size_t grown = capacity == 0 ? 16 : capacity;
        while (grown < needed) {
            grown *= 2;
        }
        void *moved = std::realloc(items, grown * sizeof(T));
        if (moved == nullptr) {
            return false;
        }
        items = static_cast<T *>(moved);
        capacity = grown;
        return true;
    }

    saved_bracket *saved_ = nullptr;
    std::size_t used_ = 0;
    std::size_t saved_capacity_ = 0;
    frame *frames_ = nullptr;
    std::size_t depth_ = 0;
    std::size_t frames_capacity_ = 0;
    bool in_directive_ = false;
    std::size_t floor_ = 0;
};

#endif
