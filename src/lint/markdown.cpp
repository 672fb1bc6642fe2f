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
// line's bytes stand.
#include "lint/embedded.hpp"
#include "lint/languages.hpp"
#include "scan_result.hpp"

#include <cerrno>
#include <limits>
#include <md4c.h>
#include <new>
#include <string>
#include <string_view>

namespace {

// Whether a line may open a fence with an info string: three backquotes or
// tildes or more, then a byte on the same line that is not blank. md4c
// reads every paragraph's inline marks, the most of a document's time; a
// document with no such line holds no block to check, and is not parsed.
bool may_hold_named_fence(std::string_view document)
{
    for (const std::string_view run : {std::string_view("```"), std::string_view("~~~")}) {
        for (std::size_t at = document.find(run); at != std::string_view::npos; at = document.find(run, at)) {
            while (at < document.size() && document[at] == run.front()) {
                ++at;
            }
            while (at < document.size() && (document[at] == ' ' || document[at] == '\t')) {
                ++at;
            }
            if (at < document.size() && document[at] != '\n' && document[at] != '\r') {
                return true;
            }
        }
    }
    return false;
}

class document_reader {
  public:
    document_reader(std::string_view document, kind_array &open, vector_isa isa, bool hint)
        : document_(document), block_(document), open_(open), isa_(isa), hint_(hint)
    {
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
        block_.begin(code->fence_char == 0 ? "" : block_named(std::string_view(code->lang.text, code->lang.size)));
        first_line_ = true;
        return 0;
    }

    int take(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size)
    {
        if (type != MD_TEXT_CODE || !block_.checked()) {
            return 0;
        }
        const std::string_view bytes(text, size);
        // A shell block that begins with a prompt shows a session, whose
        // output is no code ("$ node x.js" then "{ a: 1,").
        if (first_line_ && bytes.starts_with("$ ") && block_.named_as(".sh")) {
            block_.begin("");
            return 0;
        }
        first_line_ = false;
        block_.add(bytes);
        return 0;
    }

    int leave(MD_BLOCKTYPE type)
    {
        // md4c goes on to the blocks after one whose leaving asked it to
        // stop: the first verdict that is not good stays the document's.
        if (type != MD_BLOCK_CODE || result_.status != scan_status::good) {
            return 0;
        }
        result_ = block_.check(open_, isa_, hint_);
        return result_.status == scan_status::good ? 0 : STOP;
    }

    std::string_view document_;
    embedded_code block_;
    bool first_line_ = false;
    kind_array &open_;
    vector_isa isa_;
    bool hint_;
    scan_result result_{scan_status::good, 0, {}, {}};
};

} // namespace

scan_result scan_markdown(file_input in, kind_array &open, vector_isa isa, std::string_view /*path*/, bool hint)
{
    try {
        std::string document;
        if (const int error = read_document(in, document); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        if (document.size() > std::numeric_limits<MD_SIZE>::max()) {
            return {scan_status::read_error, EFBIG, {}, {}};
        }
        if (!may_hold_named_fence(document)) {
            return {scan_status::good, 0, {}, {}};
        }
        return document_reader(document, open, isa, hint).read();
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}
