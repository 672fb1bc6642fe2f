// Markdown: brackets in prose are punctuation ("1)", ":-(", "[sic"), so
// prose is never checked; the code of a fenced block whose info string
// names a language the linter knows is, by that language's rules, each
// block as a file of its own, its places the document's.
//
// Where the blocks are is decided by md4c, a CommonMark parser: fences of
// backquotes or tildes, inside lists and block quotes, a longer closing
// fence, an unclosed fence running to the end. md4c hands a block's lines
// as pointers into the document, past what holds them (a quote's '>', a
// list item's indent): a line's first byte in the document tells where the
// line's bytes stand. The document is read whole, as the parser needs.
#include "file_buffer.hpp"
#include "lint/languages.hpp"
#include "lint/suppression.hpp"
#include "scan_result.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <md4c.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Info strings that name a language by another word than its files'
// ending; any other is tried as an ending: "py", "rs", "cpp", "json".
struct info_alias {
    std::string_view info;
    std::string_view ending;
};
constexpr info_alias info_aliases[] = {
    {"c++", "cpp"},    {"objective-c", "m"}, {"objc", "m"},           {"c#", "cs"},
    {"csharp", "cs"},  {"golang", "go"},     {"kotlin", "kt"},        {"javascript", "js"},
    {"node", "js"},    {"typescript", "ts"}, {"python", "py"},        {"python3", "py"},
    {"py3", "py"},     {"rust", "rs"},       {"shell", "sh"},         {"sh", "sh"},
    {"bash", "sh"},    {"lisp", "lisp"},     {"common-lisp", "lisp"}, {"scheme", "scm"},
    {"racket", "rkt"}, {"emacs-lisp", "el"}, {"elisp", "el"},         {"clojure", "clj"},
    {"latex", "tex"},  {"tex", "tex"},
};

// The name a block is checked under, whose ending says its language and
// dialect: "block.cpp" for "```c++"; "" for an info string that names
// none the linter checks (text is prose, as the rest of the document).
std::string block_name(std::string_view info)
{
    std::string word(info);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const info_alias &alias : info_aliases) {
        if (word == alias.info) {
            word = alias.ending;
            break;
        }
    }
    std::string name = "block." + word;
    const language *lang = languages_detail::by_extension(name);
    if (word.empty() || word.find_first_of("./") != std::string::npos || lang == nullptr ||
        lang->scan == scan_markdown) {
        return "";
    }
    return name;
}

// A block's line: where its first byte stands in the document, as the
// column a block's column 1 is there.
struct line_origin {
    std::uint64_t line;
    std::int64_t shift;
};

class document_reader {
  public:
    document_reader(std::string_view document, kind_array &open, vector_isa isa, bool hint)
        : document_(document), open_(open), isa_(isa), hint_(hint)
    {
        line_starts_.push_back(0);
        for (std::size_t at = document.find('\n'); at != std::string_view::npos; at = document.find('\n', at + 1)) {
            line_starts_.push_back(at + 1);
        }
    }

    // The first fault of the first bad block, or good.
    scan_result read()
    {
        MD_PARSER parser{};
        parser.flags = MD_DIALECT_COMMONMARK;
        parser.enter_block = [](MD_BLOCKTYPE type, void *detail, void *self) {
            return static_cast<document_reader *>(self)->enter(type, detail);
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void * /*detail*/, void *self) {
            return static_cast<document_reader *>(self)->leave(type);
        };
        parser.enter_span = [](MD_SPANTYPE /*type*/, void * /*detail*/, void * /*self*/) {
            return 0;
        };
        parser.leave_span = [](MD_SPANTYPE /*type*/, void * /*detail*/, void * /*self*/) {
            return 0;
        };
        parser.text = [](MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self) {
            return static_cast<document_reader *>(self)->take(type, text, size);
        };
        if (md_parse(document_.data(), static_cast<MD_SIZE>(document_.size()), &parser, this) == -1) {
            return {scan_status::out_of_memory, ENOMEM, {}, {}};
        }
        return result_;
    }

  private:
    // Returned to md4c to stop at a block's verdict.
    static constexpr int STOP = 1;

