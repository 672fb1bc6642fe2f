#include "lint/report.hpp"

#include "messages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifndef PARENCHECK_VERSION
#error "define PARENCHECK_VERSION as the project's version"
#endif

namespace {

using ull = unsigned long long;

// A reporter that writes to the stream it is given: standard output for the
// linter, a stream in memory for the tests.
class stream_reporter : public reporter {
  public:
    explicit stream_reporter(std::FILE *out) : out_(out)
    {
    }

  protected:
    std::FILE *out_;
};

class quiet_reporter final : public reporter {
  public:
    void fault(const checked_file & /*file*/, const fault_report & /*fault*/) override
    {
    }
};

// FILE:L:C: error: MESSAGE, and a note at the bracket that a wrong closing
// bracket met: the form of GCC and Clang, which vim's default errorformat,
// Emacs's compilation mode and the problem matchers of CI services read.
class gnu_reporter final : public stream_reporter {
  public:
    gnu_reporter(std::FILE *out, const terminal_style &style) : stream_reporter(out), style_(style)
    {
    }

    void fault(const checked_file &file, const fault_report &fault) override
    {
        const report_colours colour = colours_of(style_);
        header(file, fault.at, colour.error, "error", describe_kind(fault).text);
        source(file, 0, fault.at);
        if (fault.kind == fault_kind::wrong_family) {
            header(file, fault.opened_at, colour.note, "note", describe_opener(fault).text);
            source(file, 1, fault.opened_at);
        }
        if (fault.hint.kind != hint_kind::none) {
            header(file, fault.hint.at, colour.note, "note", describe_hint(fault.hint).text);
            source(file, 2, fault.hint.at);
        }
    }

  private:
    // FILE:L:C: error: MESSAGE, the place in bold and the severity in its
    // colour on a terminal that shows them.
    void header(const checked_file &file, place at, const char *severity_colour, const char *severity,
                const char *message)
    {
        const report_colours colour = colours_of(style_);
        std::fputs(colour.locus, out_);
        put_name(out_, file.name);
        std::fprintf(out_, ":%llu:%llu:%s %s%s:%s %s\n", static_cast<ull>(at.line), static_cast<ull>(at.column),
                     colour.reset, severity_colour, severity, colour.reset, message);
    }

    void source(const checked_file &file, int which, place at)
    {
        if (!style_.source || file.lines == nullptr) {
            return;
        }
        const source_line &line = file.lines[which];
        if (line.number != at.line || (!line.whole && at.column > line.text.size() + 1)) {
            return;
        }
        put_source_line(out_, line, at.column, style_);
    }

    terminal_style style_;
};

// GitHub's workflow commands, escaped as its own toolkit escapes them
// (@actions/core, command.ts): in the message, '%', CR and LF; in a
// property's value, ':' and ',' as well, which would otherwise end it.
void put_escaped(std::FILE *out, std::string_view text, bool property)
{
    for (const char c : text) {
        switch (c) {
        case '%':
            std::fputs("%25", out);
            break;
        case '\r':
            std::fputs("%0D", out);
            break;
        case '\n':
            std::fputs("%0A", out);
            break;
        case ':':
            std::fputs(property ? "%3A" : ":", out);
            break;
        case ',':
            std::fputs(property ? "%2C" : ",", out);
            break;
        default:
            std::fputc(c, out);
        }
    }
}

class github_reporter final : public stream_reporter {
  public:
    using stream_reporter::stream_reporter;

    void fault(const checked_file &file, const fault_report &fault) override
    {
        std::fputs("::error file=", out_);
        put_escaped(out_, file.name, true);
        std::fprintf(out_, ",line=%llu,col=%llu,title=parencheck::", static_cast<ull>(fault.at.line),
                     static_cast<ull>(fault.at.column));
        // The annotation stands alone, so it carries the opener's place.
        put_escaped(out_, describe_alone(fault).text, false);
        std::fputc('\n', out_);
        // The guess stands at its own line, where the fix probably goes.
        if (fault.hint.kind != hint_kind::none) {
            std::fputs("::notice file=", out_);
            put_escaped(out_, file.name, true);
            std::fprintf(out_, ",line=%llu,col=%llu,title=parencheck::", static_cast<ull>(fault.hint.at.line),
                         static_cast<ull>(fault.hint.at.column));
            put_escaped(out_, describe_hint(fault.hint).text, false);
            std::fputc('\n', out_);
        }
    }
};

// A path as a URI reference: every byte but the unreserved ones and '/'
// percent-encoded, so that any file name, spaces, colons and bytes that
// are not UTF-8 included, makes a valid URI, and the JSON around it needs
// no escape.
std::string uri_of_path(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '-' || u == '.' || u == '_' || u == '~' || u == '/';
        if (unreserved) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4U];
            uri += hex[u & 0xFU];
        }
    }
    return uri;
}

// A JSON string literal.
std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One SARIF 2.1.0 log for the whole run, written as the files are checked:
// the tool and its rules first, then a result per bad file, then the
// invocation, which tells of the files that could not be checked. Memory
// grows with those alone.
class sarif_reporter final : public stream_reporter {
  public:
    explicit sarif_reporter(std::FILE *out) : stream_reporter(out)
    {
        std::fprintf(out_,
                     "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                     "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
                     "      \"tool\": {\n        \"driver\": {\n"
                     "          \"name\": \"parencheck-lint\",\n          \"version\": \"%s\",\n"
                     "          \"rules\": [",
                     PARENCHECK_VERSION);
        const char *separator = "\n";
        for (const fault_message &rule : fault_messages) {
            std::fprintf(out_,
                         "%s            {\"id\": \"%s\", \"name\": \"%s\", \"shortDescription\": {\"text\": %s}, "
                         "\"defaultConfiguration\": {\"level\": \"error\"}}",
                         separator, rule.rule_id, rule.rule_name, json_string(rule.rule_description).c_str());
            separator = ",\n";
        }
        std::fputs("\n          ]\n        }\n      },\n", out_);
        // Relative names are relative to the working directory, which SARIF
        // readers learn from the base they are given.
        std::string root = working_directory();
        if (!root.empty()) {
            std::fprintf(out_, "      \"originalUriBaseIds\": {\"SRCROOT\": {\"uri\": \"file://%s\"}},\n",
                         root.c_str());
        }
        std::fputs("      \"results\": [", out_);
    }

