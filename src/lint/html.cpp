// HTML and XML: the code of <script> and <style> elements is checked by
// its language's rules, in place (lint/embedded.hpp); tags, attributes,
// text and comments hold no bracket of the page's. An element's code runs
// from its start tag to the first "</script" or "</style" after it, as
// HTML reads it however the code quotes it. A script's type says its
// language: JavaScript when it has none, JSON for data; a type the linter
// does not know (a template's) is not checked, nor a style that is not CSS.
// In XML the code is often wrapped in a CDATA section, whose markers are
// left out.
#include "lint/embedded.hpp"
#include "lint/languages.hpp"
#include "scan_result.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_folded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

constexpr bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Whether a tag named name, in any case, begins at at: "<script" before a
// blank, a '/' or a '>', or the end ("<scripts" is another tag, and the
// "</script\>" of a script that writes one is no end tag).
bool tag_at(std::string_view text, std::size_t at, std::string_view name)
{
    const std::size_t end = at + name.size();
    return same_folded(text.substr(at, name.size()), name) &&
           (end >= text.size() || is_space(text[end]) || text[end] == '/' || text[end] == '>');
}

// Where the first tag so named begins in text from from on.
std::size_t find_tag(std::string_view text, std::string_view name, std::size_t from)
{
    for (std::size_t at = text.find('<', from); at != npos; at = text.find('<', at + 1)) {
        if (tag_at(text, at, name)) {
            return at;
        }
    }
    return npos;
}

// The types of script that are JavaScript, as HTML lists them, and those
// that browsers hand to a JSX or TypeScript compiler; and of data that is
// JSON.
constexpr std::string_view javascript_types[] = {
    "",
    "module",
    "application/ecmascript",
    "application/javascript",
    "application/x-ecmascript",
    "application/x-javascript",
    "text/ecmascript",
    "text/javascript",
    "text/javascript1.0",
    "text/javascript1.1",
    "text/javascript1.2",
    "text/javascript1.3",
    "text/javascript1.4",
    "text/javascript1.5",
    "text/jscript",
    "text/livescript",
    "text/x-ecmascript",
    "text/x-javascript",
};
constexpr std::string_view jsx_types[] = {"text/babel", "text/jsx"};
constexpr std::string_view typescript_types[] = {"text/typescript", "application/typescript"};
constexpr std::string_view json_types[] = {"application/json", "application/ld+json", "importmap", "speculationrules"};

bool listed(std::string_view type, std::span<const std::string_view> types)
{
    return std::any_of(types.begin(), types.end(), [type](std::string_view t) { return same_folded(type, t); });
}

// Whether a language attribute names JavaScript ("JavaScript1.2").
bool language_is_javascript(std::string_view language)
{
    constexpr std::string_view names[] = {"javascript", "jscript", "ecmascript", "livescript"};
    return std::any_of(std::begin(names), std::end(names), [language](std::string_view name) {
        return same_folded(language.substr(0, name.size()), name);
    });
}

// The name an element's code is checked under, from its tag and its type
// attribute, parameters ("; charset=utf-8") and blanks left out; "" for
// code not checked. A script with no type but an old language attribute
// that names another language ("vbscript") is that language's.
std::string block_for(bool script, std::string_view type, std::string_view language)
{
    if (script && type.empty() && !language.empty() && !language_is_javascript(language)) {
        return "";
    }
    type = type.substr(0, type.find(';'));
    while (!type.empty() && is_space(type.front())) {
        type.remove_prefix(1);
    }
    while (!type.empty() && is_space(type.back())) {
        type.remove_suffix(1);
    }
    if (!script) {
        return type.empty() || same_folded(type, "text/css") ? block_named("css") : "";
    }
    if (listed(type, javascript_types)) {
        return block_named("js");
    }
    if (listed(type, jsx_types)) {
        return block_named("jsx");
    }
    if (listed(type, typescript_types)) {
        return block_named("ts");
    }
    return listed(type, json_types) ? block_named("json") : "";
}

// A start tag read from its name's end: where it ends (past its '>'),
// whether it closes itself ("<script/>", in XML), and its type attribute.
struct start_tag {
    std::size_t end;
    bool closed;
    std::string_view type;
    std::string_view language; // the old attribute: "vbscript"
};

std::size_t past_spaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_space(text[at])) {
        ++at;
    }
    return at;
}

// Where an attribute's name that begins at at ends: a '/' first is the
// name's, as HTML reads "<a /x>".
std::size_t name_end(std::string_view text, std::size_t at)
{
    const std::size_t start = at;
    while (at < text.size() && !is_space(text[at]) && text[at] != '=' && text[at] != '>' &&
           (text[at] != '/' || at == start)) {
        ++at;
    }
    return at;
}

// An attribute's value that begins at at, quoted or not, and where it
// ends; npos for a quote never closed.
struct attribute_value {
    std::string_view value;
    std::size_t end;
};

attribute_value read_value(std::string_view text, std::size_t at)
{
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        const std::size_t close = text.find(text[at], at + 1);
        if (close == npos) {
            return {{}, npos};
        }
        return {text.substr(at + 1, close - at - 1), close + 1};
    }
    const std::size_t start = at;
    while (at < text.size() && !is_space(text[at]) && text[at] != '>') {
        ++at;
    }
    return {text.substr(start, at - start), at};
}

