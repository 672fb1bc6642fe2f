// A repository's configuration of the linter: .parencheck.toml at its top.
//
//     exclude = ["vendor", "*.min.js"]    # files never checked
//     hint = false                        # as --no-hint
//     [languages]                         # what names say of their kind
//     "completions/*" = "shell"
//
// Its globs are git's pathspecs, relative to the file's own directory: "*"
// crosses "/", and a name without wildcards holds what lies below it.
#ifndef PARENCHECK_LINT_CONFIG_HPP
#define PARENCHECK_LINT_CONFIG_HPP

#include "lint/languages.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char *CONFIG_NAME = ".parencheck.toml";

// A list of git pathspecs, matched as git matches them (libgit2's matcher).
class path_globs {
  public:
    path_globs();
    path_globs(const path_globs &) = delete;
    path_globs &operator=(const path_globs &) = delete;
    path_globs(path_globs &&other) noexcept;
    path_globs &operator=(path_globs &&other) noexcept;
    ~path_globs();

    // False, with why, for globs libgit2 does not take.
    bool set(const std::vector<std::string> &globs, std::string &why);
    // Whether one glob at least matches path, relative to the globs' root.
    [[nodiscard]] bool match(const std::string &path) const;

  private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

struct lint_config {
    // The file as messages name it, empty when there is none.
    std::string file;
    // The absolute directory its globs are relative to.
    std::string root;
    // The current directory, that relative names start from.
    std::string cwd;
    path_globs exclude;
    std::vector<std::pair<path_globs, const language *>> languages;
    std::optional<bool> hint;

    // name's path relative to root, as its globs see it, or nothing for a
    // name outside root.
    [[nodiscard]] std::optional<std::string> path_of(std::string_view name) const;
    [[nodiscard]] bool excludes(std::string_view name) const;
    // The language the first matching glob of [languages] gives, or null.
    [[nodiscard]] const language *language_for(std::string_view name) const;
};

// Reads the configuration: the file given (--config), or the first
// .parencheck.toml found from the current directory up to the top of its
// work tree (a directory holding .git) or the root. False after a message
// on the error stream (file:line:column: reason) for a file that cannot be
// read or says something wrong; true with an empty configuration when
// there is none.
bool load_config(const char *given, lint_config &config);

#endif
