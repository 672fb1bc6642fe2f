// The kinds of the brackets still open, as the scan keeps them, in either of
// two records with the same calls.
//
// cell_stack is the stack of stack.hpp, one heap cell per open bracket, as
// the programs' design asks. kind_array is the linter's: one growing array,
// kept from one file to the next, so that a text full of brackets costs no
// heap call per bracket and a thousand files cost no heap call per file.
#ifndef PARENCHECK_OPEN_KINDS_HPP
#define PARENCHECK_OPEN_KINDS_HPP

#include "growing_array.hpp"
#include "stack.hpp"

#include <cstddef>
#include <cstdint>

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
    // False, with the array as it was, when there is no memory to grow it.
    [[nodiscard]] bool push(std::int32_t kind)
    {
        return kinds_.push(static_cast<std::uint8_t>(kind));
    }
    [[nodiscard]] bool empty() const
    {
        return kinds_.empty();
    }
    [[nodiscard]] std::int32_t top() const
    {
        return kinds_.top();
    }
    void pop()
    {
        kinds_.pop();
    }
    [[nodiscard]] std::size_t size() const
    {
        return kinds_.size();
    }
    // For the preprocessor's part (conditionals.hpp), which comes back to a
    // nesting it kept by writing back only what changed since: the array
    // goes back to n kinds, n no more than the deepest it has held since it
    // was made, and the kinds past the size stay as they were last written,
    // so that resizing up again finds them. i is below that deepest too.
    void resize(std::size_t n)
    {
        kinds_.resize(n);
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
        kinds_.clear();
    }

  private:
    // A byte a bracket, in blocks of 4 KiB and up.
    growing_array<std::uint8_t, 0, 4096> kinds_;
};

#endif
