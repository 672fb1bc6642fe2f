#include "lint/examine.hpp"

#include "first_lines.hpp"
#include "lint/head.hpp"
#include "lint/languages.hpp"
#include "lint/suppression.hpp"
#include "vectors.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// What a file is read as: --lang; else what its head or name says, with
// the configuration's language for its name first, but not for binary
// data. A file of a kind unknown is text when it is named, unless
// --ignore-unknown; --show-language tells it as unknown.
file_kind kind_for(std::string_view name, std::string_view head, bool named, const lint_options &options,
                   const lint_config &config)
{
    if (options.forced_language != nullptr) {
        return {kind_is::language, options.forced_language};
    }
    const file_kind kind = kind_of_file(name, head);
    if (const language *l = config.language_for(name); l != nullptr && kind.is != kind_is::binary) {
        return {kind_is::language, l};
    }
    if (kind.is == kind_is::unknown && named && !options.ignore_unknown && !options.show_language) {
        return {kind_is::language, languages.data()};
    }
    return kind;
}

// The scan of a file by its language's rules, its suppression comments
// followed.
scan_result check_as(const language &lang, file_input in, std::string_view name, const lint_options &options,
                     const lint_config &config, kind_array &open)
{
    suppression comments(lang.comments);
    if (!lang.comments[0].empty()) {
        in.filter = &comments;
    }
    return lang.scan(in, open, best_vector_isa(), name, options.hint && config.hint.value_or(true));
}

outcome read_and_check(std::FILE *in, std::string_view name, bool named, const lint_options &options,
                       const lint_config &config, kind_array &open)
{
    outcome done;
    if (options.forced_language != nullptr) {
        // --lang needs no head: a held-open input is read as it comes.
        done.kind = {kind_is::language, options.forced_language};
        if (!options.show_language) {
            done.result = check_as(*options.forced_language, in, name, options, config, open);
        }
        return done;
    }
    // The first lines are waited for only where they may name the
    // language; past them, the bytes for the binary test are taken as they
    // come.
    const bool named_kind = config.language_for(name) != nullptr || languages_detail::by_extension(name) != nullptr;
    file_head head;
    if (const int error = head.read(fileno(in), named_kind ? 0 : HEAD_LINES, BINARY_PROBE); error != 0) {
        done.result = {error == ENOMEM ? scan_status::out_of_memory : scan_status::read_error, error, nullptr, {}};
        return done;
    }
    done.kind = kind_for(name, head.bytes(), named, options, config);
    if (!options.show_language && done.kind.is == kind_is::language) {
        done.result = check_as(*done.kind.lang, {in, head.bytes()}, name, options, config, open);
    }
    return done;
}

} // namespace

const char *kind_name_of(const to_check &file, const lint_options &options)
{
    if (file.is_stdin()) {
        return options.stdin_name != nullptr ? options.stdin_name : "";
    }
    return file.name.c_str();
}

outcome examine(const to_check &file, const lint_options &options, const lint_config &config, kind_array &open)
{
    if (!file.trouble.empty()) {
        return {.trouble = file.trouble};
    }
    const char *name = kind_name_of(file, options);
    std::FILE *in = stdin;
    if (!file.is_stdin()) {
        in = std::fopen(name, "r");
        if (in == nullptr) {
            return {.trouble = std::strerror(errno)};
        }
    }
    // The scan leaves open empty, its room kept for the next file.
    outcome done = read_and_check(in, name, file.named, options, config, open);
    if (!file.is_stdin()) {
        // Read-only: closing can lose nothing that the scan has not seen.
        std::fclose(in);
    }
    switch (done.result.status) {
    case scan_status::good:
        break;
    case scan_status::bad:
        if (options.style.source && !file.is_stdin()) {
            const fault_report &fault = done.result.fault;
            done.lines[0].number = fault.at.line;
            done.lines[1].number = fault.kind == fault_kind::wrong_family ? fault.opened_at.line : 0;
            done.lines[2].number = fault.hint.kind != hint_kind::none ? fault.hint.at.line : 0;
            if (!read_lines(name, done.lines)) {
                done.lines = {};
            }
        }
        break;
    case scan_status::read_error:
        done.trouble = std::strerror(done.result.error_number);
        break;
    case scan_status::out_of_memory:
        done.trouble = "out of memory";
        break;
    }
    return done;
}
