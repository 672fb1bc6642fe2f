// The scan: reads a stream once and decides whether its brackets are well
// formed. Every program is this scan under its own rules
// (see programs.hpp), instantiated at compile time so that a rule a program
// does not have costs nothing in its loop.
#ifndef PARENCHECK_CHECKER_HPP
#define PARENCHECK_CHECKER_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "conditionals.hpp"
#include "cursor.hpp"
#include "hint.hpp"
#include "lexer.hpp"
#include "lexers/text.hpp"
#include "open_kinds.hpp"
#include "places.hpp"
#include "program.hpp"
#include "scan_result.hpp"
#include "stack.hpp"
#include "stream_buffer.hpp"

#include <cerrno>
#include <cstdio>
#include <type_traits>

// A closing bracket: 1 if it closes nothing or the wrong family, else 0. The
// top of the stack goes either way, match or not; with nothing open, the
// stack stays as it is.
template <typename Kinds, typename Places> int close_bracket(unsigned char byte, Kinds &open, Places &places)
{
    if (open.empty()) {
        places.fault(fault_kind::nothing_open, byte, 0);
        return 1;
    }
    const int fault = bracket_kind(byte) != open.top() ? 1 : 0;
    if (fault != 0) {
        places.fault(fault_kind::wrong_family, byte, opening_bracket(open.top()));
    }
    places.closed(byte);
    open.pop();
    return fault;
}

