/*
 * Turns the linter's command line into a lint_options and answers --help and --version itself.
 * parse_options starts the job count at the processors this process may use, then lets getopt_long
 * walk the short and long options. Options that take a value look it up by name in a table
 * (formats, languages, colours) through value_named, which lists the valid names when the lookup
 * fails. Any error prints a pointer to --help and returns usage_error. The help text is printed
 * from the same tables the parser searches, so the names it lists are the ones it accepts.
 */
#include "lint/options.hpp"

#include "lint/check.hpp"
#include "lint/named.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <sched.h>
#include <string_view>

#ifndef PARENCHECK_VERSION
#error "define PARENCHECK_VERSION as the project's version"
#endif

namespace {

// The program's name in every message, and the argv[0] that getopt_long's own messages use.
constexpr const char *NAME = lint_rules.name;

// Long-only options are numbered from 256 up, past any byte getopt_long could return for a short
// option such as 'q', 'j' or '?'.
enum long_only : int {
    FORMAT = 256,
    LANG,
    NO_HINT,
    IGNORE_UNKNOWN,
    COLOR,
    SHOW_LANGUAGE,
    CONFIG,
    NO_CONFIG,
    STDIN_FILENAME,
    HELP,
    VERSION,
};

// A row of the table that --color's value is looked up in by name.
struct colour_info {
    colour_choice choice;
    const char *name;
};

inline constexpr std::array colours{
    colour_info{colour_choice::automatic, "auto"},
    colour_info{colour_choice::always, "always"},
    colour_info{colour_choice::never, "never"},
};

// More threads than this gain nothing and cost their stacks.
constexpr unsigned MAX_JOBS = 1024;

// The processors this process may run on, as nproc counts them.
unsigned processors()
{
    cpu_set_t set;
    // If the affinity cannot be read, one job is the fallback.
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    // Clamped to 1..MAX_JOBS, so a machine with 2048 usable processors still gets 1024 jobs.
    return static_cast<unsigned>(std::clamp(CPU_COUNT(&set), 1, static_cast<int>(MAX_JOBS)));
}

// Called after the specific message has been printed, either here or by getopt_long; returning the
// outcome lets a case simply `return usage_error();`.
parse_outcome usage_error()
{
    std::fprintf(stderr, "Try '%s --help' for more information.\n", NAME);
    return parse_outcome::usage_error;
}

// The entry of table that an option's value names, or null after saying
// which values there are.
template <typename Entry, std::size_t N>
const Entry *value_named(const std::array<Entry, N> &table, const char *what, const char *value)
{
    // On failure every known name goes on one line, so --color=blue gives "NAME: unknown colour
    // choice 'blue' (choose one of: auto always never)".
    const Entry *entry = entry_named(table, value);
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: unknown %s '%s' (choose one of:", NAME, what, value);
        for (const Entry &known : table) {
            std::fprintf(stderr, " %s", known.name);
        }
        std::fputs(")\n", stderr);
    }
    return entry;
}

// A choice in --help: its name and what it does, lines after the first
// indented under the first.
template <typename Entry> void print_choice(const Entry &entry)
{
    // A name too long for its column has the line to itself, as --help
    // puts a long option.
    if (std::strlen(entry.name) < 8) {
        // With the two leading spaces, padding to 8 starts the summary at column 10, the same
        // indent that continuation lines get.
        std::printf("  %-8s", entry.name);
    } else {
        std::printf("  %s\n%10s", entry.name, "");
    }
    for (const char *c = entry.summary; *c != '\0'; ++c) {
        std::putchar(*c);
        // Each newline in a summary is followed by the 10-column indent, so multi-line summaries
        // stay aligned.
        if (*c == '\n') {
            std::printf("%10s", "");
        }
    }
    std::putchar('\n');
}

// Prints a heading and then every entry of table in table order, as --help shows FORMAT.
template <typename Entry, std::size_t N> void print_choices(const char *heading, const std::array<Entry, N> &table)
{
    std::printf("\n%s is one of:\n", heading);
    for (const Entry &entry : table) {
        print_choice(entry);
    }
}

// Words on lines indented under a choice's summary, none past column 79.
class indented_words {
  public:
    // The constructor writes the indent and the destructor ends the line, so one object is one
    // indented block; copies and moves are deleted so that newline is written exactly once.
    indented_words()
    {
        std::printf("%10s", "");
    }
    indented_words(const indented_words &) = delete;
    indented_words &operator=(const indented_words &) = delete;
    indented_words(indented_words &&) = delete;
    indented_words &operator=(indented_words &&) = delete;
    ~indented_words()
    {
        std::putchar('\n');
    }

