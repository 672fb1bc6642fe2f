// The hint: where the fix of a file's first fault probably belongs, guessed
// from the indentation, for the linter.
//
// The first fault is where the nesting breaks, which is often far from the
// mistake: a '}' deleted in the middle of a file is noticed at its end. Yet
// the indentation still shows the structure the author meant: a bracket
// that ends its line opens a body of deeper lines, and the bracket that
// closes it begins the line that comes back to the opener's indentation.
// The guess is the place where that agreement broke, for the bracket the
// fault involves: the line that came back without the closing bracket, the
// block whose opening bracket is missing, the closing bracket that came
// too early. It is a guess, and is given only where the fault's own place
// is in doubt.
//
// It is made in the scan's single pass, from what the lines tell of each
// line as it begins (lines.hpp) and of each bracket; it keeps a record per
// bracket still open past the end of its line and per level of indentation,
// never per line.
#ifndef PARENCHECK_HINT_HPP
#define PARENCHECK_HINT_HPP

#include "brackets.hpp"
#include "growing_array.hpp"
#include "lines.hpp"
#include "open_kinds.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace hint_detail {

inline constexpr std::uint32_t NO_BODY = UINT32_MAX;

// Slots of T, each held by one record until the record is made again or
// for another bracket; the free ones are chained through their first bytes.
inline constexpr std::uint32_t NO_SLOT = UINT32_MAX;

template <typename T> class slot_pool {
  public:
    slot_pool() = default;
    slot_pool(const slot_pool &) = delete;
    slot_pool &operator=(const slot_pool &) = delete;
    slot_pool(slot_pool &&) = delete;
    slot_pool &operator=(slot_pool &&) = delete;
    ~slot_pool() = default;

    // A slot now held, below limit; NO_SLOT when there is no memory for one or
    // limit are held already.
    [[nodiscard]] std::uint32_t take(std::uint32_t limit)
    {
        const std::uint32_t slot = free_;
        if (slot != NO_SLOT) {
            std::memcpy(&free_, static_cast<const void *>(&items_[slot]), sizeof free_);
            return slot;
        }
        if (count_ == limit || !items_.reserve(std::size_t{count_} + 1)) {
            return NO_SLOT;
        }
        return count_++;
    }
    void give_back(std::uint32_t slot)
    {
        std::memcpy(static_cast<void *>(&items_[slot]), &free_, sizeof free_);
        free_ = slot;
    }
    T &operator[](std::uint32_t slot)
    {
        return items_[slot];
    }
    const T &operator[](std::uint32_t slot) const
    {
        return items_[slot];
    }

  private:
    static_assert(sizeof(T) >= sizeof(std::uint32_t) && std::is_trivially_copyable_v<T>);

    // Slots below count_ have been taken at least once.
    growing_array<T> items_;
    std::uint32_t count_ = 0;
    std::uint32_t free_ = NO_SLOT;
};

// A line or a column as a record keeps it: the number itself below 2^31,
// and from there on, which only a file past 2 GiB reaches, the top bit set
// and the number of the slot that holds it. A record is kept per open
// bracket, and one of 32-bit numbers is half the size.
inline constexpr std::uint32_t WIDE = 0x80000000U;

struct short_place {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

class wide_numbers {
  public:
    // The field holds value from now on, and no longer what it held. False,
    // with the field empty, when there is no memory for a slot.
    [[nodiscard]] bool put(std::uint32_t &field, std::uint64_t value)
    {
        release(field);
        if (value < WIDE) {
            field = static_cast<std::uint32_t>(value);
            return true;
        }
        const std::uint32_t slot = slots_.take(WIDE);
        if (slot == NO_SLOT) {
            return false;
        }
        slots_[slot] = value;
        field = WIDE | slot;
        return true;
    }

    [[nodiscard]] std::uint64_t get(std::uint32_t field) const
    {
        return field < WIDE ? field : slots_[field & ~WIDE];
    }

