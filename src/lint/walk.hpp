// The files a directory named on the command line holds, for the linter to
// check: in a git work tree, the files git would show (tracked, and
// untracked but not ignored, by git's own rules, read by libgit2); anywhere
// else, every file under it but hidden ones.
#ifndef PARENCHECK_LINT_WALK_HPP
#define PARENCHECK_LINT_WALK_HPP

#include <functional>
#include <string>

// What a walk meets, in the order of git's listing: paths sorted byte by
// byte, a directory's files where "NAME/" sorts.
struct walk_sink {
    // A file to check, named as the directory was given, joined with its
    // path under it ("src" gives "src/a.c"; "." gives "a.c").
    std::function<void(std::string &&name)> file;
    // A directory or a work tree that could not be read: what, and why.
    // The walk goes on with the rest.
    std::function<void(const std::string &name, const std::string &reason)> trouble;
};

// Walks the directory given as dir. Symbolic links are not followed: a
// link met in a walk is not checked (the file it names is, when the walk
// reaches it), so a dangling link or a loop costs nothing.
void walk_directory(const char *dir, const walk_sink &sink);

#endif
