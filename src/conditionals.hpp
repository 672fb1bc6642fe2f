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

#include "growing_array.hpp"
#include "lexer.hpp"
#include "open_kinds.hpp"
#include "places.hpp"

#include <cstddef>
#include <cstdint>

// The nestings kept for the conditionals open, innermost last: for each, the
// one at its #if and the deepest a branch has left. Kept from one file to the
// next, as kind_array is, so that its room is allocated once.
//
// They are not copies, which would cost the whole nesting at each #if: the
// scan's arrays of kinds and places hold the current nesting, and keep what
// a resize cuts off, so that a nesting kept is mostly the arrays as they are.
// Only a record that a bracket opened since has written over is kept aside,
// with what it was, while a conditional open still needs it: a trail of
// writes, which coming back to a nesting undoes, newest first. A conditional
// needs the records below the depth of its nestings, and each of them once:
// as it was at the #if, or at the end of its deepest branch. So an #if costs
// nothing, a bracket opened at most one record kept aside, and an #else or
// #endif the records that its branches changed, not the depth; the memory
// is at most a record per bracket of a nesting kept that was written over.
class conditional_nestings {
  public:
    conditional_nestings() = default;
    conditional_nestings(const conditional_nestings &) = delete;
    conditional_nestings &operator=(const conditional_nestings &) = delete;
    conditional_nestings(conditional_nestings &&) = delete;
    conditional_nestings &operator=(conditional_nestings &&) = delete;
    ~conditional_nestings() = default;

    void clear()
    {
        while (newest_ != NONE) {
            const std::size_t e = newest_;
            latest_[trail_[e].depth] = NONE;
            newest_ = trail_[e].older;
            release(e);
        }
        for (std::size_t j = 0; j < depth_; ++j) {
            set_need(j, 0);
        }
        depth_ = 0;
        redo_used_ = 0;
        in_directive_ = false;
    }

    // Empty, with no room kept: the next file grows it from nothing.
    void release()
    {
        clear();
        trail_.release();
        newest_ = free_ = NONE;
        kept_ = 0;
        latest_.release();
        frames_.release();
        needs_.release();
        guard_ = 0;
        redo_.release();
        moved_ = 0;
    }

    // Whether a closing bracket is to be let through: in a directive, with
    // none of the directive's own brackets open.
    [[nodiscard]] bool closes_nothing(const kind_array &open) const
    {
        return in_directive_ && open.size() == floor_;
    }

    // The scan is about to open a bracket, writing over the records past the
    // last one open. False when there is no memory to keep what it
    // overwrites. A single test for most brackets: those at or past the depth
    // of every nesting kept.
    template <typename Places> [[nodiscard]] bool before_opening(const kind_array &open, const Places &places)
    {
        return open.size() >= guard_ || keep_overwritten(open.size(), open, places);
    }

    // Acts on an event. False when there is no memory to keep a nesting.
    template <typename Places> [[nodiscard]] bool take(preprocessor_event event, kind_array &open, Places &places)
    {
        switch (event) {
        case preprocessor_event::directive_begins:
            in_directive_ = true;
            floor_ = open.size();
            return true;
        case preprocessor_event::directive_ends:
            in_directive_ = false;
            open.resize(floor_);
            places.resize_open(floor_);
            return true;
        case preprocessor_event::conditional_opens:
            return open_conditional(open.size());
        case preprocessor_event::branch_turns:
            return depth_ == 0 || turn_branch(open, places);
        case preprocessor_event::conditional_ends:
            return depth_ == 0 || end_conditional(open, places);
        }
        return true;
    }

    // How many records were kept aside or written back since the nestings
    // were made: the work the conditionals cost beyond the scan's own.
    [[nodiscard]] std::uint64_t records_moved() const
    {
        return moved_;
    }

  private:
    static constexpr std::size_t NONE = SIZE_MAX;

    // A record of the arrays as it was before a bracket opened over it.
    // Linked in the order they were kept, to undo them newest first; to the
    // one kept before for the same depth; and to the others of the
    // conditional that is the last to need it, to let go of them when it
    // ends.
    struct trail_entry {
        std::uint64_t when; // from 1 up, in the order kept
        std::size_t depth;
        place at;
        std::uint8_t kind;
        std::size_t older; // the free list's link in a free entry
        std::size_t newer;
        std::size_t same_depth;
        std::size_t owner;
        std::size_t next_owned;
    };
    struct redo_record {
        std::size_t depth;
        place at;
        std::uint8_t kind;
    };
    struct frame {
        // when of the last entry kept before the #if.
        std::uint64_t mark;
        std::size_t at_if;
        std::size_t deepest; // NONE before any branch has ended
        // Where the deepest branch's own records begin in redo_.
        std::size_t redo_from;
        std::size_t owned; // the newest entry it is the last to need
    };