    // One word, after separator; where the word goes to the next line,
    // the separator's mark ends this one.
    void add(std::string_view separator, std::string_view word)
    {
        // The width counts the separator, because the separator is printed on the same line as the
        // word.
        const auto width = static_cast<int>(separator.size() + word.size());
        // A wrap happens only when a word is already on the line, so an over-long word still goes
        // out once after the indent. Example: at column 75, ", " plus "bash" is 6 wide, 81 > 79,
        // so "," ends this line and "bash" starts the next.
        if (column_ > INDENT && column_ + width > LAST_COLUMN) {
            // Trailing spaces are trimmed, so a " " separator leaves an empty mark:
            // find_last_not_of gives npos, and npos + 1 wraps to 0.
            const std::string_view mark = separator.substr(0, separator.find_last_not_of(' ') + 1);
            std::printf("%.*s\n%10s", static_cast<int>(mark.size()), mark.data(), "");
            column_ = INDENT;
        }
        // The first word on a line gets no separator.
        if (column_ > INDENT) {
            // printf returns the count of characters written, which keeps column_ exact.
            column_ += std::printf("%.*s", static_cast<int>(separator.size()), separator.data());
        }
        column_ += std::printf("%.*s", static_cast<int>(word.size()), word.data());
    }

  private:
    static constexpr int INDENT = 10;
    static constexpr int LAST_COLUMN = 79;
    // The column the next character will land in, counted from 0.
    int column_ = INDENT;
};

// The languages, each with what picks it: its files' endings, the programs
// of a "#!" line, the modes of an editor's mode line.
void print_languages()
{
    std::printf("\nLANG is one of:\n");
    for (const language &entry : languages) {
        print_choice(entry);
        // A language with no file endings shows only its summary; its interpreters and modes are
        // not listed.
        if (entry.extensions.empty()) {
            continue;
        }
        // Destroyed at the end of each iteration, which ends that language's line.
        indented_words words;
        for (const std::string_view ending : entry.extensions) {
            words.add(" ", ending);
        }
        // The heading is written only before the first non-empty name, so a list of only empty
        // names prints nothing. A full entry reads like ".py .pyw; #! python, python3; mode
        // python".
        const auto add_all = [&words](std::string_view heading, const names &list) {
            bool first = true;
            for (const std::string_view name : list) {
                if (name.empty()) {
                    continue;
                }
                if (first) {
                    words.add("; ", heading);
                }
                words.add(first ? " " : ", ", name);
                first = false;
            }
        };
        add_all("#!", entry.interpreters);
        add_all("mode", entry.modes);
    }
}

// The fixed text comes first, then the FORMAT and LANG lists from their tables, then the exit
// statuses.
void print_help()
{
    std::printf("Usage: %s [OPTION]... [--] [FILE]...\n", NAME);
    std::fputs("Check that the round, curly and square brackets of each FILE are well formed,\n"
               "and report the first fault of each bad file as compilers report errors.\n"
               "With no FILE, or when FILE is -, read standard input. A directory is walked:\n"
               "in a git work tree, its files that git does not ignore; elsewhere, all but\n"
               "hidden ones.\n"
               "\n"
               "  -q, --quiet          print no report; the exit status alone tells\n"
               "  -j, --jobs=N         check N files at once (default: one for each\n"
               "                       processor); the reports are the same\n"
               "      --format=FORMAT  how to report faults (default: gnu)\n"
               "      --lang=LANG      check every file as LANG (default: picked per file)\n"
               "      --ignore-unknown\n"
               "                       check no file whose kind is unknown, not even as\n"
               "                       text (the files of a directory never are)\n"
               "      --show-language  check nothing; print each file's LANG, 'unknown',\n"
               "                       or 'none' (not checked: binary, a patch, prose),\n"
               "                       a tab, and its name\n"
               "      --stdin-filename=NAME\n"
               "                       name standard input NAME in reports, and read it\n"
               "                       as a file so named\n"
               "      --config=FILE    read the configuration from FILE (default: the\n"
               "                       first .parencheck.toml up to the work tree's top)\n"
               "      --no-config      read no configuration\n"
               "      --no-hint        leave out the guess, from the indentation, of where\n"
               "                       a fault's fix belongs\n"
               "      --color=WHEN     colour reports: auto (on a terminal, unless NO_COLOR\n"
               "                       is set), always, or never; on a terminal, or with\n"
               "                       always, each report shows its line and a caret\n"
               "      --help           display this help and exit\n"
               "      --version        output version information and exit\n",
               stdout);
    print_choices("FORMAT", formats);
    print_languages();
    std::fputs("\n"
               "Exit status:\n"
               "  0  every file is well formed\n"
               "  1  at least one file has a fault\n"
               "  2  trouble, which wins over 1: a file could not be read, a bad option,\n"
               "     or the report could not be written\n"
               "\n"
               "Full documentation: man parencheck-lint\n",
               stdout);
}

void print_version()
{
    std::printf("%s (parencheck) %s\n", NAME, PARENCHECK_VERSION);
    std::fputs("Copyright (c) 2026 The parencheck authors.\n"
               "License MIT: <https://opensource.org/license/mit>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n",
               stdout);
}

} // namespace