    int enter(MD_BLOCKTYPE type, const void *detail)
    {
        if (type != MD_BLOCK_CODE) {
            return 0;
        }
        const auto *code = static_cast<const MD_BLOCK_CODE_DETAIL *>(detail);
        name_ = code->fence_char == 0 ? "" : block_name(std::string_view(code->lang.text, code->lang.size));
        text_.clear();
        origins_.clear();
        return 0;
    }

    int take(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size)
    {
        if (type != MD_TEXT_CODE || name_.empty()) {
            return 0;
        }
        const std::string_view bytes(text, size);
        const auto address = reinterpret_cast<std::uintptr_t>(text);
        const auto start = reinterpret_cast<std::uintptr_t>(document_.data());
        const bool in_document = address >= start && address - start < document_.size();
        if (text_.empty() || text_.back() == '\n') {
            origins_.push_back({origins_.empty() ? 0 : origins_.back().line + 1, 0});
            line_column_ = 0;
            placed_ = false;
        }
        if (in_document && !placed_) {
            // The document's line and column of this byte, and so of the
            // line's first.
            const std::size_t offset = address - start;
            const auto line = static_cast<std::size_t>(
                std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) - line_starts_.begin());
            origins_.back().line = line;
            origins_.back().shift =
                static_cast<std::int64_t>(offset - line_starts_[line - 1]) - static_cast<std::int64_t>(line_column_);
            placed_ = true;
        }
        text_.append(bytes);
        line_column_ += size;
        return 0;
    }

    int leave(MD_BLOCKTYPE type)
    {
        if (type != MD_BLOCK_CODE || name_.empty() || text_.empty()) {
            return 0;
        }
        result_ = check_block();
        return result_.status == scan_status::good ? 0 : STOP;
    }

    scan_result check_block()
    {
        const language *lang = languages_detail::by_extension(name_);
        const std::unique_ptr<std::FILE, decltype(&std::fclose)> stream(fmemopen(text_.data(), text_.size(), "r"),
                                                                        &std::fclose);
        if (stream == nullptr) {
            return {errno == ENOMEM ? scan_status::out_of_memory : scan_status::read_error, errno, {}, {}};
        }
        suppression comments(lang->comments);
        file_input in(stream.get());
        if (!lang->comments[0].empty()) {
            in.filter = &comments;
        }
        scan_result result = lang->scan(in, open_, isa_, name_, hint_);
        if (result.status == scan_status::bad) {
            fault_report &fault = result.fault;
            fault.at = in_document(fault.at);
            fault.opened_at = in_document(fault.opened_at);
            fault.hint.at = in_document(fault.hint.at);
        }
        return result;
    }

    // A block's place as the document's; none stays none.
    [[nodiscard]] place in_document(place at) const
    {
        if (at.line == 0 || at.line > origins_.size()) {
            return at;
        }
        const line_origin &origin = origins_[at.line - 1];
        return {origin.line, static_cast<std::uint64_t>(static_cast<std::int64_t>(at.column) + origin.shift)};
    }

    std::string_view document_;
    kind_array &open_;
    vector_isa isa_;
    bool hint_;
    std::vector<std::size_t> line_starts_;
    // The block being read: its name ("" for one not checked), its bytes,
    // where each of its lines stands.
    std::string name_;
    std::string text_;
    std::vector<line_origin> origins_;
    std::size_t line_column_ = 0;
    bool placed_ = false;
    scan_result result_{scan_status::good, 0, {}, {}};
};

// The document whole: the bytes read before, then the rest of the stream.
int read_all(file_input in, std::string &document)
{
    document.assign(in.first);
    const int fd = fileno(in.stream);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = fd >= 0 ? read_some(fd, chunk, sizeof chunk)
                                  : static_cast<ssize_t>(std::fread(chunk, 1, sizeof chunk, in.stream));
        if (n < 0 || (fd < 0 && n == 0 && std::ferror(in.stream) != 0)) {
            return errno != 0 ? errno : EIO;
        }
        if (n == 0) {
            return 0;
        }
        document.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace

scan_result scan_markdown(file_input in, kind_array &open, vector_isa isa, std::string_view /*path*/, bool hint)
{
    try {
        std::string document;
        if (const int error = read_all(in, document); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        if (document.size() > std::numeric_limits<MD_SIZE>::max()) {
            return {scan_status::read_error, EFBIG, {}, {}};
        }
        return document_reader(document, open, isa, hint).read();
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}
