// Code that a document holds, checked in place (lint/embedded.hpp).
#include "lint/embedded.hpp"

#include "file_buffer.hpp"
#include "lint/languages.hpp"
#include "lint/suppression.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

// Info strings that name a language by another word than its files'
// ending; any other is tried as an ending: "py", "rs", "cpp", "json".
struct info_alias {
    std::string_view info;
    std::string_view ending;
};
// Compared after lowercasing, and the first entry that equals the word wins. Example: "Python3"
// becomes "python3", then "py".
constexpr info_alias info_aliases[] = {
    {"c++", "cpp"},    {"objective-c", "m"}, {"objc", "m"},           {"c#", "cs"},
    {"csharp", "cs"},  {"golang", "go"},     {"kotlin", "kt"},        {"javascript", "js"},
    {"node", "js"},    {"typescript", "ts"}, {"python", "py"},        {"python3", "py"},
    {"py3", "py"},     {"rust", "rs"},       {"shell", "sh"},         {"sh", "sh"},
    {"bash", "sh"},    {"lisp", "lisp"},     {"common-lisp", "lisp"}, {"scheme", "scm"},
    {"racket", "rkt"}, {"emacs-lisp", "el"}, {"elisp", "el"},         {"clojure", "clj"},
    {"latex", "tex"},  {"tex", "tex"},
};

} // namespace

std::string block_named(std::string_view language_word)
{
    std::string word(language_word);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // Example: "Rust" lowercases to "rust", which maps to "rs", giving "block.rs".
    for (const info_alias &alias : info_aliases) {
        if (word == alias.info) {
            word = alias.ending;
            break;
        }
    }
    std::string name = "block." + word;
    const language *lang = languages_detail::by_extension(name);
    // A word with "." or "/", an ending no language claims, or one whose scanner is Markdown,
    // reStructuredText or HTML gives "", which marks the block as unchecked.
    if (word.empty() || word.find_first_of("./") != std::string::npos || lang == nullptr ||
        lang->scan == scan_markdown || lang->scan == scan_rst || lang->scan == scan_html) {
        return "";
    }
    return name;
}

int read_document(file_input in, std::string &document)
{
    const int fd = fileno(in.stream);
    // A file's size known, the document takes one allocation: grown by
    // doubling, its bytes were copied again at each step, the most of a
    // document's time.
    struct stat status {};
    // Reserves only for a regular file of known positive size, and at least as much as the bytes
    // already held in first.
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        document.reserve(std::max(in.first.size(), static_cast<std::size_t>(status.st_size)));
    }
    // in.first holds bytes already taken from the stream, so they come before the rest.
    document.assign(in.first);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = fd >= 0 ? read_some(fd, chunk, sizeof chunk)
                                  : static_cast<ssize_t>(std::fread(chunk, 1, sizeof chunk, in.stream));
        // fread returns 0 both at the end and on error, so ferror tells the two apart. An error
        // without errno reports EIO.
        if (n < 0 || (fd < 0 && n == 0 && std::ferror(in.stream) != 0)) {
            return errno != 0 ? errno : EIO;
        }
        if (n == 0) {
            return 0;
        }
        document.append(chunk, static_cast<std::size_t>(n));
    }
}

embedded_code::embedded_code(std::string_view document) : document_(document)
{
}

// Where the document's lines begin, found when a block first needs them:
// most documents hold no code to check, and a scan of all their lines
// would be the most of their time.
void embedded_code::find_line_starts()
{
    line_starts_.push_back(0);
    for (std::size_t at = document_.find('\n'); at != std::string_view::npos; at = document_.find('\n', at + 1)) {
        line_starts_.push_back(at + 1);
    }
}

void embedded_code::begin(std::string name)
{
    // An empty name marks the block as unchecked: check then answers good without scanning.
    name_ = std::move(name);
    text_.clear();
    origins_.clear();
}

void embedded_code::add(std::string_view bytes)
{
    const auto address = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto start = reinterpret_cast<std::uintptr_t>(document_.data());
    // Bytes from outside the document, such as a joined "\\\n", never place a line.
    const bool in_document = address >= start && address - start < document_.size();
    // Each new line of text_ gets an origin. It defaults to the line after the previous origin
    // with no shift, until document bytes place it.
    if (text_.empty() || text_.back() == '\n') {
        origins_.push_back({origins_.empty() ? 0 : origins_.back().line + 1, 0});
        line_column_ = 0;
        placed_ = false;
    }
    if (in_document && !placed_) {
        // The document's line and column of this byte, and so of the
        // line's first.
        if (line_starts_.empty()) {
            find_line_starts();
        }
        const std::size_t offset = address - start;
        // upper_bound gives the 1-based line. Example: with starts {0, 10, 25} and offset 12, the
        // line is 2 and the column is 2; with 0 bytes before it on this text line, the shift is 2.
        const auto line = static_cast<std::size_t>(std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) -
                                                   line_starts_.begin());
        origins_.back().line = line;
        origins_.back().shift =
            static_cast<std::int64_t>(offset - line_starts_[line - 1]) - static_cast<std::int64_t>(line_column_);
        placed_ = true;
    }
    text_.append(bytes);
    line_column_ += bytes.size();
}

void embedded_code::add_lines(std::string_view bytes)
{
    // Splits at each newline so every line passes through add and gets its own origin.
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const std::size_t length = newline == std::string_view::npos ? bytes.size() : newline + 1;
        add(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
}

scan_result check_in_place(std::string_view name, std::string &text, kind_array &open, vector_isa isa, bool hint)
{
    // Empty text is good without a scan.
    if (text.empty()) {
        return {scan_status::good, 0, {}, {}};
    }
    const language *lang = languages_detail::by_extension(name);
    // fmemopen lets the language's scanner read text as a stream. The unique_ptr closes that
    // stream on every return, and text must outlive it.
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> stream(fmemopen(text.data(), text.size(), "r"),
                                                                    &std::fclose);
    if (stream == nullptr) {
        return {errno == ENOMEM ? scan_status::out_of_memory : scan_status::read_error, errno, {}, {}};
    }
    suppression comments(lang->comments);
    file_input in(stream.get());
    // The comment filter is attached only when the language has a comment syntax in its first
    // slot.
    if (!lang->comments[0].empty()) {
        in.filter = &comments;
    }
    return lang->scan(in, open, isa, name, hint);
}

scan_result embedded_code::check(kind_array &open, vector_isa isa, bool hint)
{
    if (name_.empty()) {
        return {scan_status::good, 0, {}, {}};
    }
    scan_result result = check_in_place(name_, text_, open, isa, hint);
    // Only a bad result carries places, and all three are mapped back to the document's lines and
    // columns.
    if (result.status == scan_status::bad) {
        fault_report &fault = result.fault;
        fault.at = in_document(fault.at);
        fault.opened_at = in_document(fault.opened_at);
        fault.hint.at = in_document(fault.hint.at);
    }
    return result;
}

place embedded_code::in_document(place at) const
{
    if (at.line == 0 || at.line > origins_.size()) {
        return at;
    }
    const line_origin &origin = origins_[at.line - 1];
    return {origin.line, static_cast<std::uint64_t>(static_cast<std::int64_t>(at.column) + origin.shift)};
}