    [[nodiscard]] static std::size_t need_of(const frame &f)
    {
        return f.deepest != NONE && f.deepest > f.at_if ? f.deepest : f.at_if;
    }

    bool open_conditional(std::size_t at_if)
    {
        if (depth_ == frames_.capacity() && !grow_frames()) {
            return false;
        }
        frames_[depth_] = {kept_, at_if, NONE, redo_used_, NONE};
        set_need(depth_, at_if);
        ++depth_;
        return true;
    }

    // Each branch starts from the nesting at #if. The one that ends is kept
    // when it is deeper than any before it: the records it wrote are kept
    // aside as they undo, and the arrays past the #if's depth are left as
    // it left them, for #endif to come back to.
    template <typename Places> bool turn_branch(kind_array &open, Places &places)
    {
        frame &f = frames_[depth_ - 1];
        const std::size_t here = open.size();
        if (f.deepest == NONE || here > f.deepest) {
            redo_used_ = f.redo_from;
            if (!undo_since(f.mark, open, places, here)) {
                return false;
            }
            f.deepest = here;
            set_need(depth_ - 1, need_of(f));
        } else {
            static_cast<void>(undo_since(f.mark, open, places, 0));
        }
        open.resize(f.at_if);
        places.resize_open(f.at_if);
        return true;
    }

    // After #endif the nesting is the deepest a branch left, the earliest of
    // equals. The last branch goes on as it is when it is that one; else its
    // writes are undone and the deepest's written again, as writes that the
    // conditionals around it may have to undo in turn.
    template <typename Places> bool end_conditional(kind_array &open, Places &places)
    {
        const frame f = frames_[depth_ - 1];
        const std::size_t redo_to = redo_used_;
        if (f.deepest == NONE || open.size() > f.deepest) {
            let_go_of_owned(depth_ - 1);
            close_frame();
            return true;
        }
        // Every entry it is the last to need was kept since its #if, and is
        // undone here.
        static_cast<void>(undo_since(f.mark, open, places, 0));
        close_frame();
        for (std::size_t i = redo_to; i > f.redo_from; --i) {
            const redo_record r = redo_[i - 1];
            if (r.depth < guard_ && !keep_overwritten(r.depth, open, places)) {
                return false;
            }
            open.put(r.depth, r.kind);
            places.put_open(r.depth, r.at);
            ++moved_;
        }
        open.resize(f.deepest);
        places.resize_open(f.deepest);
        return true;
    }

    void close_frame()
    {
        --depth_;
        set_need(depth_, 0);
        redo_used_ = frames_[depth_].redo_from;
    }

    // Puts back the records kept since mark, newest first. Those below
    // keep_below are first kept in redo_ as they are now.
    template <typename Places>
    bool undo_since(std::uint64_t mark, kind_array &open, Places &places, std::size_t keep_below)
    {
        while (newest_ != NONE && trail_[newest_].when > mark) {
            const std::size_t e = newest_;
            const trail_entry t = trail_[e];
            if (t.depth < keep_below) {
                if (!redo_.reserve(redo_used_ + 1)) {
                    return false;
                }
                redo_[redo_used_++] = {t.depth, places.kept_open(t.depth),
                                       static_cast<std::uint8_t>(open.kept(t.depth))};
                ++moved_;
            }
            open.put(t.depth, t.kind);
            places.put_open(t.depth, t.at);
            ++moved_;
            latest_[t.depth] = t.same_depth;
            frames_[t.owner].owned = t.next_owned;
            newest_ = t.older;
            if (newest_ != NONE) {
                trail_[newest_].newer = NONE;
            }
            release(e);
        }
        return true;
    }

    // A conditional ends with its last branch going on: no one needs what
    // was kept for it alone any more. Each is the last kept for its depth,
    // as any kept after it was needed by a conditional inside this one.
    void let_go_of_owned(std::size_t j)
    {
        for (std::size_t e = frames_[j].owned; e != NONE;) {
            const trail_entry &t = trail_[e];
            const std::size_t next = t.next_owned;
            latest_[t.depth] = t.same_depth;
            if (t.older != NONE) {
                trail_[t.older].newer = t.newer;
            }
            if (t.newer != NONE) {
                trail_[t.newer].older = t.older;
            } else {
                newest_ = t.older;
            }
            release(e);
            e = next;
        }
        frames_[j].owned = NONE;
    }