    // The field is empty, and its slot, if it had one, free.
    void release(std::uint32_t &field)
    {
        if (field >= WIDE) {
            slots_.give_back(field & ~WIDE);
        }
        field = 0;
    }

  private:
    slot_pool<std::uint64_t> slots_;
};

// What the brackets closed inside an open one told of it: seldom anything,
// and so kept apart from its record, in a slot of its own when there is.
struct from_inside {
    // A bracket inside it, closed left of its own line: with no body, it
    // was probably extra (late_at is its place); with one that came back
    // to its indentation, its closing bracket is missing there.
    short_place late_at;
    short_place suspect; // a closing bracket inside it probably extra
    unsigned char late_bracket;
    unsigned char suspect_bracket;
};

// What the guess keeps of a bracket still open at the end of the line it
// opened on: where it stands is the places' to keep, and which bracket it
// is the scan's kinds'.
struct open_facts {
    std::uint32_t line = 0;   // the line it opened on: tells the record still its own
    std::uint32_t anchor = 0; // the indentation of the statement it is in
    std::uint32_t alt = 0;    // that of its own line, when it continues a statement
    std::uint32_t body = NO_BODY;
    short_place dedent{};      // the first line back at the anchor or left of the body
    short_place body_end{};    // the end of the last line before that one
    std::uint32_t inside = 0;  // 1 + the slot of its from_inside, or 0 for none
    bool ready : 1 = false;    // made (indentation_guess::make_records), and not since overwritten
    bool wide : 1 = false;     // a number of it is in a slot
    bool at_start : 1 = false; // it begins its line
    bool ends : 1 = false;     // it ends its line
    bool colon : 1 = false;    // its line ends with ':' (a block in Python)
    bool seen_after : 1 = false;
    bool has_dedent : 1 = false;
    bool no_body : 1 = false;      // the first line after it came back at once
    bool clean_dedent : 1 = false; // the dedent came back to the anchor exactly
    bool has_suspect : 1 = false;
    bool has_late : 1 = false;
    bool late_missing : 1 = false; // the late guess is a closing bracket missing, not one extra
    bool late_after : 1 = false;   // missing at the end of a line, not before one
};

// Most open brackets have no other memory than their place and kind.
static_assert(sizeof(open_facts) <= 40);

// The brackets still open, innermost at depth - 1: their places, and from
// the scan's kinds which bracket each is.
struct open_brackets {
    const place *at;
    const kind_array *kinds;
    std::size_t depth;

    [[nodiscard]] unsigned char bracket(std::size_t i) const
    {
        return opening_bracket(kinds->kept(i));
    }
};

// A level of indentation still current: the line that began it, the end of
// the line before (its introducer), and the indentation of the statement it
// continues, if it does.
struct level {
    std::uint32_t indent;
    place first;
    place intro;
    unsigned char intro_last;
    std::uint32_t statement;
};

// More levels than any source has; deeper ones are not kept.
inline constexpr std::size_t MAX_LEVELS = 128;

} // namespace hint_detail

// The guess, fed by the scan's places (hinted_places below). Its calls come
// once a line or a bracket, never a byte: they stay calls, out of the scan's
// loop.
class indentation_guess {
  public:
    indentation_guess() = default;
    indentation_guess(const indentation_guess &) = delete;
    indentation_guess &operator=(const indentation_guess &) = delete;
    indentation_guess(indentation_guess &&) = delete;
    indentation_guess &operator=(indentation_guess &&) = delete;
    ~indentation_guess() = default;

    // Where directives are lines apart (the C family), a line whose first
    // byte is this one says nothing of the code's indentation.
    void set_directive_byte(unsigned char c)
    {
        directive_byte_ = c;
    }

    // Where a line that ends with ':' opens a block of deeper lines
    // (Python), those lines are no bracket's body.
    void set_colon_opens_block()
    {
        colon_opens_block_ = true;
    }