    void fault(const checked_file &file, const fault_report &fault) override
    {
        // The rules are written in the order of the table.
        const auto rule = static_cast<std::size_t>(&message_of(fault.kind) - fault_messages.data());
        std::fprintf(out_,
                     "%s\n        {\"ruleId\": \"%s\", \"ruleIndex\": %zu, \"level\": \"error\", "
                     "\"message\": {\"text\": %s},\n"
                     "         \"locations\": [{\"physicalLocation\": %s}]",
                     results_ == 0 ? "" : ",", fault_messages[rule].rule_id, rule,
                     json_string(describe_kind(fault).text).c_str(), physical_location(file, fault.at).c_str());
        std::string related;
        if (fault.kind == fault_kind::wrong_family) {
            related += related_location(1, physical_location(file, fault.opened_at), describe_opener(fault).text);
        }
        if (fault.hint.kind != hint_kind::none) {
            related += std::string(related.empty() ? "" : ", ") +
                       related_location(related.empty() ? 1 : 2, physical_location(file, fault.hint.at),
                                        describe_hint(fault.hint).text);
        }
        if (!related.empty()) {
            std::fprintf(out_, ",\n         \"relatedLocations\": [%s]", related.c_str());
        }
        std::fputs("}", out_);
        ++results_;
    }

    void trouble(const checked_file &file, const char *reason) override
    {
        troubles_.push_back(R"({"level": "error", "message": {"text": )" + json_string(reason) +
                            R"(}, "locations": [{"physicalLocation": {"artifactLocation": )" + artifact_location(file) +
                            "}}]}");
    }

    void finish() override
    {
        std::fprintf(out_, "%s      ],\n      \"invocations\": [\n        {\"executionSuccessful\": %s",
                     results_ == 0 ? "" : "\n", troubles_.empty() ? "true" : "false");
        if (!troubles_.empty()) {
            std::fputs(", \"toolExecutionNotifications\": [", out_);
            const char *separator = "\n          ";
            for (const std::string &notification : troubles_) {
                std::fprintf(out_, "%s%s", separator, notification.c_str());
                separator = ",\n          ";
            }
            std::fputs("]", out_);
        }
        std::fputs("}\n      ]\n    }\n  ]\n}\n", out_);
    }

  private:
    // The working directory as a URI path that ends in '/', or "" when it
    // cannot be known.
    static std::string working_directory()
    {
        char *cwd = getcwd(nullptr, 0);
        if (cwd == nullptr) {
            return "";
        }
        std::string uri = uri_of_path(cwd);
        std::free(cwd);
        if (uri.empty() || uri.back() != '/') {
            uri += '/';
        }
        return uri;
    }

    // Standard input has no name to give; SARIF lets a location be
    // described instead.
    static std::string artifact_location(const checked_file &file)
    {
        if (file.is_stdin) {
            return R"({"description": {"text": "standard input"}})";
        }
        const std::string_view name = file.name;
        if (!name.empty() && name.front() == '/') {
            return R"({"uri": "file://)" + uri_of_path(name) + R"("})";
        }
        return R"({"uri": ")" + uri_of_path(name) + R"(", "uriBaseId": "SRCROOT"})";
    }

    static std::string related_location(int id, const std::string &location, const std::string &message)
    {
        return R"({"id": )" + std::to_string(id) + R"(, "physicalLocation": )" + location +
               R"(, "message": {"text": )" + json_string(message) + "}}";
    }

    static std::string physical_location(const checked_file &file, place at)
    {
        return R"({"artifactLocation": )" + artifact_location(file) + R"(, "region": {"startLine": )" +
               std::to_string(at.line) + R"(, "startColumn": )" + std::to_string(at.column) + "}}";
    }

    std::size_t results_ = 0;
    std::vector<std::string> troubles_;
};

} // namespace

void put_name(std::FILE *out, std::string_view name)
{
    const auto is_control = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    };
    if (!name.starts_with('"') && std::none_of(name.begin(), name.end(), is_control)) {
        std::fwrite(name.data(), 1, name.size(), out);
        return;
    }
    std::fputc('"', out);
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        static constexpr std::string_view named = "\a\b\t\n\v\f\r";
        static constexpr std::string_view letters = "abtnvfr";
        if (const std::size_t at = named.find(c); at != std::string_view::npos && c != '\0') {
            std::fputc('\\', out);
            std::fputc(letters[at], out);
        } else if (c == '"' || c == '\\') {
            std::fputc('\\', out);
            std::fputc(c, out);
        } else if (is_control(c)) {
            std::fprintf(out, "\\%03o", u);
        } else {
            std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

std::unique_ptr<reporter> make_reporter(output_format format, std::FILE *out, const terminal_style &style)
{
    switch (format) {
    case output_format::github:
        return std::make_unique<github_reporter>(out);
    case output_format::sarif:
        return std::make_unique<sarif_reporter>(out);
    case output_format::quiet:
        return std::make_unique<quiet_reporter>();
    case output_format::gnu:
        break;
    }
    return std::make_unique<gnu_reporter>(out, style);
}