    // The record at depth d is about to be written over. The conditionals
    // that need it as it is are those opened since it was last kept aside,
    // whose nestings reach past d; it is kept for the first of them, which
    // ends last. False when there is no memory for it.
    template <typename Places> bool keep_overwritten(std::size_t d, const kind_array &open, const Places &places)
    {
        const std::size_t last = d < latest_.capacity() ? latest_[d] : NONE;
        const std::size_t owner = first_needing(first_opened_after(last == NONE ? 0 : trail_[last].when), d);
        if (owner == NONE) {
            return true;
        }
        if (d >= latest_.capacity() && !grow_latest(d + 1)) {
            return false;
        }
        if (free_ == NONE && !grow_trail()) {
            return false;
        }
        const std::size_t e = free_;
        free_ = trail_[e].older;
        trail_[e] = {++kept_, d,     places.kept_open(d), static_cast<std::uint8_t>(open.kept(d)), newest_, NONE,
                     last,    owner, frames_[owner].owned};
        if (newest_ != NONE) {
            trail_[newest_].newer = e;
        }
        newest_ = e;
        latest_[d] = e;
        frames_[owner].owned = e;
        ++moved_;
        return true;
    }

    // The first conditional open whose #if came after the entry kept at
    // when, or depth_ for none: the marks grow from the outermost in.
    [[nodiscard]] std::size_t first_opened_after(std::uint64_t when) const
    {
        std::size_t low = 0;
        std::size_t high = depth_;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (frames_[middle].mark < when) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // The needs of the conditionals open, the depth of their deepest
    // nesting kept, are the leaves of a tree of maxima in needs_, so that
    // the test of each bracket is against the root, and the search below
    // takes a step per level.
    void set_need(std::size_t j, std::size_t need)
    {
        std::size_t i = j + frames_.capacity();
        needs_[i] = need;
        for (i /= 2; i > 0; i /= 2) {
            needs_[i] = needs_[2 * i] > needs_[2 * i + 1] ? needs_[2 * i] : needs_[2 * i + 1];
        }
        guard_ = needs_[1];
    }

    // The first conditional from j on whose nestings reach past depth d,
    // or NONE.
    [[nodiscard]] std::size_t first_needing(std::size_t j, std::size_t d) const
    {
        if (j >= depth_) {
            return NONE;
        }
        std::size_t i = j + frames_.capacity();
        while (needs_[i] <= d) {
            // On to the subtree just right of this one's.
            while (i % 2 == 1) {
                i /= 2;
            }
            if (i == 0) {
                return NONE;
            }
            ++i;
        }
        while (i < frames_.capacity()) {
            i = needs_[2 * i] > d ? 2 * i : 2 * i + 1;
        }
        return i - frames_.capacity();
    }

    bool grow_frames()
    {
        const std::size_t capacity = frames_.capacity() == 0 ? 16 : frames_.capacity() * 2;
        // The tree first: its leaves stand past the frames' capacity, which
        // stays as it was unless both grow.
        if (!needs_.reserve(2 * capacity) || !frames_.reserve(capacity)) {
            return false;
        }
        for (std::size_t j = 0; j < capacity; ++j) {
            needs_[capacity + j] = j < depth_ ? need_of(frames_[j]) : 0;
        }
        for (std::size_t i = capacity - 1; i > 0; --i) {
            needs_[i] = needs_[2 * i] > needs_[2 * i + 1] ? needs_[2 * i] : needs_[2 * i + 1];
        }
        guard_ = needs_[1];
        return true;
    }

    bool grow_trail()
    {
        const std::size_t old = trail_.capacity();
        if (!trail_.reserve(old + 1)) {
            return false;
        }
        for (std::size_t e = old; e < trail_.capacity(); ++e) {
            release(e);
        }
        return true;
    }

    bool grow_latest(std::size_t needed)
    {
        const std::size_t old = latest_.capacity();
        if (!latest_.reserve(needed)) {
            return false;
        }
        for (std::size_t d = old; d < latest_.capacity(); ++d) {
            latest_[d] = NONE;
        }
        return true;
    }

    void release(std::size_t e)
    {
        trail_[e].older = free_;
        free_ = e;
    }

    // The entries, in one block: those in use linked from newest_, the
    // others from free_.
    growing_array<trail_entry, 0, 64> trail_;
    std::size_t newest_ = NONE;
    std::size_t free_ = NONE;
    std::uint64_t kept_ = 0;
    // For each depth, the newest entry kept for it, or NONE.
    growing_array<std::size_t, 0, 16> latest_;

    growing_array<frame, 0, 16> frames_;
    std::size_t depth_ = 0;
    // Twice the frames' capacity: a tree of maxima over them.
    growing_array<std::size_t, 0, 32> needs_;
    // The deepest nesting kept: a bracket opened at or past it overwrites
    // nothing that is needed.
    std::size_t guard_ = 0;

    growing_array<redo_record, 0, 16> redo_;
    std::size_t redo_used_ = 0;

    bool in_directive_ = false;
    std::size_t floor_ = 0;
    std::uint64_t moved_ = 0;
};

#endif