    // Whether a record or a wide number found no memory: the guess then
    // knows nothing, does nothing more and gives no hint. It is the file's
    // verdict that matters, not the guess: the fault is reported all the
    // same.
    [[nodiscard]] bool out_of_memory() const
    {
        return out_of_memory_;
    }

    // A line begins: number is its line, offset its first byte's offset;
    // before tells how the line before it ended.
    [[gnu::noinline]] void line_begins(std::uint64_t number, std::uint64_t offset, line_head start, line_tail before,
                                       const hint_detail::open_brackets &open)
    {
        if (out_of_memory_) {
            return;
        }
        end_line(before, offset, open);
        line_ = number;
        line_offset_ = offset;
        start_ = start;
        known_ = start.first != 0;
        blank_ = start.first == '\n';
        directive_ = known_ && !blank_ && directive_byte_ != 0 && start.first == directive_byte_;
        checked_ = known_ && !blank_ && !directive_;
        popped_count_ = 0;
        if (!checked_) {
            return;
        }
        track_levels();
        track_bodies(open);
    }

    // The bracket just taken opened, at depth - 1: a record made there for
    // another is no longer its. Most brackets close on the line they open,
    // and the guess learns nothing of those: a record is made only for the
    // ones still open at the line's end, and needs no memory until then.
    void opened(std::size_t depth)
    {
        const std::size_t index = depth - 1;
        if (index < size_) {
            forget(facts_[index]);
        }
        unready_from_ = index < unready_from_ ? index : unready_from_;
    }

    // The preprocessor's rules put back, at index, a bracket other than the
    // one a record there was made for (conditionals.hpp): the record goes.
    void put_back(std::size_t index)
    {
        if (index < size_) {
            forget(facts_[index]);
        }
    }

    // A closing bracket of the same family as the open one at depth - 1
    // closes it, on a line after the one it opened on.
    [[gnu::noinline]] void closed(unsigned char bracket, std::uint64_t offset, place at,
                                  const hint_detail::open_brackets &open)
    {
        const std::size_t depth = open.depth;
        if (done_ || out_of_memory_ || depth == 0) {
            return;
        }
        hint_detail::open_facts *top = valid(depth - 1);
        if (top == nullptr) {
            return;
        }
        const place top_at = open.at[depth - 1];
        const bool at_start = checked_ && offset == first_offset();
        const bool multi = top_at.line < line_;
        const side s = side_of(*top, at_start && multi, true);
        hint_detail::open_facts *parent = depth >= 2 ? valid(depth - 2) : nullptr;
        // A bracket closed left of its own line: with no body of deeper
        // lines, it was probably extra, or its closing bracket belonged on
        // its line; with one that came back to its indentation, the closing
        // bracket is missing there. (Where the body came back elsewhere, as
        // in files that mix tabs and spaces, that guess is wrong more often
        // than right.)
        if (parent != nullptr && !parent->has_late && s == side::left) {
            if (top->no_body) {
                set_late(*parent, {hint_kind::extra, open.bracket(depth - 1), top_at});
            } else if (top->has_dedent && top->clean_dedent) {
                set_late(*parent, missing_closing(*top, open.bracket(depth - 1)));
            }
        }
        if (!multi) {
            return;
        }
        learn_from_body(*top, parent, bracket, at, at_start);
    }

