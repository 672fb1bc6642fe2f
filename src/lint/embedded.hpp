// Code that a document holds: a Markdown block, an HTML page's script. Its
// bytes are gathered a line at a time, each line with where it stands in
// the document, and checked as a file of its own by the language its name
// says, its places moved back into the document. The document is read
// whole first, as the parsers that find the code need it.
#ifndef PARENCHECK_LINT_EMBEDDED_HPP
#define PARENCHECK_LINT_EMBEDDED_HPP

#include "lint/scans.hpp"
#include "places.hpp"
#include "scan_result.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The document whole: the bytes read before, then the rest of the stream;
// 0, or the error number of a failed read.
int read_document(file_input in, std::string &document);

class embedded_code {
  public:
    explicit embedded_code(std::string_view document);

    // A block begins, checked as a file so named ("block.py"), or not at
    // all for an empty name.
    void begin(std::string name);
    [[nodiscard]] bool checked() const
    {
        return !name_.empty();
    }
    // Whether it is checked under a name with this ending.
    [[nodiscard]] bool named_as(std::string_view ending) const
    {
        return name_.ends_with(ending);
    }
    // The block's next bytes, at most one line's, ending with its newline
    // or not: where they lie in the document, when they lie there, tells
    // where the line stands.
    void add(std::string_view bytes);
    // The bytes of the document from here on, line by line.
    void add_lines(std::string_view bytes);
    // The block's first fault, in the document's places, or good.
    scan_result check(kind_array &open, vector_isa isa, bool hint);

  private:
    // A block's line: where its first byte stands in the document, as the
    // column a block's column 1 is there.
    struct line_origin {
        std::uint64_t line;
        std::int64_t shift;
    };

    [[nodiscard]] place in_document(place at) const;
    void find_line_starts();

    std::string_view document_;
    std::vector<std::size_t> line_starts_;
    std::string name_;
    std::string text_;
    std::vector<line_origin> origins_;
    std::size_t line_column_ = 0;
    bool placed_ = false;
};

// Checks text as a file so named ("grammar.c"), its places as they are:
// text is laid out as the document it was made from, so they are the
// document's. Its first fault, or good.
scan_result check_in_place(std::string_view name, std::string &text, kind_array &open, vector_isa isa, bool hint);

// The language that a block so named is checked by, the name made from a
// word that names a language ("python", "c++") or its files' ending
// ("py", "cpp"): "block.cpp" for "c++"; "" for a word that names none the
// linter checks, or names a document.
std::string block_named(std::string_view language_word);

#endif
