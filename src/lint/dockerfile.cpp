// Dockerfiles: what runs is checked, the rest is not. RUN, CMD and
// ENTRYPOINT (ONBUILD's and HEALTHCHECK's too) run their shell form with
// the shell, so it is read by the shell's rules; their exec form, and
// SHELL's, is a JSON array. The other instructions' arguments are words
// for the builder, where a bracket is text ("LABEL x=(beta)").
//
// An instruction runs on while its line ends with the escape character,
// blanks after it allowed; the builder drops the comment and empty lines
// between, and joins the rest into one line, which the shell is handed as
// a backslash-newline. A here-document (BuildKit's "RUN <<EOF") follows
// its instruction; one that is the whole command is the script itself,
// checked by the language its "#!" names, else as shell; another is the
// shell's or COPY's data and is not checked. Where the escape character is
// a backquote or SHELL names no POSIX shell (cmd, PowerShell), the shell
// form is another language's and is not checked.
#include "file_buffer.hpp"
#include "lint/embedded.hpp"
#include "scan_result.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim_left(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view trim_right(std::string_view text)
{
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The first word of text, and the text after it and its blanks.
struct split {
    std::string_view word;
    std::string_view rest;
};

split first_word(std::string_view text)
{
    text = trim_left(text);
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) {
        ++end;
    }
    return {text.substr(0, end), trim_left(text.substr(end))};
}

bool same_word(std::string_view word, std::string_view lower_case)
{
    if (word.size() != lower_case.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(word[i]) != lower_case[i]) {
            return false;
        }
    }
    return true;
}

// A RUN's flags (--mount=..., --network=...) come before its command.
std::string_view without_flags(std::string_view text)
{
    for (split s = first_word(text); s.word.starts_with("--"); s = first_word(s.rest)) {
        text = s.rest;
    }
    return trim_left(text);
}

// A line of the document and where the next begins.
struct line {
    std::string_view text; // without its newline
    std::size_t next;
};

// A here-document's end: its word, and whether leading tabs are stripped
// ("<<-").
struct here_document {
    std::string word;
    bool strip_tabs;
};

constexpr bool is_word_byte(char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z');
}

// The here-document that "<<" opens at text[at], if any: "<<WORD",
// "<<-WORD", "<<'WORD'", "<<\"WORD\""; "<<<" is a here-string. Where its
// word ends, for reading on.
std::size_t here_document_at(std::string_view text, std::size_t at, std::vector<here_document> &found)
{
    if (!text.substr(at).starts_with("<<") || text.substr(at).starts_with("<<<")) {
        return at + 1;
    }
    at += 2;
    const bool strip_tabs = at < text.size() && text[at] == '-';
    at += strip_tabs ? 1 : 0;
    at += at < text.size() && (text[at] == '\'' || text[at] == '"') ? 1 : 0;
    const std::size_t begin = at;
    while (at < text.size() && is_word_byte(text[at])) {
        ++at;
    }
    if (at > begin) {
        found.push_back({std::string(text.substr(begin, at - begin)), strip_tabs});
    }
    return at;
}

// The here-documents an instruction's text opens, in order, not inside
// quotes.
void find_here_documents(std::string_view text, std::vector<here_document> &found)
{
    char quote = '\0';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (quote != '\0' || c == '\'' || c == '"') {
            quote = quote == '\0' ? c : (c == quote ? '\0' : quote);
            ++i;
        } else {
            i = here_document_at(text, i, found);
        }
    }
}

// The name a here-document's script is checked under: by its "#!" line,
// the shell's without one; "" for one the linter does not check.
std::string script_named(std::string_view first_line)
{
    if (!first_line.starts_with("#!")) {
        return "block.sh";
    }
    split program = first_word(first_line.substr(2));
    if (program.word.ends_with("/env")) {
        program = first_word(program.rest);
    }
    const std::size_t slash = program.word.rfind('/');
    std::string_view name = slash == npos ? program.word : program.word.substr(slash + 1);
    while (!name.empty() && ((name.back() >= '0' && name.back() <= '9') || name.back() == '.')) {
        name.remove_suffix(1); // python3.11 is python's
    }
    static constexpr std::array<std::string_view, 6> shells{"sh", "bash", "dash", "ash", "ksh", "mksh"};
    return std::ranges::find(shells, name) != shells.end() ? "block.sh" : block_named(name);
}