start_tag read_start_tag(std::string_view text, std::size_t at)
{
    start_tag tag{npos, false, {}, {}};
    for (at = past_spaces(text, at); at < text.size(); at = past_spaces(text, at)) {
        if (text[at] == '>') {
            tag.end = at + 1;
            return tag;
        }
        if (text[at] == '/') {
            tag.closed = text.substr(at + 1, 1) == ">";
            ++at;
            continue;
        }
        tag.closed = false;
        const std::size_t name_start = at;
        at = name_end(text, at);
        const std::string_view name = text.substr(name_start, at - name_start);
        at = past_spaces(text, at);
        if (at >= text.size() || text[at] != '=') {
            continue;
        }
        const attribute_value value = read_value(text, past_spaces(text, at + 1));
        if (value.end == npos) {
            return tag;
        }
        if (same_folded(name, "type")) {
            tag.type = value.value;
        } else if (same_folded(name, "language")) {
            tag.language = value.value;
        }
        at = value.end;
    }
    return tag;
}

// An element's code without the markers of a CDATA section that wraps it,
// alone or after a comment's opening ("//<![CDATA[", "/*<![CDATA[*/").
std::string_view unwrapped(std::string_view code)
{
    constexpr std::string_view open = "<![CDATA[";
    constexpr std::string_view close = "]]>";
    std::size_t first = 0;
    while (first < code.size() && is_space(code[first])) {
        ++first;
    }
    const std::string_view rest = code.substr(first);
    const bool opens = rest.starts_with(open) || rest.starts_with("//<![CDATA[") || rest.starts_with("/*<![CDATA[");
    const std::size_t last = code.rfind(close);
    if (!opens || last == npos || last < first ||
        !std::all_of(code.begin() + static_cast<std::ptrdiff_t>(last + close.size()), code.end(), is_space)) {
        return code;
    }
    const std::size_t inside = code.find(open, first) + open.size();
    return last < inside ? code : code.substr(inside, last - inside);
}

// Where what a '<' at at begins ends, for the markup that holds no tag:
// a comment, a CDATA section, a processing instruction, a declaration;
// npos for anything else.
std::size_t past_markup(std::string_view text, std::size_t at)
{
    const auto past = [text, at](std::string_view opening, std::string_view closing) {
        if (!text.substr(at).starts_with(opening)) {
            return npos;
        }
        const std::size_t close = text.find(closing, at + opening.size());
        return close == npos ? text.size() : close + closing.size();
    };
    for (const auto &[opening, closing] :
         {std::pair{"<!--", "-->"}, std::pair{"<![CDATA[", "]]>"}, std::pair{"<?", "?>"}, std::pair{"<!", ">"}}) {
        if (const std::size_t end = past(opening, closing); end != npos) {
            return end;
        }
    }
    return npos;
}

// Elements whose content HTML reads as text, where a "<script" is none.
constexpr std::string_view text_elements[] = {"textarea", "title", "xmp", "iframe", "noembed", "noframes"};

constexpr bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the name of a tag that begins at at ends: at + 1 for no name, as
// in "a < b" or an end tag.
std::size_t tag_name_end(std::string_view page, std::size_t at)
{
    std::size_t end = at + 1;
    if (end >= page.size() || !is_letter(page[end])) {
        return end;
    }
    while (end < page.size() && (is_letter(page[end]) || (page[end] >= '0' && page[end] <= '9') || page[end] == '-' ||
                                 page[end] == ':' || page[end] == '_')) {
        ++end;
    }
    return end;
}

// Every start tag is read whole, so that a "<script" in another tag's
// attribute ("<p title='<style>'>") is no element.
scan_result read_page(std::string_view page, kind_array &open, vector_isa isa, bool hint)
{
    embedded_code code(page);
    std::size_t at = page.find('<');
    while (at != npos) {
        if (const std::size_t end = past_markup(page, at); end != npos) {
            at = page.find('<', end);
            continue;
        }
        const std::size_t name_end = tag_name_end(page, at);
        const std::string_view name = page.substr(at + 1, name_end - at - 1);
        if (name.empty()) {
            at = page.find('<', at + 1);
            continue;
        }
        const start_tag tag = read_start_tag(page, name_end);
        if (tag.end == npos) {
            break;
        }
        const bool script = same_folded(name, "script");
        const bool style = same_folded(name, "style");
        const bool text = std::any_of(std::begin(text_elements), std::end(text_elements),
                                      [name](std::string_view element) { return same_folded(name, element); });
        if (tag.closed || (!script && !style && !text)) {
            at = page.find('<', tag.end);
            continue;
        }
        const std::size_t end = find_tag(page, "</" + std::string(name), tag.end);
        const std::size_t code_end = end == npos ? page.size() : end;
        code.begin(text ? "" : block_for(script, tag.type, tag.language));
        if (code.checked()) {
            code.add_lines(unwrapped(page.substr(tag.end, code_end - tag.end)));
            if (const scan_result result = code.check(open, isa, hint); result.status != scan_status::good) {
                return result;
            }
        }
        at = end == npos ? npos : page.find('<', end + 1);
    }
    return {scan_status::good, 0, {}, {}};
}

} // namespace

scan_result scan_html(file_input in, kind_array &open, vector_isa isa, std::string_view /*path*/, bool hint)
{
    try {
        std::string page;
        if (const int error = read_document(in, page); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        return read_page(page, open, isa, hint);
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}
