// Suppression comments, where the rules cannot follow a file: a comment
// holding "parencheck: off" begins a region whose brackets do not count,
// ended by "parencheck: on" or the file's end; a comment holding
// "parencheck: ignore" makes the brackets of its own line not count. A
// region left open at the end is no fault.
//
// The brackets that do not count are made blanks before the scan reads
// them (a line_filter of the file's buffer), so that every language
// follows the comments alike and a file without one costs a search of its
// bytes. A marker counts in a comment: after one of its language's comment
// marks on its line, or on a line of a block comment that holds nothing
// before it but blanks and stars (" * parencheck: off").
#ifndef PARENCHECK_LINT_SUPPRESSION_HPP
#define PARENCHECK_LINT_SUPPRESSION_HPP

#include "file_buffer.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

class suppression final : public line_filter {
  public:
    explicit suppression(std::span<const std::string_view> comment_marks) : marks_(comment_marks)
    {
    }

    void lines(char *from, char *to) override
    {
        char *next = from;
        for (;;) {
            char *const marker = find_marker(next, to);
            if (marker == nullptr) {
                if (off_) {
                    blank(next, to);
                }
                return;
            }
            char *const line = line_start(from, marker);
            char *word = marker + MARKER.size();
            while (word < to && (*word == ' ' || *word == '\t')) {
                ++word;
            }
            const std::string_view rest(word, static_cast<std::size_t>(to - word));
            const word_is said = word_of(rest);
            if (said == word_is::none || !in_comment({line, static_cast<std::size_t>(marker - line)})) {
                if (off_) {
                    blank(next, marker + MARKER.size());
                }
                next = marker + MARKER.size();
                continue;
            }
            if (off_) {
                blank(next, marker);
            }
            switch (said) {
            case word_is::off:
                off_ = true;
                next = word + 3;
                break;
            case word_is::on:
                off_ = false;
                next = word + 2;
                break;
            case word_is::ignore: {
                auto *const newline = static_cast<char *>(std::memchr(word, '\n', static_cast<std::size_t>(to - word)));
                next = newline != nullptr ? newline : to;
                blank(line, next);
                break;
            }
            case word_is::none:
                break;
            }
        }
    }

  private:
    static constexpr std::string_view MARKER = "parencheck:";

    enum class word_is { none, off, on, ignore };

    static char *find_marker(char *from, char *to)
    {
        return static_cast<char *>(::memmem(from, static_cast<std::size_t>(to - from), MARKER.data(), MARKER.size()));
    }

    static char *line_start(char *from, char *at)
    {
        auto *const newline = static_cast<char *>(::memrchr(from, '\n', static_cast<std::size_t>(at - from)));
        return newline != nullptr ? newline + 1 : from;
    }

    // "off", "on" or "ignore", as a word of its own.
    static word_is word_of(std::string_view rest)
    {
        const auto is = [&rest](std::string_view word) {
            if (!rest.starts_with(word)) {
                return false;
            }
            const char after = rest.size() > word.size() ? rest[word.size()] : ' ';
            return !((after >= 'a' && after <= 'z') || (after >= 'A' && after <= 'Z') ||
                     (after >= '0' && after <= '9') || after == '_' || after == '-');
        };
        if (is("off")) {
            return word_is::off;
        }
        if (is("on")) {
            return word_is::on;
        }
        if (is("ignore")) {
            return word_is::ignore;
        }
        return word_is::none;
    }

    [[nodiscard]] bool in_comment(std::string_view before) const
    {
        if (before.find_first_not_of(" \t*") == std::string_view::npos) {
            return true;
        }
        return std::any_of(marks_.begin(), marks_.end(), [before](std::string_view mark) {
            return !mark.empty() && before.find(mark) != std::string_view::npos;
        });
    }

    static void blank(char *from, char *to)
    {
        std::replace_if(
            from, to, [](char c) { return std::string_view("()[]{}").find(c) != std::string_view::npos; }, ' ');
    }

    std::span<const std::string_view> marks_;
    bool off_ = false;
};

#endif