class dockerfile_reader {
  public:
    dockerfile_reader(std::string_view document, kind_array &open, vector_isa isa, bool hint)
        : document_(document), code_(document), open_(open), isa_(isa), hint_(hint)
    {
    }

    scan_result read()
    {
        read_directives();
        while (at_ < document_.size()) {
            const line first = next_line();
            const std::string_view text = trim_left(first.text);
            if (text.empty() || text.front() == '#') {
                continue;
            }
            if (const scan_result result = instruction(first, text); result.status != scan_status::good) {
                return result;
            }
        }
        return {scan_status::good, 0, {}, {}};
    }

  private:
    line next_line()
    {
        const std::size_t end = document_.find('\n', at_);
        const line l = end == npos ? line{document_.substr(at_), document_.size()}
                                   : line{document_.substr(at_, end - at_), end + 1};
        at_ = l.next;
        return l;
    }

    // The parser directives ("# escape=`"), before any other line.
    void read_directives()
    {
        while (at_ < document_.size()) {
            const std::size_t start = at_;
            const line l = next_line();
            std::string_view text = trim_left(l.text);
            if (!text.starts_with('#')) {
                at_ = start;
                return;
            }
            text = trim_left(text.substr(1));
            const std::size_t equals = text.find('=');
            if (equals == npos) {
                at_ = start;
                return;
            }
            const std::string_view key = trim_right(text.substr(0, equals));
            const std::string_view value = trim_left(trim_right(text.substr(equals + 1)));
            if (key.empty() || key.find_first_of(" \t") != npos) {
                at_ = start;
                return;
            }
            if (same_word(key, "escape") && value.size() == 1) {
                escape_ = value.front();
            }
        }
    }

    // Whether a line goes on in the next, and its text without the escape.
    [[nodiscard]] bool continues(std::string_view text, std::string_view &kept) const
    {
        const std::string_view trimmed = trim_right(text);
        if (trimmed.empty() || trimmed.back() != escape_) {
            kept = text;
            return false;
        }
        kept = trimmed.substr(0, trimmed.size() - 1);
        return true;
    }

    scan_result instruction(line first, std::string_view text)
    {
        split s = first_word(text);
        if (same_word(s.word, "onbuild")) {
            s = first_word(s.rest);
        }
        if (same_word(s.word, "healthcheck")) {
            s = first_word(without_flags(s.rest));
        }
        const bool runs = same_word(s.word, "run") || same_word(s.word, "cmd") || same_word(s.word, "entrypoint");
        const bool shell = same_word(s.word, "shell");
        const bool copies = same_word(s.word, "copy") || same_word(s.word, "add");
        const std::string_view command = same_word(s.word, "run") ? without_flags(s.rest) : s.rest;
        const bool exec_form = command.starts_with('[');
        if (shell && exec_form) {
            shell_is_posix_ = names_posix_shell(command);
        }
        const bool checked =
            (runs || shell) && (exec_form || (runs && escape_ == '\\' && shell_is_posix_ && !runs_windows(command)));
        code_.begin(checked ? (exec_form ? "block.json" : "block.sh") : "");

        std::vector<here_document> here_documents;
        if (!add_lines(first.text.substr(static_cast<std::size_t>(command.data() - first.text.data())), exec_form,
                       runs || copies ? &here_documents : nullptr)) {
            return code_.check(open_, isa_, hint_);
        }
        const bool script = runs && !exec_form && here_documents.size() == 1 && is_here_document_alone(command);
        if (!script) {
            for (const here_document &here : here_documents) {
                pass_here_document(here, true);
            }
            return code_.check(open_, isa_, hint_);
        }
        // The script of "RUN <<EOF": the command checked is its body.
        const std::size_t end = document_.find('\n', at_);
        code_.begin(escape_ == '\\' && shell_is_posix_
                        ? script_named(document_.substr(at_, end == npos ? npos : end - at_))
                        : "");
        pass_here_document(here_documents.front(), false);
        return code_.check(open_, isa_, hint_);
    }