    // The first fault, at a closing bracket: with nothing open (depth 0) or
    // meeting the open bracket at depth - 1 of another family.
    [[gnu::noinline]] void closing_fault(unsigned char bracket, std::uint64_t offset,
                                         const hint_detail::open_brackets &open)
    {
        done_ = true;
        if (out_of_memory_) {
            return;
        }
        const std::size_t depth = open.depth;
        const bool at_start = checked_ && offset == first_offset();
        const hint_detail::level *block = popped_block();
        // With nothing open, only a closing bracket taken for extra earlier
        // is worth a guess: that a block's opening bracket is missing was
        // wrong as often as right.
        if (depth == 0) {
            if (at_start && block != nullptr && root_has_suspect_) {
                hint_ = {hint_kind::extra, root_suspect_bracket_, root_suspect_};
            }
            return;
        }
        const hint_detail::open_facts *top = valid(depth - 1);
        if (top == nullptr) {
            return;
        }
        const bool multi = open.at[depth - 1].line < line_;
        const side s = side_of(*top, at_start && multi, false);
        if (s == side::right && top->has_suspect) {
            const hint_detail::from_inside &inside = inside_[top->inside - 1];
            hint_ = {hint_kind::extra, inside.suspect_bracket, place_of(inside.suspect)};
        } else if (s == side::right && block != nullptr) {
            hint_ = missing_opening(*block, bracket);
        } else if (top->has_late) {
            hint_ = late_of(*top);
        } else if (multi && top->has_dedent && !top->no_body &&
                   (s == side::left || numbers_.get(top->dedent.line) < line_)) {
            hint_ = missing_closing(*top, open.bracket(depth - 1));
        }
    }

    // The first fault: brackets left open at the end, the innermost at
    // depth - 1.
    [[gnu::noinline]] void left_open(const hint_detail::open_brackets &open)
    {
        done_ = true;
        if (out_of_memory_) {
            return;
        }
        const std::size_t depth = open.depth;
        const hint_detail::open_facts *top = depth > 0 ? valid(depth - 1) : nullptr;
        if (top == nullptr) {
            return;
        }
        if (top->has_late) {
            hint_ = late_of(*top);
        } else if (top->has_dedent && !top->no_body) {
            hint_ = missing_closing(*top, open.bracket(depth - 1));
        }
    }

    [[nodiscard]] fix_hint hint() const
    {
        return hint_;
    }

    // Ready for another file, with the room kept.
    void clear()
    {
        for (std::size_t i = 0; i < size_; ++i) {
            forget(facts_[i]);
        }
        size_ = 0;
        line_ = 1;
        line_offset_ = 0;
        start_ = {};
        known_ = blank_ = directive_ = checked_ = false;
        levels_count_ = 0;
        popped_count_ = 0;
        unready_from_ = SIZE_MAX;
        last_ = {};
        last_byte_ = 0;
        own_line_closings_ = {};
        mid_line_closings_ = {};
        own_line_openings_ = end_line_openings_ = 0;
        root_has_suspect_ = false;
        done_ = false;
        out_of_memory_ = false;
        hint_ = {};
    }

  private:
    enum class side {
        agrees,
        left,  // a closing bracket left of where its opener's line stands
        right, // right of it
    };

    [[nodiscard]] std::uint64_t first_offset() const
    {
        return line_offset_ + start_.blanks;
    }

    [[nodiscard]] place first_place() const
    {
        return {line_, std::uint64_t{start_.blanks} + 1};
    }

    hint_detail::level &top_level()
    {
        return levels_[levels_count_ - 1];
    }

    [[nodiscard]] place place_of(hint_detail::short_place p) const
    {
        return {numbers_.get(p.line), numbers_.get(p.column)};
    }

    // A place into a field of the record f.
    void put(hint_detail::open_facts &f, hint_detail::short_place &field, place value)
    {
        if (!numbers_.put(field.line, value.line) || !numbers_.put(field.column, value.column)) {
            out_of_memory_ = true;
        }
        f.wide = f.wide || field.line >= hint_detail::WIDE || field.column >= hint_detail::WIDE;
    }

