// The one growing array of the scan's records: items copied as bytes, with
// room for Room of them inside the array itself and the heap beyond it, or,
// with no room inside, First of them on the heap at the first push; the
// heap's block doubles as it fills.
//
// malloc's family rather than new and no exceptions: a growth that fails
// says so to its caller, who reports it as the programs report running out
// of memory, and leaves the array as it was and still usable.
#ifndef PARENCHECK_GROWING_ARRAY_HPP
#define PARENCHECK_GROWING_ARRAY_HPP

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T, std::size_t Room = 0, std::size_t First = 16> class growing_array {
    static_assert(std::is_trivially_copyable_v<T>, "the items are moved as bytes");
    static_assert(Room > 0 || First > 0, "a first growth must make room");

  public:
    growing_array() = default;
    growing_array(const growing_array &) = delete;
    growing_array &operator=(const growing_array &) = delete;
    growing_array(growing_array &&) = delete;
    growing_array &operator=(growing_array &&) = delete;
    ~growing_array()
    {
        std::free(static_cast<void *>(heap_));
    }

    // False, with the array as it was, when there is no memory to grow it.
    [[nodiscard]] bool push(const T &item)
    {
        if (count_ == capacity_ && !grow()) {
            return false;
        }
        data()[count_++] = item;
        return true;
    }
    [[nodiscard]] bool empty() const
    {
        return count_ == 0;
    }
    [[nodiscard]] std::size_t size() const
    {
        return count_;
    }
    [[nodiscard]] std::size_t capacity() const
    {
        return capacity_;
    }
    T &operator[](std::size_t i)
    {
        return data()[i];
    }
    const T &operator[](std::size_t i) const
    {
        return data()[i];
    }
    T &back()
    {
        return data()[count_ - 1];
    }
    [[nodiscard]] T top() const
    {
        return data()[count_ - 1];
    }
    T pop()
    {
        return data()[--count_];
    }
    // Room for n items at least, the block doubled as often as it takes.
    // The room is the caller's as well as the items': [] reaches any item
    // below capacity(), whatever the size, for a caller that keeps its own
    // count or indexes the items by other means.
    [[nodiscard]] bool reserve(std::size_t n)
    {
        if (n <= capacity_) {
            return true;
        }
        std::size_t capacity = capacity_ == 0 ? First : capacity_ * 2;
        while (capacity < n) {
            capacity *= 2;
        }
        return grow_to(capacity);
    }
    // Room for n items at least, and no more than n when the block must
    // grow: for a caller that grows by a rule of its own.
    [[nodiscard]] bool reserve_exactly(std::size_t n)
    {
        return n <= capacity_ || grow_to(n);
    }
    // Back to n items, n no more than the capacity: the items past the size
    // stay as they were last written, so that resizing up again finds them.
    void resize(std::size_t n)
    {
        count_ = n;
    }
    // Empty, keeping the room: memory stays bounded by the most ever held.
    void clear()
    {
        count_ = 0;
    }
    // Empty, and the heap given back.
    void release()
    {
        std::free(static_cast<void *>(heap_));
        heap_ = nullptr;
        count_ = 0;
        capacity_ = Room;
    }

    [[nodiscard]] T *data()
    {
        if constexpr (Room == 0) {
            return heap_;
        } else {
            return heap_ != nullptr ? heap_ : room_.data();
        }
    }
    [[nodiscard]] const T *data() const
    {
        if constexpr (Room == 0) {
            return heap_;
        } else {
            return heap_ != nullptr ? heap_ : room_.data();
        }
    }

  private:
    bool grow()
    {
        return grow_to(capacity_ == 0 ? First : capacity_ * 2);
    }
    bool grow_to(std::size_t capacity)
    {
        void *grown = std::realloc(static_cast<void *>(heap_), capacity * sizeof(T));
        if (grown == nullptr) {
            return false;
        }
        if constexpr (Room > 0) {
            if (heap_ == nullptr) {
                std::memcpy(grown, static_cast<const void *>(room_.data()), count_ * sizeof(T));
            }
        }
        heap_ = static_cast<T *>(grown);
        capacity_ = capacity;
        return true;
    }

    struct no_room {};
    [[no_unique_address]] std::conditional_t<Room == 0, no_room, std::array<T, Room>> room_{};
    T *heap_ = nullptr;
    std::size_t capacity_ = Room;
    std::size_t count_ = 0;
};

#endif