// Fills options and says whether to check, exit 0, or exit 2.
parse_outcome parse_options(int argc, char **argv, lint_options &options)
{
    // getopt_long names the program by argv[0] in its messages: the name
    // the user knows, whatever path started it.
    if (argc > 0) {
        // Overwriting argv[0] is what makes getopt_long name the tool rather than the path it was
        // started by.
        argv[0] = const_cast<char *>(NAME);
    }
    // "colour" is a second spelling of "color" and maps to the same code.
    static const option long_options[] = {
        {"quiet", no_argument, nullptr, 'q'},
        {"jobs", required_argument, nullptr, 'j'},
        {"format", required_argument, nullptr, FORMAT},
        {"lang", required_argument, nullptr, LANG},
        {"no-hint", no_argument, nullptr, NO_HINT},
        {"ignore-unknown", no_argument, nullptr, IGNORE_UNKNOWN},
        {"color", required_argument, nullptr, COLOR},
        {"colour", required_argument, nullptr, COLOR},
        {"show-language", no_argument, nullptr, SHOW_LANGUAGE},
        {"config", required_argument, nullptr, CONFIG},
        {"no-config", no_argument, nullptr, NO_CONFIG},
        {"stdin-filename", required_argument, nullptr, STDIN_FILENAME},
        {"help", no_argument, nullptr, HELP},
        {"version", no_argument, nullptr, VERSION},
        {nullptr, 0, nullptr, 0},
    };
    bool quiet = false;
    // The default is set before the loop, so a -j anywhere on the line replaces it.
    options.jobs = processors();
    int c = 0;
    // The leading '+' is absent on purpose: options may follow the files, as
    // with other GNU tools, and "--" ends them.
    while ((c = getopt_long(argc, argv, "qj:", long_options, nullptr)) != -1) {
        switch (c) {
        case 'q':
            quiet = true;
            break;
        // Each accepted value overwrites the previous one, so the last -j given wins.
        case 'j': {
            char *end = nullptr;
            errno = 0;
            const unsigned long jobs = std::strtoul(optarg, &end, 10);
            // strtoul would accept leading blanks, a '+', or a '-' (which it negates, turning "-1"
            // into a huge number), so the first character must be a digit. An empty value fails
            // that test too, "4x" fails on *end, and 0 or 2000 fall outside 1..1024.
            if (*optarg < '0' || *optarg > '9' || *end != '\0' || errno != 0 || jobs == 0 || jobs > MAX_JOBS) {
                std::fprintf(stderr, "%s: bad number of jobs '%s' (from 1 to %u)\n", NAME, optarg, MAX_JOBS);
                return usage_error();
            }
            options.jobs = static_cast<unsigned>(jobs);
            break;
        }
        case FORMAT: {
            // The format is still recorded when -q is given; it is overridden only after the loop.
            const format_info *f = value_named(formats, "format", optarg);
            if (f == nullptr) {
                return usage_error();
            }
            options.format = f->format;
            break;
        }
        case LANG:
            // The table entry itself is kept as the forced language, or null, which the next line
            // turns into an error.
            options.forced_language = value_named(languages, "language", optarg);
            if (options.forced_language == nullptr) {
                return usage_error();
            }
            break;
        case NO_HINT:
            options.hint = false;
            break;
        case IGNORE_UNKNOWN:
            options.ignore_unknown = true;
            break;
        case COLOR: {
            const colour_info *choice = value_named(colours, "colour choice", optarg);
            if (choice == nullptr) {
                return usage_error();
            }
            options.colour = choice->choice;
            break;
        }
        case SHOW_LANGUAGE:
            options.show_language = true;
            break;
        case CONFIG:
            // This keeps a pointer into argv rather than a copy, so argv must outlive options; the
            // same holds for stdin_name.
            options.config = optarg;
            break;
        case NO_CONFIG:
            // Set beside config, not in place of it; both may end up set.
            options.no_config = true;
            break;
        case STDIN_FILENAME:
            options.stdin_name = optarg;
            break;
        case HELP:
            // Returns at once, so options after --help are not checked: "--help --jobs=0" still
            // prints the help and exits 0.
            print_help();
            return parse_outcome::done;
        case VERSION:
            print_version();
            return parse_outcome::done;
        default:
            // getopt_long has said what was wrong.
            return usage_error();
        }
    }
    // Whatever --format says, --quiet silences it, in either order.
    if (quiet) {
        options.format = output_format::quiet;
    }
    // getopt_long moves the operands to the end of argv, so everything from optind onward is a
    // file, in the order given.
    options.files.assign(argv + optind, argv + argc);
    if (options.files.empty()) {
        // No operands means standard input, written as "-" like an explicit one.
        options.files.push_back("-");
    }
    return parse_outcome::check;
}