    // The record is no bracket's, and its slots are free.
    void forget(hint_detail::open_facts &f)
    {
        if (f.wide) {
            for (std::uint32_t *field :
                 {&f.line, &f.dedent.line, &f.dedent.column, &f.body_end.line, &f.body_end.column}) {
                numbers_.release(*field);
            }
            if (f.inside != 0) {
                hint_detail::from_inside &inside = inside_[f.inside - 1];
                for (std::uint32_t *field :
                     {&inside.late_at.line, &inside.late_at.column, &inside.suspect.line, &inside.suspect.column}) {
                    numbers_.release(*field);
                }
            }
            f.wide = false;
        }
        if (f.inside != 0) {
            inside_.give_back(f.inside - 1);
            f.inside = 0;
        }
        f.ready = false;
    }

    // What the brackets closed inside f told of it, given room if it has
    // none; null when there is no memory for it.
    hint_detail::from_inside *inside_of(hint_detail::open_facts &f)
    {
        if (f.inside == 0) {
            const std::uint32_t slot = inside_.take(hint_detail::NO_SLOT - 1);
            if (slot == hint_detail::NO_SLOT) {
                out_of_memory_ = true;
                return nullptr;
            }
            inside_[slot] = {};
            f.inside = slot + 1;
        }
        return &inside_[f.inside - 1];
    }

    void set_late(hint_detail::open_facts &f, fix_hint late)
    {
        hint_detail::from_inside *inside = inside_of(f);
        if (inside == nullptr) {
            return;
        }
        f.has_late = true;
        f.late_missing = late.kind != hint_kind::extra;
        f.late_after = late.kind == hint_kind::missing_after;
        inside->late_bracket = late.bracket;
        put(f, inside->late_at, late.at);
    }

    [[nodiscard]] fix_hint late_of(const hint_detail::open_facts &f) const
    {
        hint_kind kind = hint_kind::extra;
        if (f.late_missing) {
            kind = f.late_after ? hint_kind::missing_after : hint_kind::missing_before;
        }
        const hint_detail::from_inside &inside = inside_[f.inside - 1];
        return {kind, inside.late_bracket, place_of(inside.late_at)};
    }

    // The record of the open bracket at index, if one was made for it.
    hint_detail::open_facts *valid(std::size_t index)
    {
        if (index >= size_) {
            return nullptr;
        }
        hint_detail::open_facts &f = facts_[index];
        return f.ready ? &f : nullptr;
    }

    // A body of lines closed by a bracket at place at: whether it was
    // probably extra, and how the file places such brackets.
    void learn_from_body(const hint_detail::open_facts &top, hint_detail::open_facts *parent, unsigned char bracket,
                         place at, bool at_start)
    {
        const auto family = static_cast<std::size_t>(bracket_kind(bracket));
        // A bracket that ended its line and opened a body, closed in the
        // middle of a later line where the file has so far closed such
        // bodies at line starts: that closing bracket may be extra.
        if (!at_start && top.ends && top.body != hint_detail::NO_BODY &&
            own_line_closings_[family] > mid_line_closings_[family]) {
            if (parent == nullptr) {
                if (!root_has_suspect_) {
                    root_has_suspect_ = true;
                    root_suspect_ = at;
                    root_suspect_bracket_ = bracket;
                }
            } else if (!parent->has_suspect) {
                hint_detail::from_inside *inside = inside_of(*parent);
                if (inside != nullptr) {
                    parent->has_suspect = true;
                    inside->suspect_bracket = bracket;
                    put(*parent, inside->suspect, at);
                }
            }
        }
        ++(at_start ? own_line_closings_ : mid_line_closings_)[family];
        if (top.ends) {
            ++(top.at_start ? own_line_openings_ : end_line_openings_);
        }
    }

    // Where a closing bracket that begins a line later than its opener's
    // stands against that line.
    [[nodiscard]] side side_of(const hint_detail::open_facts &top, bool aligned_matters, bool same_family) const
    {
        if (!aligned_matters) {
            return side::agrees;
        }
        const std::uint32_t indent = start_.indent;
        if (indent < top.anchor && indent < top.alt) {
            return side::left;
        }
        const std::uint32_t most = top.anchor > top.alt ? top.anchor : top.alt;
        // A closing bracket at its body's indentation is a style of its own.
        if (indent > most && (indent != top.body || !same_family)) {
            return side::right;
        }
        return side::agrees;
    }

