// What a file's first lines say of its language, read as the system and an
// editor read them: the program of a "#!" line, the program a shell script
// hands itself over to, and an editor's mode line. The linter's choice of a
// language (lint/languages.hpp) and a lexer's choice of a dialect read them
// alike.
#ifndef PARENCHECK_FIRST_LINES_HPP
#define PARENCHECK_FIRST_LINES_HPP

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

// How many of a file's first lines may hold its "#!" line or a mode line.
inline constexpr int HEAD_LINES = 5;

namespace first_lines_detail {

constexpr bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

constexpr std::string_view base_name(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace first_lines_detail

// The lines of a file's first bytes in turn, without their newlines, at
// most count of them: a last line cut short is one too.
class first_lines {
  public:
    constexpr explicit first_lines(std::string_view head, int count = HEAD_LINES) : rest_(head), left_(count)
    {
    }

    constexpr std::optional<std::string_view> next()
    {
        if (left_ == 0 || rest_.empty()) {
            return std::nullopt;
        }
        --left_;
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }

  private:
    std::string_view rest_;
    int left_;
};

// Whether program runs the interpreter name: python3 and python3.11 run
// python.
constexpr bool runs_interpreter(std::string_view program, std::string_view name)
{
    return !name.empty() && program.starts_with(name) &&
           program.substr(name.size()).find_first_not_of("0123456789.") == std::string_view::npos;
}

// The program a "#!" line runs, without its folder: "python3" for
// "#!/usr/bin/python3", "#!/usr/bin/env python3" and
// "#! /usr/bin/env -S python3 -u"; "" for a line that is none.
constexpr std::string_view interpreter_of(std::string_view first_line)
{
    using first_lines_detail::is_space;
    if (!first_line.starts_with("#!")) {
        return "";
    }
    std::string_view rest = first_line.substr(2);
    const auto next_word = [&rest] {
        while (!rest.empty() && is_space(rest.front())) {
            rest.remove_prefix(1);
        }
        std::size_t length = 0;
        while (length < rest.size() && !is_space(rest[length])) {
            ++length;
        }
        const std::string_view word = rest.substr(0, length);
        rest.remove_prefix(length);
        return word;
    };
    std::string_view program = first_lines_detail::base_name(next_word());
    if (program == "env") {
        do {
            program = next_word();
        } while (program.starts_with("-"));
    }
    return first_lines_detail::base_name(program);
}

// A shell script may hand itself over, in its first lines, to another
// interpreter ("exec racket "$0" "$@"", as Racket's and Guile's scripts
// begin). pick is asked of each program a line execs, without its folder,
// in turn: its first answer that converts to true, or the last.
template <typename Pick> constexpr auto handed_over(std::string_view line, Pick pick)
{
    using first_lines_detail::is_space;
    decltype(pick(std::string_view{})) picked{};
    for (std::size_t at = line.find("exec"); at != std::string_view::npos; at = line.find("exec", at + 4)) {
        const bool alone = (at == 0 || is_space(line[at - 1]) || line[at - 1] == ';') && line.size() > at + 4 &&
                           is_space(line[at + 4]);
        if (!alone) {
            continue;
        }
        std::string_view program = line.substr(at + 5);
        program.remove_prefix(std::min(program.size(), program.find_first_not_of(" \t")));
        program = program.substr(0, program.find_first_of(" \t\r"));
        while (!program.empty() && (program.back() == '"' || program.back() == '\'')) {
            program.remove_suffix(1);
        }
        while (!program.empty() && (program.front() == '"' || program.front() == '\'')) {
            program.remove_prefix(1);
        }
        // "${GUILE-guile}" and "${GUILE:-guile}" run their default where
        // the variable is unset.
        if (const std::size_t dash = program.find('-');
            program.starts_with("${") && program.ends_with('}') && dash != std::string_view::npos) {
            program = program.substr(dash + 1, program.size() - dash - 2);
        }
        picked = pick(first_lines_detail::base_name(program));
        if (picked) {
            return picked;
        }
    }
    return picked;
}

// Emacs reads "-*- Python -*-" as python-mode: modes are told apart
// whatever their case.
constexpr bool same_ignoring_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The mode an editor's mode line names: Emacs's "-*- python -*-" or
// "-*- mode: python; ... -*-", vim's "vim: set ft=python:" or
// "vim: filetype=python". "" for none.
constexpr std::string_view mode_named(std::string_view line)
{
    // A mode's name may hold a '-' (emacs-lisp, shell-script), but not end
    // with one: "-*-python-*-" names python.
    const auto word_at = [&line](std::size_t at) {
        const std::size_t end = line.find_first_of(" \t;:*\r", at);
        std::string_view word = line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        while (word.ends_with('-')) {
            word.remove_suffix(1);
        }
        return word;
    };
    if (const std::size_t emacs = line.find("-*-"); emacs != std::string_view::npos) {
        std::size_t at = line.find_first_not_of(" \t", emacs + 3);
        // "Mode:" as often as "mode:", in Mozilla's sources for one.
        std::size_t mode = line.find("mode:", emacs);
        if (mode == std::string_view::npos) {
            mode = line.find("Mode:", emacs);
        }
        if (mode != std::string_view::npos) {
            at = line.find_first_not_of(" \t", mode + 5);
        }
        if (at != std::string_view::npos) {
            return word_at(at);
        }
    }
    for (const std::string_view key : {std::string_view("filetype="), std::string_view("ft=")}) {
        const std::size_t vim = line.find("vim:");
        const std::size_t set = vim == std::string_view::npos ? vim : line.find(key, vim);
        if (set != std::string_view::npos) {
            return word_at(set + key.size());
        }
    }
    return "";
}

#endif
