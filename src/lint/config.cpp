/*
 * Loads the linter's TOML configuration and answers per-file questions from it. load_config gets
 * the current directory and either takes the given file or searches upward for one. It reads the
 * file whole, parses it with toml++, sets root to the file's directory, and passes the top table
 * to take, which fills exclude, hint and the ordered languages list. config.file is set only after
 * all of that succeeds. path_globs wraps a libgit2 pathspec behind a pointer, so it can be moved
 * but not copied. path_of turns a name into a path relative to root, and excludes and language_for
 * match that path against the globs.
 */
#include "lint/config.hpp"

#include "lint/named.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <git2.h>
#include <string_view>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>
#include <utility>

// Owns one libgit2 pathspec. Copy and move are deleted, so only the unique_ptr holding it moves,
// and the single impl frees the pathspec when it is destroyed.
struct path_globs::impl {
    git_pathspec *matcher = nullptr;
    ~impl()
    {
        git_pathspec_free(matcher);
    }
    impl() = default;
    impl(const impl &) = delete;
    impl &operator=(const impl &) = delete;
    impl(impl &&) = delete;
    impl &operator=(impl &&) = delete;
};

path_globs::path_globs() = default;
path_globs::path_globs(path_globs &&other) noexcept = default;
path_globs &path_globs::operator=(path_globs &&other) noexcept = default;
path_globs::~path_globs() = default;

bool path_globs::set(const std::vector<std::string> &globs, std::string &why)
{
    // An empty list drops the matcher, so match is false for every path afterwards.
    if (globs.empty()) {
        impl_.reset();
        return true;
    }
    // libgit2 must be initialised before its pathspec calls. Its init is reference-counted, so
    // calling it on each set does no harm.
    git_libgit2_init();
    std::vector<char *> strings;
    strings.reserve(globs.size());
    for (const std::string &glob : globs) {
        // The pointers borrow the strings in globs, which outlive git_pathspec_new.
        strings.push_back(const_cast<char *>(glob.c_str()));
    }
    const git_strarray array{strings.data(), strings.size()};
    auto made = std::make_unique<impl>();
    // On failure, made is discarded and impl_ is untouched, so the earlier globs stay in force.
    if (git_pathspec_new(&made->matcher, &array) != 0) {
        const git_error *error = git_error_last();
        // Falls back to "bad glob" when libgit2 left no message.
        why = error != nullptr && error->message != nullptr ? error->message : "bad glob";
        return false;
    }
    impl_ = std::move(made);
    return true;
}

bool path_globs::match(const std::string &path) const
{
    // Only a return of 1 counts as a match, so a path with no globs set never matches.
    return impl_ != nullptr && git_pathspec_matches_path(impl_->matcher, GIT_PATHSPEC_DEFAULT, path.c_str()) == 1;
}

namespace {

// The prefix of every message this file prints.
constexpr const char *NAME = "parencheck-lint";

// A path made absolute and without "." or "..", by its words alone: the
// configuration speaks of names, not of the files links lead to.
std::string absolute(std::string_view cwd, std::string_view name)
{
    // Example: cwd "/home/u/src" and name "../lib/./a.c" give the words home, u, src, then ".."
    // pops src, giving "/home/u/lib/a.c". A ".." at the top is dropped.
    std::vector<std::string_view> words;
    const auto add = [&words](std::string_view path) {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view word = path.substr(0, slash);
            if (word == "..") {
                if (!words.empty()) {
                    words.pop_back();
                }
            } else if (!word.empty() && word != ".") {
                words.push_back(word);
            }
            // The last word has no slash after it, so the whole rest is removed and the loop ends.
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        }
    };
    if (!name.starts_with('/')) {
        add(cwd);
    }
    add(name);
    std::string path;
    for (const std::string_view word : words) {
        path += '/';
        path += word;
    }
    // A path with no words, such as "/" or "/..", is the root itself.
    return path.empty() ? "/" : path;
}