    // The deepest level of indentation that this line came back from, if
    // it came back to a level left of it.
    [[nodiscard]] const hint_detail::level *popped_block() const
    {
        if (popped_count_ == 0 || !checked_) {
            return nullptr;
        }
        return &popped_last_;
    }

    // A closing bracket belongs where the body of its opener (this opening
    // bracket) ended: before the line that came back, where the file closes
    // bodies on lines of their own, else at the end of the body's last line.
    [[nodiscard]] fix_hint missing_closing(const hint_detail::open_facts &f, unsigned char opening) const
    {
        const std::int32_t kind = bracket_kind(opening);
        const auto family = static_cast<std::size_t>(kind);
        const unsigned char closing = closing_bracket(kind);
        // Until the file shows its way, round brackets close at the end of
        // a line and the others on lines of their own, as they mostly do.
        const std::uint32_t own = own_line_closings_[family];
        const std::uint32_t mid = mid_line_closings_[family];
        if (own > mid || (own == mid && kind != KIND_ROUND)) {
            return {hint_kind::missing_before, closing, place_of(f.dedent)};
        }
        return {hint_kind::missing_after, closing, place_of(f.body_end)};
    }

    // An opening bracket belongs before the block of deeper lines that the
    // closing bracket ends: at the end of the line before it, or on a line
    // of its own where the file opens bodies so.
    [[nodiscard]] fix_hint missing_opening(const hint_detail::level &block, unsigned char closing) const
    {
        const unsigned char opening = opening_bracket(bracket_kind(closing));
        if (block.intro.line != 0 && colon_opens_block_ && block.intro_last == ':') {
            return {};
        }
        // A line that ends with ':' or '=' waits for its value.
        const bool waits = block.intro_last == ':' || block.intro_last == '=';
        if ((own_line_openings_ > end_line_openings_ && !waits) || block.intro.line == 0) {
            return {hint_kind::missing_before, opening, block.first};
        }
        return {hint_kind::missing_after, opening, block.intro};
    }

    // The line before ended, with its newline just before next_offset: the
    // brackets it opened learn whether they ended it, and the last line
    // that was not blank moves on.
    void end_line(line_tail before, std::uint64_t next_offset, const hint_detail::open_brackets &open)
    {
        make_records(open);
        if (!checked_ || before.last == 0 || before.last == '\n' || next_offset < 2 + before.trailing) {
            return;
        }
        const std::uint64_t last_offset = next_offset - 2 - before.trailing;
        const std::uint64_t last_column = last_offset - line_offset_ + 1;
        for (std::size_t i = open.depth; i > 0; --i) {
            hint_detail::open_facts *f = valid(i - 1);
            if (f == nullptr || open.at[i - 1].line != line_) {
                break;
            }
            f->colon = colon_opens_block_ && before.last == ':';
            f->ends = i == open.depth && open.at[i - 1].column == last_column;
        }
        last_ = {line_, last_column + 1};
        last_byte_ = before.last;
    }

