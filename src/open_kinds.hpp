// The kinds of the brackets still open, as the scan keeps them, in either of
// two records with the same calls.
//
// cell_stack is the stack of stack.hpp, one heap cell per open bracket, as
// the programs' design asks. kind_array is the linter's: one growing array,
// kept from one file to the next, so that a text full of brackets costs no
// heap call per bracket and a thousand files cost no heap call per file.
#ifndef PARENCHECK_OPEN_KINDS_HPP
#define PARENCHECK_OPEN_KINDS_HPP

#include "stack.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct cell_stack {
    bracket_stack cells = stack_new();

    // False, with the stack as it was, when there is no memory for the cell.
    [[nodiscard]] bool push(std::int32_t kind)
    {
        bracket_stack pushed = stack_push(kind, cells);
        if (pushed == nullptr) {
            return false;
        }
        cells = pushed;
        return true;
    }
    [[nodiscard]] bool empty() const
    {
        return stack_is_empty(cells) != 0;
    }
    [[nodiscard]] std::int32_t top() const
    {
        return stack_top(cells);
    }
    void pop()
    {
        cells = stack_pop(cells);
    }
};

class kind_array {
  public:
    kind_array() = default;
    kind_array(const kind_array &) = delete;
    kind_array &operator=(const kind_array &) = delete;
    kind_array(kind_array &&) = delete;
    kind_array &operator=(kind_array &&) = delete;
    ~kind_array()
    {
        std::free(kinds_);
    }

    // False, with the array as it was, when there is no memory to grow it.
    [[nodiscard]] bool push(std::int32_t kind)
    {
        if (count_ == capacity_ && !grow()) {
            return false;
        }
        kinds_[count_++] = static_cast<std::uint8_t>(kind);
        return true;
    }
    [[nodiscard]] bool empty() const
    {
        return count_ == 0;
    }
    [[nodiscard]] std::int32_t top() const
    {
        return kinds_[count_ - 1];
    }
    void pop()
    {
        --count_;
    }
    [[nodiscard]] std::size_t size() const
    {
        return count_;
    }
    // For the preprocessor's part (conditionals.hpp), which comes back to a
    // nesting it kept by writing back only what changed since: the array
    // goes back to n kinds, n no more than the deepest it has held since it
    // was made, and the kinds past the size stay as they were last written,
    // so that resizing up again finds them. i is below that deepest too.
    void resize(std::size_t n)
    {
        count_ = n;
    }
    [[nodiscard]] std::int32_t kept(std::size_t i) const
    {
        return kinds_[i];
    }
    void put(std::size_t i, std::int32_t kind)
    {
        kinds_[i] = static_cast<std::uint8_t>(kind);
    }
    // Forgets every open bracket and keeps the room: the next file starts
    // empty, and the memory stays bounded by the deepest file's nesting.
    void clear()
    {
        count_ = 0;
    }

  private:
    bool grow()
    {
        const std::size_t capacity = capacity_ == 0 ? 4096 : capacity_ * 2;
        void *grown = std::realloc(kinds_, capacity);
        if (grown == nullptr) {
            return false;
        }
        kinds_ = static_cast<std::uint8_t *>(grown);
        capacity_ = capacity;
        return true;
    }

    std::uint8_t *kinds_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

#endif