// The configuration's messages: file:line:column: reason, as compilers say.
bool bad(const std::string &file, const toml::source_position &at, const std::string &reason)
{
    // Always returns false, so a caller can return bad(...) as its own failure.
    std::fprintf(stderr, "%s: %s:%u:%u: %s\n", NAME, file.c_str(), at.line, at.column, reason.c_str());
    return false;
}

bool read_whole(const std::string &file, std::string &text)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s: %s\n", NAME, file.c_str(), std::strerror(errno));
        return false;
    }
    char block[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::fprintf(stderr, "%s: %s: %s\n", NAME, file.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        // Appends to text without clearing it first.
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// The list of strings a key holds, or a message.
bool strings_of(const std::string &file, const toml::node &node, std::string_view key, std::vector<std::string> &out)
{
    // Any value that is not an array, and any element that is not a string, fails with its own
    // position. Strings taken before the failure remain in out.
    const toml::array *array = node.as_array();
    if (array == nullptr) {
        return bad(file, node.source().begin, "'" + std::string(key) + "' must be an array of strings");
    }
    for (const toml::node &element : *array) {
        const auto *string = element.as_string();
        if (string == nullptr) {
            return bad(file, element.source().begin, "'" + std::string(key) + "' must be an array of strings");
        }
        out.push_back(string->get());
    }
    return true;
}

bool take_languages(const std::string &file, const toml::table &table, lint_config &config)
{
    // toml++ keeps a table's keys sorted: the first glob to match is the
    // first in the file, so the file's order is taken back from the places.
    std::vector<std::pair<const toml::key *, const toml::node *>> entries;
    for (const auto &[key, node] : table) {
        entries.emplace_back(&key, &node);
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const auto &x = a.first->source().begin;
        const auto &y = b.first->source().begin;
        return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    for (const auto &[key, node] : entries) {
        const auto *name = node->as_string();
        if (name == nullptr) {
            return bad(file, node->source().begin, "a language must be named by a string");
        }
        const language *lang = entry_named(languages, name->get());
        if (lang == nullptr) {
            // The message lists the name of every entry in languages.
            std::string reason = "unknown language '" + name->get() + "' (choose one of:";
            for (const language &known : languages) {
                reason += ' ';
                reason += known.name;
            }
            return bad(file, node->source().begin, reason + ")");
        }
        path_globs glob;
        // Each key becomes its own one-glob matcher, so each language keeps its own glob and place
        // in order.
        if (std::string why; !glob.set({std::string(key->str())}, why)) {
            return bad(file, key->source().begin, why);
        }
        // Appended in file order; language_for takes the first pair whose glob matches.
        config.languages.emplace_back(std::move(glob), lang);
    }
    return true;
}

bool take(const std::string &file, const toml::table &top, lint_config &config)
{
    for (const auto &[key, node] : top) {
        const std::string_view name = key.str();
        if (name == "exclude") {
            std::vector<std::string> globs;
            if (!strings_of(file, node, name, globs)) {
                return false;
            }
            // An empty array resets exclude, so it excludes nothing.
            if (std::string why; !config.exclude.set(globs, why)) {
                return bad(file, node.source().begin, why);
            }
        } else if (name == "hint") {
            const auto *value = node.as_boolean();
            if (value == nullptr) {
                return bad(file, node.source().begin, "'hint' must be true or false");
            }
            // Kept in an optional, so an absent key stays distinct from "hint = false".
            config.hint = value->get();
        } else if (name == "languages") {
            const toml::table *table = node.as_table();
            if (table == nullptr) {
                return bad(file, node.source().begin, "'languages' must be a table of globs and languages");
            }
            if (!take_languages(file, *table, config)) {
                return false;
            }
        } else {
            // Any key besides the three fails the whole load.
            return bad(file, key.source().begin,
                       "unknown key '" + std::string(name) + "' (known: exclude, hint, languages)");
        }
    }
    return true;
}

// The configuration file above the current directory, as a relative name,
// or "" for none.
std::string find_config(const std::string &cwd)
{
    // up gains "../" for each level climbed, so the result is relative to cwd. Example: cwd
    // "/r/a/b" with the file in "/r" gives "../../.parencheck.toml".
    std::string up;
    std::string dir = cwd;
    for (;;) {
        struct stat status {};
        // stat follows links, so a link to a configuration counts.
        if (::stat((dir + (dir == "/" ? "" : "/") + CONFIG_NAME).c_str(), &status) == 0) {
            return up + CONFIG_NAME;
        }
        // A ".git" entry of any kind marks the top of the work tree. Its own directory's
        // configuration has already been tried by then, and the search stops there or at "/".
        if (::lstat((dir + (dir == "/" ? "" : "/") + ".git").c_str(), &status) == 0 || dir == "/") {
            return "";
        }
        // For "/x", rfind gives 0 and the max with 1 keeps "/".
        dir.erase(std::max<std::size_t>(dir.rfind('/'), 1));
        up += "../";
    }
}

std::string current_directory()
{
    // Starts at 4096 bytes and doubles on ERANGE. Any other error returns "" and leaves errno set
    // for the caller's message.
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) {
            return "";
        }
        cwd.resize(cwd.size() * 2);
    }
    // Trims the buffer back to the string getcwd wrote.
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd;
}

} // namespace

