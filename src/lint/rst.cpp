// reStructuredText: prose is not checked, as in Markdown; the body of a
// code-block, code or sourcecode directive whose argument names a
// language the linter knows is, by that language's rules, in place
// (lint/embedded.hpp). The body is docutils' reading of it: after the
// directive's options (":linenos:") and a blank line, every line that is
// blank or indented more than the directive, to the first that is not.
// Literal blocks ("::") and directives with no language are not checked.
#include "file_buffer.hpp"
#include "lint/embedded.hpp"
#include "scan_result.hpp"

#include <array>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// A line and where the next begins.
struct line {
    std::string_view text; // without its newline
    std::size_t next;
};

line line_at(std::string_view document, std::size_t at)
{
    const std::size_t end = document.find('\n', at);
    return end == npos ? line{document.substr(at), document.size()} : line{document.substr(at, end - at), end + 1};
}

std::size_t indent_of(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && is_blank(text[n])) {
        ++n;
    }
    return n;
}

// A line of blanks alone, its carriage return too.
bool is_empty(std::string_view text)
{
    return text.find_first_not_of(" \t\r") == npos;
}

// The language a line's directive names ("python" in ".. code-block::
// python"), or none for a line that is no code directive.
std::string_view directive_language(std::string_view text)
{
    static constexpr std::array<std::string_view, 3> names{"code-block::", "code::", "sourcecode::"};
    text.remove_prefix(indent_of(text));
    if (!text.starts_with(".. ")) {
        return {};
    }
    text.remove_prefix(3);
    text.remove_prefix(indent_of(text));
    for (const std::string_view name : names) {
        if (text.starts_with(name)) {
            text.remove_prefix(name.size());
            text.remove_prefix(indent_of(text));
            const std::size_t end = text.find_first_of(" \t\r");
            return end == npos ? text : text.substr(0, end);
        }
    }
    return {};
}

scan_result read_text(std::string_view document, kind_array &open, vector_isa isa, bool hint)
{
    embedded_code code(document);
    std::size_t at = 0;
    while (at < document.size()) {
        const line directive = line_at(document, at);
        at = directive.next;
        const std::string_view language = directive_language(directive.text);
        if (language.empty()) {
            continue;
        }
        const std::size_t indent = indent_of(directive.text);
        code.begin(block_named(language));
        bool in_options = true;
        while (at < document.size()) {
            const line body = line_at(document, at);
            const bool empty = is_empty(body.text);
            if (!empty && indent_of(body.text) <= indent) {
                break;
            }
            // The options come first, before any blank line.
            in_options = in_options && !empty && body.text.substr(indent_of(body.text)).starts_with(':');
            if (!in_options && code.checked()) {
                code.add(document.substr(at, body.next - at));
            }
            at = body.next;
        }
        if (const scan_result result = code.check(open, isa, hint); result.status != scan_status::good) {
            return result;
        }
    }
    return {scan_status::good, 0, {}, {}};
}

} // namespace

scan_result scan_rst(file_input in, kind_array &open, vector_isa isa, std::string_view /*path*/, bool hint)
{
    try {
        std::string document;
        if (const int error = read_document(in, document); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        return read_text(document, open, isa, hint);
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}
