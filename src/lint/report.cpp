#include "lint/report.hpp"

#include "brackets.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef PARENCHECK_VERSION
#error "define PARENCHECK_VERSION as the project's version"
#endif

hint_words describe_hint(const fix_hint &hint)
{
    hint_words words{};
    const char c = static_cast<char>(hint.bracket);
    switch (hint.kind) {
    case hint_kind::missing_before:
        std::snprintf(words.text, sizeof words.text, "'%c' is probably missing before this line", c);
        break;
    case hint_kind::missing_after:
        std::snprintf(words.text, sizeof words.text, "'%c' is probably missing at the end of this line", c);
        break;
    case hint_kind::extra:
        std::snprintf(words.text, sizeof words.text,
                      is_opening(hint.bracket) != 0 ? "this '%c' is probably extra, or not closed on its line"
                                                    : "this '%c' is probably extra",
                      c);
        break;
    case hint_kind::none:
        break;
    }
    return words;
}

namespace {

using ull = unsigned long long;

class quiet_reporter final : public reporter {
  public:
    void fault(const checked_file & /*file*/, const fault_report & /*fault*/) override
    {
    }
};

// FILE:L:C: error: MESSAGE, and a note at the bracket that a wrong closing
// bracket met: the form of GCC and Clang, which vim's default errorformat,
// Emacs's compilation mode and the problem matchers of CI services read.
class gnu_reporter final : public reporter {
  public:
    void fault(const checked_file &file, const fault_report &fault) override
    {
        std::printf("%s:%llu:%llu: error: %s\n", file.name, static_cast<ull>(fault.at.line),
                    static_cast<ull>(fault.at.column), describe_kind(fault).text);
        if (fault.kind == fault_kind::wrong_family) {
            std::printf("%s:%llu:%llu: note: '%c' opened here\n", file.name, static_cast<ull>(fault.opened_at.line),
                        static_cast<ull>(fault.opened_at.column), fault.opener);
        }
        if (fault.hint.kind != hint_kind::none) {
            std::printf("%s:%llu:%llu: note: %s\n", file.name, static_cast<ull>(fault.hint.at.line),
                        static_cast<ull>(fault.hint.at.column), describe_hint(fault.hint).text);
        }
    }
};

// GitHub's workflow commands, escaped as its own toolkit escapes them
// (@actions/core, command.ts): in the message, '%', CR and LF; in a
// property's value, ':' and ',' as well, which would otherwise end it.
void put_escaped(std::string_view text, bool property)
{
    for (const char c : text) {
        switch (c) {
        case '%':
            std::fputs("%25", stdout);
            break;
        case '\r':
            std::fputs("%0D", stdout);
            break;
        case '\n':
            std::fputs("%0A", stdout);
            break;
        case ':':
            std::fputs(property ? "%3A" : ":", stdout);
            break;
        case ',':
            std::fputs(property ? "%2C" : ",", stdout);
            break;
        default:
            std::putchar(c);
        }
    }
}

class github_reporter final : public reporter {
  public:
    void fault(const checked_file &file, const fault_report &fault) override
    {
        std::fputs("::error file=", stdout);
        put_escaped(file.name, true);
        std::printf(",line=%llu,col=%llu,title=parencheck::", static_cast<ull>(fault.at.line),
                    static_cast<ull>(fault.at.column));
        // The annotation stands alone, so it carries the opener's place.
        std::string message = describe_kind(fault).text;
        if (fault.kind == fault_kind::wrong_family) {
            message +=
                " opened at " + std::to_string(fault.opened_at.line) + ":" + std::to_string(fault.opened_at.column);
        }
        put_escaped(message, false);
        std::putchar('\n');
        // The guess stands at its own line, where the fix probably goes.
        if (fault.hint.kind != hint_kind::none) {
            std::fputs("::notice file=", stdout);
            put_escaped(file.name, true);
            std::printf(",line=%llu,col=%llu,title=parencheck::", static_cast<ull>(fault.hint.at.line),
                        static_cast<ull>(fault.hint.at.column));
            put_escaped(describe_hint(fault.hint).text, false);
            std::putchar('\n');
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

// One rule per kind of fault, in the order of fault_kind.
struct sarif_rule {
    fault_kind kind;
    const char *id;
    const char *name;
    const char *description;
};

constexpr sarif_rule sarif_rules[] = {
    {fault_kind::nothing_open, "nothing-open", "ClosingBracketWithNothingOpen",
     "A closing bracket comes while no bracket is open."},
    {fault_kind::wrong_family, "wrong-family", "ClosingBracketOfTheWrongFamily",
     "A closing bracket does not close the most recent open bracket, which is of another family."},
    {fault_kind::left_open, "never-closed", "BracketNeverClosed", "A bracket is still open at the end of the file."},
    {fault_kind::token_left_open, "token-never-closed", "TokenNeverClosed",
     "A comment, a string or another token that the language ends with a closing of its own is still open at the end "
     "of the file, and hides every bracket after its opening."},
};

// One SARIF 2.1.0 log for the whole run, written as the files are checked:
// the tool and its rules first, then a result per bad file, then the
// invocation, which tells of the files that could not be checked. Memory
// grows with those alone.
class sarif_reporter final : public reporter {
  public:
    sarif_reporter()
    {
        std::printf("{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                    "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n"
                    "      \"tool\": {\n        \"driver\": {\n"
                    "          \"name\": \"parencheck-lint\",\n          \"version\": \"%s\",\n"
                    "          \"rules\": [",
                    PARENCHECK_VERSION);
        const char *separator = "\n";
        for (const sarif_rule &rule : sarif_rules) {
            std::printf("%s            {\"id\": \"%s\", \"name\": \"%s\", \"shortDescription\": {\"text\": %s}, "
                        "\"defaultConfiguration\": {\"level\": \"error\"}}",
                        separator, rule.id, rule.name, json_string(rule.description).c_str());
            separator = ",\n";
        }
        std::fputs("\n          ]\n        }\n      },\n", stdout);
        // Relative names are relative to the working directory, which SARIF
        // readers learn from the base they are given.
        std::string root = working_directory();
        if (!root.empty()) {
            std::printf("      \"originalUriBaseIds\": {\"SRCROOT\": {\"uri\": \"file://%s\"}},\n", root.c_str());
        }
        std::fputs("      \"results\": [", stdout);
    }

    void fault(const checked_file &file, const fault_report &fault) override
    {
        std::size_t rule = 0;
        while (sarif_rules[rule].kind != fault.kind) {
            ++rule;
        }
        std::printf("%s\n        {\"ruleId\": \"%s\", \"ruleIndex\": %zu, \"level\": \"error\", "
                    "\"message\": {\"text\": %s},\n"
                    "         \"locations\": [{\"physicalLocation\": %s}]",
                    results_ == 0 ? "" : ",", sarif_rules[rule].id, rule,
                    json_string(describe_kind(fault).text).c_str(), physical_location(file, fault.at).c_str());
        std::string related;
        if (fault.kind == fault_kind::wrong_family) {
            const std::string opened = std::string("'") + static_cast<char>(fault.opener) + "' opened here";
            related += related_location(1, physical_location(file, fault.opened_at), opened);
        }
        if (fault.hint.kind != hint_kind::none) {
            related += std::string(related.empty() ? "" : ", ") +
                       related_location(related.empty() ? 1 : 2, physical_location(file, fault.hint.at),
                                        describe_hint(fault.hint).text);
        }
        if (!related.empty()) {
            std::printf(",\n         \"relatedLocations\": [%s]", related.c_str());
        }
        std::fputs("}", stdout);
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
        std::printf("%s      ],\n      \"invocations\": [\n        {\"executionSuccessful\": %s",
                    results_ == 0 ? "" : "\n", troubles_.empty() ? "true" : "false");
        if (!troubles_.empty()) {
            std::fputs(", \"toolExecutionNotifications\": [", stdout);
            const char *separator = "\n          ";
            for (const std::string &notification : troubles_) {
                std::printf("%s%s", separator, notification.c_str());
                separator = ",\n          ";
            }
            std::fputs("]", stdout);
        }
        std::fputs("}\n      ]\n    }\n  ]\n}\n", stdout);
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

reporter &reporter_for(output_format format)
{
    switch (format) {
    case output_format::github: {
        static github_reporter github;
        return github;
    }
    case output_format::sarif: {
        static sarif_reporter sarif;
        return sarif;
    }
    case output_format::quiet: {
        static quiet_reporter quiet;
        return quiet;
    }
    case output_format::gnu:
        break;
    }
    static gnu_reporter gnu;
    return gnu;
}