    // An instruction's lines, from its command on its first: to the code
    // begun, as the builder joins them, and the here-documents they open
    // to here_documents when asked. False where the document ends on a
    // continued line.
    bool add_lines(std::string_view piece, bool exec_form, std::vector<here_document> *here_documents)
    {
        for (;;) {
            std::string_view kept;
            const bool goes_on = continues(piece, kept);
            if (here_documents != nullptr) {
                find_here_documents(kept, *here_documents);
            }
            if (code_.checked()) {
                code_.add(kept);
                code_.add(goes_on && !exec_form ? "\\\n" : "\n");
            }
            if (!goes_on) {
                return true;
            }
            // The builder drops comments and empty lines inside an
            // instruction.
            line next{};
            do {
                if (at_ >= document_.size()) {
                    return false;
                }
                next = next_line();
            } while (trim_left(next.text).empty() || trim_left(next.text).starts_with('#'));
            piece = next.text;
        }
    }

    // The body of a here-document, to its word's line; checked as the code
    // begun, or passed over. The line of its word ends the shell's
    // here-document, and is no line of a script.
    void pass_here_document(const here_document &here, bool with_word)
    {
        while (at_ < document_.size()) {
            const std::size_t start = at_;
            const line l = next_line();
            std::string_view text = l.text;
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
            }
            while (here.strip_tabs && text.starts_with('\t')) {
                text.remove_prefix(1);
            }
            const bool last = text == here.word;
            if (code_.checked() && (!last || with_word)) {
                code_.add(document_.substr(start, l.next - start));
            }
            if (last) {
                return;
            }
        }
    }

    // A Windows image's "RUN powershell ..." or "RUN cmd /c ...": its
    // command is that program's, whatever the escape character.
    static bool runs_windows(std::string_view command)
    {
        static constexpr std::array<std::string_view, 6> programs{"powershell", "powershell.exe", "pwsh", "pwsh.exe",
                                                                  "cmd",        "cmd.exe"};
        const std::string_view program = first_word(command).word;
        return std::ranges::any_of(programs,
                                   [program](std::string_view windows) { return same_word(program, windows); });
    }

    // "<<EOF" alone, its word quoted or not.
    static bool is_here_document_alone(std::string_view command)
    {
        std::vector<here_document> found;
        find_here_documents(command, found);
        const split s = first_word(command);
        return found.size() == 1 && s.word.starts_with("<<") && trim_right(s.rest).empty();
    }

    // SHELL ["/bin/bash", "-c"]: whether the shell that runs the shell
    // form is a POSIX one.
    static bool names_posix_shell(std::string_view array)
    {
        const std::size_t open_quote = array.find('"');
        const std::size_t close_quote = open_quote == npos ? npos : array.find('"', open_quote + 1);
        if (close_quote == npos) {
            return false;
        }
        std::string program(array.substr(open_quote + 1, close_quote - open_quote - 1));
        const std::size_t slash = program.rfind('/');
        program = slash == std::string::npos ? program : program.substr(slash + 1);
        static constexpr std::array<std::string_view, 7> shells{"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh"};
        return std::ranges::find(shells, program) != shells.end();
    }

    std::string_view document_;
    embedded_code code_;
    kind_array &open_;
    vector_isa isa_;
    bool hint_;
    std::size_t at_ = 0;
    char escape_ = '\\';
    bool shell_is_posix_ = true;
};

} // namespace

scan_result scan_dockerfile(file_input in, kind_array &open, vector_isa isa, std::string_view /*path*/, bool hint)
{
    try {
        std::string document;
        if (const int error = read_document(in, document); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        return dockerfile_reader(document, open, isa, hint).read();
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}