    // The brackets opened on this line and still open get their records:
    // the ones from unready_from_ on that opened on this line. (A bracket
    // that the preprocessor's rules put back opened on an earlier line,
    // and its record, if still its own, was made then.)
    void make_records(const hint_detail::open_brackets &open)
    {
        const std::size_t from = unready_from_;
        unready_from_ = SIZE_MAX;
        if (from >= open.depth) {
            return;
        }
        if (open.depth > size_ && !reserve(open.depth)) {
            out_of_memory_ = true;
            return;
        }
        for (std::size_t i = from; i < open.depth; ++i) {
            const place at = open.at[i];
            if (at.line != line_) {
                continue;
            }
            hint_detail::open_facts &f = facts_[i];
            forget(f);
            f = {};
            if (!numbers_.put(f.line, line_)) {
                out_of_memory_ = true;
                return;
            }
            f.wide = f.line >= hint_detail::WIDE;
            f.ready = true;
            const std::uint32_t indent = checked_ ? start_.indent : 0;
            const std::uint32_t statement = checked_ && levels_count_ > 0 ? top_level().statement : indent;
            f.anchor = statement < indent ? statement : indent;
            f.alt = indent;
            f.at_start = checked_ && at.column == std::uint64_t{start_.blanks} + 1;
        }
    }

    // Levels of indentation: the ones this line is left of end, and a line
    // right of the current level begins one.
    void track_levels()
    {
        const std::uint32_t indent = start_.indent;
        const std::size_t before = levels_count_;
        while (levels_count_ > 0 && top_level().indent > indent) {
            --levels_count_;
        }
        if (levels_count_ != before) {
            popped_last_ = levels_[levels_count_];
            popped_count_ += before - levels_count_;
        }
        if (levels_count_ > 0 && top_level().indent == indent) {
            return;
        }
        if (levels_count_ == hint_detail::MAX_LEVELS) {
            return;
        }
        // A line right of a line that did not end with an opening bracket,
        // a ':' or a ';' continues that line's statement.
        const bool continues = levels_count_ > 0 && last_.line != 0 && last_byte_ != '{' && last_byte_ != '[' &&
                               last_byte_ != '(' && last_byte_ != ':' && last_byte_ != ';';
        const std::uint32_t statement = continues ? top_level().statement : indent;
        levels_[levels_count_++] = {indent, first_place(), last_, last_byte_, statement};
    }

    // The open brackets learn of this line: the first line after one says
    // whether it has a body, and a line left of its body ends that body.
    void track_bodies(const hint_detail::open_brackets &open)
    {
        const std::uint32_t indent = start_.indent;
        const bool starts_closing = is_closing(start_.first) != 0;
        for (std::size_t i = open.depth; i > 0; --i) {
            hint_detail::open_facts *f = valid(i - 1);
            if (f == nullptr || open.at[i - 1].line >= line_) {
                return;
            }
            if (!f->seen_after) {
                f->seen_after = true;
                if (indent > f->anchor && !f->colon) {
                    f->body = indent;
                    return;
                }
                f->no_body = true;
                come_back(*f);
                continue;
            }
            const bool left_of_body = f->body != hint_detail::NO_BODY && indent < f->body && !starts_closing;
            if (f->has_dedent || !(indent <= f->anchor || left_of_body)) {
                return;
            }
            come_back(*f);
        }
    }

    void come_back(hint_detail::open_facts &f)
    {
        f.has_dedent = true;
        f.clean_dedent = start_.indent == f.anchor;
        put(f, f.dedent, first_place());
        put(f, f.body_end, last_);
    }

    // Room for a record per open bracket up to depth, the new ones no
    // bracket's: a file's records are made as its lines end, and most files
    // never hold as many open brackets as they have bytes.
    bool reserve(std::size_t depth)
    {
        if (depth > facts_.capacity()) {
            // By half again, not double: a record is kept per open bracket.
            std::size_t capacity = facts_.capacity() + facts_.capacity() / 2;
            capacity = capacity < depth ? depth : capacity;
            capacity = capacity < 64 ? 64 : capacity;
            if (!facts_.reserve_exactly(capacity)) {
                return false;
            }
        }
        for (std::size_t i = size_; i < depth; ++i) {
            facts_[i] = {};
        }
        size_ = depth;
        return true;
    }