namespace checker_detail {

enum class preprocessor_step {
    not_its,       // a bracket for the scan
    taken,         // an event, acted on, or a closing bracket that closes nothing in a directive
    out_of_memory, // an event that found no memory to save a nesting
};

// What the preprocessor's part makes of a value a lexer with directives
// returned.
template <typename Kinds, typename Places>
preprocessor_step for_preprocessor(lexed value, conditional_nestings &nestings, Kinds &open, Places &places)
{
    if (value.is_event()) {
        return nestings.take(value.event(), open, places) ? preprocessor_step::taken : preprocessor_step::out_of_memory;
    }
    if (is_closing(value.byte()) != 0 && nestings.closes_nothing(open)) {
        return preprocessor_step::taken;
    }
    return preprocessor_step::not_its;
}

// The nestings of conditionals, kept from one file to the next that the
// same thread checks: the linter checks files on several at once.
inline conditional_nestings &nestings_kept()
{
    static thread_local conditional_nestings nestings;
    return nestings;
}

// Whether the text ended in a comment, a string, anything of the lexer's
// language that reads to its own end, told to places if so. Such a token
// hides the brackets after its opening: a fault before the brackets left
// open, whose closings it may hold.
template <is_lexer Lexer, typename Places> bool ended_in_open_token(const Lexer &lexer, Places &places)
{
    if (const open_token &token = lexer.left_open(); !token.spelling.empty()) {
        places.token_left_open(token);
        return true;
    }
    return false;
}

// At the end of a text with no fault before: whether something is left
// open, a token of the lexer's language or else a bracket, told to places.
template <is_lexer Lexer, typename Kinds, typename Places>
bool left_open_at_end(const Lexer &lexer, const Kinds &open, Places &places)
{
    if (ended_in_open_token(lexer, places)) {
        return true;
    }
    if (open.empty()) {
        return false;
    }
    places.fault(fault_kind::left_open, 0, opening_bracket(open.top()));
    return true;
}

enum class value_step {
    go_on,
    fault,
    out_of_memory,
};

// One value the scan reads: an opening bracket is pushed, a closing one
// pops, and the preprocessor's part takes what is its own. A lexer that ran
// out of memory before returning it may have read the text wrongly since,
// whatever the value. A lexer that keeps something of its own (brackets,
// quotes, a here-document's delimiter) and found no memory for it, at any
// time so far, has read the text wrongly since: its verdict is unknown.
template <const program &P, is_lexer Lexer, typename Kinds, typename Places>
value_step take_value(lexed value, Kinds &open, Places &places, const Lexer &lexer,
                      [[maybe_unused]] conditional_nestings *nestings)
{
    if (lexer.out_of_memory()) {
        return value_step::out_of_memory;
    }
    if constexpr (Lexer::traits.has_directives) {
        const preprocessor_step step = for_preprocessor(value, *nestings, open, places);
        if (step != preprocessor_step::not_its) {
            return step == preprocessor_step::taken ? value_step::go_on : value_step::out_of_memory;
        }
    }
    const unsigned char byte = value.byte();
    if (is_opening(byte) != 0) {
        if constexpr (Lexer::traits.has_directives) {
            if (!nestings->before_opening(open, places)) {
                return value_step::out_of_memory;
            }
        }
        if (!open.push(bracket_kind(byte)) || !places.opened(byte)) {
            return value_step::out_of_memory;
        }
        return value_step::go_on;
    }
    if (is_closing(byte) != 0) {
        return close_bracket(byte, open, places) != 0 ? value_step::fault : value_step::go_on;
    }
    return P.only_brackets ? value_step::fault : value_step::go_on;
}

// What the records of a scan are told of its language before it starts;
// the nestings of conditionals, for a language with directives, else null.
// Only the linter, which keeps its kinds in a kind_array and counts places,
// reads languages with directives.
template <const program &P, is_lexer Lexer, typename Places, typename Kinds>
conditional_nestings *prepare([[maybe_unused]] Places &places, [[maybe_unused]] Kinds &open)
{
    conditional_nestings *nestings = nullptr;
    if constexpr (Lexer::traits.has_directives) {
        nestings = &nestings_kept();
        nestings->clear();
        if constexpr (P.guesses_fix) {
            // A directive's line says nothing of the code's indentation.
            places.guess.set_directive_byte('#');
        }
    }
    if constexpr (P.guesses_fix && Lexer::traits.colon_opens_block) {
        places.guess.set_colon_opens_block();
    }
    if constexpr (P.guesses_fix) {
        places.kinds = &open;
    }
    return nestings;
}

// The scan, its plain bytes searched with the vectors V, the bytes read
// from in by Source (byte_source.hpp).
template <const program &P, is_lexer Lexer, typename V, byte_source Source, typename Input, typename Kinds>
scan_result scan_on(Input in, Kinds &open, Lexer &lexer)
{
    int fault = 0;
    using places_type =
        std::conditional_t<P.guesses_fix, hinted_places, std::conditional_t<P.reports_place, byte_places, no_places>>;
    cursor<Source, places_type, V, typename Lexer::specials, Lexer::traits.recent_bytes, Lexer::traits.looks_back>
        reader(in);
    auto &places = reader.places();
    [[maybe_unused]] conditional_nestings *const nestings = prepare<P, Lexer>(places, open);
    const auto result = [&places, &reader](scan_status status, int error_number) {
        // The programs' stream is where the bytes taken end; only the
        // linter's own buffer needs to say it.
        const std::uint64_t taken = P.takes_value_past_fault ? 0 : reader.offset();
        const scan_result done{status, error_number, nullptr, places.report(), taken};
        places.release();
        return done;
    };
    lexed value = lexed::end();
    bool empty = false;
    if constexpr (Lexer::traits.knows_language) {
        // The first byte may open a string or a comment: the lexer takes it.
        empty = reader.peek() == EOF;
        value = lexer.next_bracket(reader);
    } else {
        value = lexed::of_value(reader.next_value());
        empty = value.is_end();
    }
    while (!value.is_end()) {
        const value_step step = take_value<P>(value, open, places, lexer, nestings);
        if (step == value_step::out_of_memory) {
            return result(scan_status::out_of_memory, ENOMEM);
        }
        if (step == value_step::fault) {
            fault = 1;
            if constexpr (P.takes_value_past_fault) {
                // The value past the fault: taken, never examined.
                reader.next_value();
            }
            break;
        }
        // Every byte but a bracket is a fault to the strict program, so it
        // has no run of them to pass over.
        value = P.only_brackets ? lexed::of_value(reader.next_value()) : lexer.next_bracket(reader);
    }
    // The lexer may have run out of memory after the last value it returned.
    if (lexer.out_of_memory()) {
        return result(scan_status::out_of_memory, ENOMEM);
    }
    // The source reports a failed read as its end. Unless a fault has already
    // settled the verdict, the unread rest could change it, so there is none.
    if (fault == 0 && reader.failed()) {
        return result(scan_status::read_error, reader.error_number());
    }
    // Tested after the read error, so that an input that failed at its first
    // read is trouble rather than an empty text; the loop never ran for it,
    // so nothing more was read either way.
    if (P.empty_input_is_bad && empty) {
        fault = 1;
    }
    if (fault == 0 && left_open_at_end(lexer, open, places)) {
        fault = 1;
    }
    return result(fault == 0 ? scan_status::good : scan_status::bad, 0);
}

#if PARENCHECK_HAS_AVX2_CODE
// The whole scan compiled for AVX2, for a scan chosen at run time in code
// compiled for the baseline (the tests' lexers of their own): the search of
// each block is inlined into the loop as it is in the others.
template <const program &P, is_lexer Lexer, byte_source Source, typename Input, typename Kinds>
[[PARENCHECK_AVX2_SCAN]] scan_result scan_on_avx2(Input in, Kinds &open, Lexer &lexer)
{
    return scan_on<P, Lexer, vec_avx2, Source>(in, open, lexer);
}
#endif

} // namespace checker_detail