std::optional<std::string> lint_config::path_of(std::string_view name) const
{
    // Example: root "/r" and name "/r/a/x.c" give "a/x.c".
    const std::string path = absolute(cwd, name);
    // With root "/", every absolute path lies inside it; only the leading slash is dropped.
    if (root == "/") {
        return path.substr(1);
    }
    // Requires a slash right after root, so "/rx/y" is not under "/r", and root itself gives
    // nothing.
    if (path.size() <= root.size() || !path.starts_with(root) || path[root.size()] != '/') {
        return std::nullopt;
    }
    return path.substr(root.size() + 1);
}

bool lint_config::excludes(std::string_view name) const
{
    // Until a file has loaded, nothing is excluded.
    if (file.empty()) {
        return false;
    }
    const std::optional<std::string> path = path_of(name);
    return path.has_value() && exclude.match(*path);
}

const language *lint_config::language_for(std::string_view name) const
{
    // Without [languages], the path is not worked out.
    if (languages.empty()) {
        return nullptr;
    }
    const std::optional<std::string> path = path_of(name);
    if (!path.has_value()) {
        return nullptr;
    }
    for (const auto &[glob, lang] : languages) {
        if (glob.match(*path)) {
            return lang;
        }
    }
    return nullptr;
}

bool load_config(const char *given, lint_config &config)
{
    config.cwd = current_directory();
    if (config.cwd.empty()) {
        std::fprintf(stderr, "%s: cannot tell the current directory: %s\n", NAME, std::strerror(errno));
        return false;
    }
    // A given name is used as written. Otherwise the upward search runs, and "" from it means no
    // configuration, which is a success.
    const std::string file = given != nullptr ? std::string(given) : find_config(config.cwd);
    if (file.empty()) {
        return true;
    }
    std::string text;
    if (!read_whole(file, text)) {
        return false;
    }
    toml::table top;
    try {
        // The file name goes to the parser, so its errors name the file.
        top = toml::parse(text, file);
    } catch (const toml::parse_error &error) {
        return bad(file, error.source().begin, std::string(error.description()));
    }
    const std::string absolute_file = absolute(config.cwd, file);
    // Root is the directory of the file's absolute path. The max with 1 keeps "/" for a file at
    // the root. Example: "/r/.parencheck.toml" gives "/r".
    config.root = absolute_file.substr(0, std::max<std::size_t>(absolute_file.rfind('/'), 1));
    if (!take(file, top, config)) {
        return false;
    }
    // Set last, so a load that fails part-way leaves file empty.
    config.file = file;
    return true;
}