    // Records below size_ were made or are empty; the room goes on to the
    // array's capacity.
    growing_array<hint_detail::open_facts> facts_;
    std::size_t size_ = 0;
    hint_detail::wide_numbers numbers_;
    hint_detail::slot_pool<hint_detail::from_inside> inside_;
    // The records from this index on may wait for the line's end.
    std::size_t unready_from_ = SIZE_MAX;
    unsigned char directive_byte_ = 0;
    bool colon_opens_block_ = false;
    bool out_of_memory_ = false;

    // The current line.
    std::uint64_t line_ = 1;
    std::uint64_t line_offset_ = 0;
    line_head start_{};
    bool known_ = false;
    bool blank_ = false;
    bool directive_ = false;
    bool checked_ = false;

    // Only the first levels_count_ are ever read: the rest is left
    // unwritten, since a guess is made for each file and most are small.
    std::array<hint_detail::level, hint_detail::MAX_LEVELS> levels_;
    std::size_t levels_count_ = 0;
    hint_detail::level popped_last_{};
    std::size_t popped_count_ = 0;

    // The end of the last line that was not blank, and its last byte.
    place last_{};
    unsigned char last_byte_ = 0;

    // How the file places the brackets of bodies, so far.
    std::array<std::uint32_t, 3> own_line_closings_{};
    std::array<std::uint32_t, 3> mid_line_closings_{};
    std::uint32_t own_line_openings_ = 0;
    std::uint32_t end_line_openings_ = 0;

    bool root_has_suspect_ = false;
    place root_suspect_{};
    unsigned char root_suspect_bracket_ = 0;

    bool done_ = false;
    fix_hint hint_{};
};

// The places of the linter: parencheck-where's, told of lines as they
// begin (lines.hpp), with the guess beside them.
struct hinted_places : byte_places {
    static constexpr bool tracks_lines = true;

    indentation_guess guess;
    // The scan's kinds of the open brackets, which the guess reads but
    // never keeps a copy of.
    const kind_array *kinds = nullptr;
    // Where the line after the last newline taken begins, and its number.
    std::uint64_t next_line_offset = 0;
    std::uint64_t next_line = 1;

    void took(int value)
    {
        byte_places::took(value);
        if (value == '\n') {
            next_line_offset = taken;
            next_line = newlines + 1;
        }
    }

    [[nodiscard]] hint_detail::open_brackets brackets() const
    {
        return {open.data(), kinds, open.size()};
    }

    // The line after the last newline taken begins as start tells; before
    // tells how the line before it ended.
    void line_begins(line_head start, line_tail before)
    {
        guess.line_begins(next_line, next_line_offset, start, before, brackets());
    }

    // A bracket put back by the preprocessor's rules: the guess's record at
    // its depth was made for another.
    void put_open(std::size_t i, place at)
    {
        byte_places::put_open(i, at);
        guess.put_back(i);
    }

    [[nodiscard]] bool opened(unsigned char bracket)
    {
        if (!byte_places::opened(bracket)) {
            return false;
        }
        guess.opened(open.size());
        return true;
    }

    void closed(unsigned char bracket)
    {
        // One that opened on this line tells the guess nothing.
        if (!open.empty() && open.top().line != newlines + 1) {
            guess.closed(bracket, taken - 1, here(), brackets());
        }
        byte_places::closed(bracket);
    }

    void fault(fault_kind kind, unsigned char bracket, unsigned char opener)
    {
        byte_places::fault(kind, bracket, opener);
        if (kind == fault_kind::left_open) {
            guess.left_open(brackets());
        } else {
            guess.closing_fault(bracket, taken - 1, brackets());
        }
    }

    // The fault, with the guess where it names a line the report does not
    // name already.
    [[nodiscard]] fault_report report() const
    {
        fault_report r = byte_places::report();
        const fix_hint hint = guess.hint();
        const bool named =
            hint.at.line == r.at.line || (r.kind == fault_kind::wrong_family && hint.at.line == r.opened_at.line);
        if (!named) {
            r.hint = hint;
        }
        return r;
    }
};

#endif