// Reads from in until its end or, where the rules say so, one value past the
// first fault, and no further: the value after the fault is taken but not
// examined. Source is how in is read: the stream in its own buffer, as the
// programs read, or a buffer of the scan's own (file_buffer.hpp), as the
// linter reads, with the lexers that look back. The kinds of the brackets
// still open are left in open, which the caller owns: cell_stack or
// kind_array (open_kinds.hpp). Lexer says which bytes are brackets
// (lexers/): every bracket byte, for the programs. isa is how the plain
// bytes are searched: the processor's best, or any other it runs, as the
// tests try each. lexer reads the file, from its start: a dialect's, for a
// lexer of several.
template <const program &P, byte_source Source = stream_source, lexer_argument Lexer = text_lexer, typename Input,
          typename Kinds>
scan_result scan_with(Input in, Kinds &open, vector_isa isa, Lexer &&lexer)
{
    // A lexer passed by reference is read in place, where the caller sees
    // what it kept.
    using read_with = std::remove_cvref_t<Lexer>;
    return with_vectors(isa, [&]<typename V>() {
#if PARENCHECK_HAS_AVX2_CODE
        if constexpr (std::is_same_v<V, vec_avx2>) {
            return checker_detail::scan_on_avx2<P, read_with, Source>(in, open, lexer);
        }
#endif
        return checker_detail::scan_on<P, read_with, V, Source>(in, open, lexer);
    });
}

// The scan with the vectors V, for code that is all compiled for the
// processor V needs: the units that ship (program_scan.cpp.in,
// lint/scan.cpp.in).
template <const program &P, typename V, byte_source Source, is_lexer Lexer, typename Input, typename Kinds>
scan_result scan_with_vectors(Input in, Kinds &open, Lexer &lexer)
{
    return checker_detail::scan_on<P, Lexer, V, Source>(in, open, lexer);
}

template <const program &P, is_lexer Lexer = text_lexer, typename Kinds>
scan_result scan_with(std::FILE *in, Kinds &open, vector_isa isa = best_vector_isa())
{
    return scan_with<P, stream_source>(in, open, isa, Lexer{});
}

// The verdict line, in two pieces on the buffered standard output: the word,
// then the tail and the newline.
template <const program &P> void write_verdict(scan_status verdict)
{
    std::printf("%s", verdict == scan_status::good ? "Bon" : "Mauvais");
    std::puts(P.verdict_tail);
}

#endif
