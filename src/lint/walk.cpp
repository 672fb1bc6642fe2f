#include "lint/walk.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <git2.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Joins a directory as given and a path under it: "." adds nothing, so
// that a walk of the current directory names files as git lists them.
std::string joined(std::string_view dir, std::string_view under)
{
    if (dir == ".") {
        return std::string(under);
    }
    std::string name(dir);
    if (!name.ends_with('/')) {
        name += '/';
    }
    name += under;
    return name;
}

std::string real_path(const char *path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path, nullptr), &std::free);
    return real == nullptr ? std::string() : std::string(real.get());
}

struct directory_closer {
    void operator()(DIR *stream) const
    {
        ::closedir(stream);
    }
};

// A directory's entries to walk, sorted as git sorts paths: a directory's
// files where "NAME/" sorts among its siblings; its path under the walk's
// top.
struct listed_directory {
    std::string under;
    std::vector<std::pair<std::string, bool>> entries;
    std::size_t next = 0;
};

// The entries of the directory at path, but hidden ones; links, devices,
// pipes and sockets are not files to check.
bool list(const std::string &path, listed_directory &listed, const walk_sink &sink)
{
    const std::unique_ptr<DIR, directory_closer> stream(::opendir(path.c_str()));
    if (stream == nullptr) {
        sink.trouble(path, std::strerror(errno));
        return false;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.')) {
            continue;
        }
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(::dirfd(stream.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // vanished since it was listed
            }
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            listed.entries.emplace_back(std::string(name) + '/', true);
        } else if (type == DT_REG) {
            listed.entries.emplace_back(name, false);
        }
        errno = 0;
    }
    if (errno != 0) {
        sink.trouble(path, std::strerror(errno));
    }
    std::sort(listed.entries.begin(), listed.entries.end());
    return true;
}

// Outside a work tree: every file under dir, but the hidden ones, depth
// first, with a stack of its own rather than the call stack: a tree may be
// deeper than calls may go.
void walk_plain(const std::string &dir, const walk_sink &sink)
{
    std::vector<listed_directory> open(1);
    if (!list(dir, open.back(), sink)) {
        return;
    }
    while (!open.empty()) {
        listed_directory &top = open.back();
        if (top.next == top.entries.size()) {
            open.pop_back();
            continue;
        }
        auto &[name, is_dir] = top.entries[top.next++];
        std::string below = top.under.empty() ? std::move(name) : top.under + '/' + name;
        if (!is_dir) {
            sink.file(joined(dir, below));
            continue;
        }
        below.pop_back();
        listed_directory inner{std::move(below), {}, 0};
        if (list(joined(dir, inner.under), inner, sink)) {
            open.push_back(std::move(inner));
        }
    }
}

template <typename T, void (*Free)(T *)> struct git_deleter {
    void operator()(T *object) const
    {
        Free(object);
    }
};
using repository = std::unique_ptr<git_repository, git_deleter<git_repository, git_repository_free>>;
using status_list = std::unique_ptr<git_status_list, git_deleter<git_status_list, git_status_list_free>>;

std::string git_reason()
{
    const git_error *error = git_error_last();
    return error != nullptr && error->message != nullptr ? error->message : "libgit2 failed";
}

// In a work tree: what `git ls-files --cached --others --exclude-standard`
// lists under dir, but the files deleted from the work tree and the links.
// prefix is dir's path in the work tree, "" at its top.
void walk_git(git_repository *repo, const std::string &dir, const std::string &prefix, const walk_sink &sink)
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_WORKDIR_ONLY;
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS |
                    GIT_STATUS_OPT_INCLUDE_UNMODIFIED | GIT_STATUS_OPT_EXCLUDE_SUBMODULES |
                    GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    // A directory's name is a path, not a pattern: "[a]" is that folder.
    char *spec = const_cast<char *>(prefix.c_str());
    if (!prefix.empty()) {
        options.pathspec = {&spec, 1};
    }
    git_status_list *made = nullptr;
    if (git_status_list_new(&made, repo, &options) != 0) {
        sink.trouble(dir, git_reason());
        return;
    }
    const status_list list(made);
    const std::size_t count = git_status_list_entrycount(list.get());
    for (std::size_t i = 0; i < count; ++i) {
        const git_status_entry *entry = git_status_byindex(list.get(), i);
        const git_diff_delta *delta = entry->index_to_workdir;
        if (delta == nullptr || (entry->status & GIT_STATUS_WT_DELETED) != 0 ||
            delta->new_file.mode == GIT_FILEMODE_LINK || delta->new_file.mode == GIT_FILEMODE_COMMIT) {
            continue;
        }
        std::string_view path = delta->new_file.path;
        if (!prefix.empty()) {
            // The pathspec matched prefix itself or a path under it.
            if (path.size() <= prefix.size() || !path.starts_with(prefix) || path[prefix.size()] != '/') {
                continue;
            }
            path.remove_prefix(prefix.size() + 1);
        }
        sink.file(joined(dir, path));
    }
}

// libgit2 sets itself up once for the process, and is left set up.
bool libgit2_ready()
{
    static const bool ready = git_libgit2_init() > 0;
    return ready;
}

} // namespace

void walk_directory(const char *dir, const walk_sink &sink)
{
    git_repository *found = nullptr;
    const int opened = libgit2_ready() ? git_repository_open_ext(&found, dir, 0, nullptr) : GIT_ENOTFOUND;
    const repository repo(found);
    if (opened != 0 && opened != GIT_ENOTFOUND) {
        // A work tree git itself would refuse (another user's, say).
        sink.trouble(dir, git_reason());
        return;
    }
    if (opened == 0 && git_repository_workdir(repo.get()) != nullptr) {
        const std::string top = real_path(git_repository_workdir(repo.get()));
        const std::string here = real_path(dir);
        if (!top.empty() && here == top) {
            walk_git(repo.get(), dir, "", sink);
            return;
        }
        if (!top.empty() && here.starts_with(top) && here.size() > top.size() &&
            (top == "/" || here[top.size()] == '/')) {
            walk_git(repo.get(), dir, here.substr(top == "/" ? 1 : top.size() + 1), sink);
            return;
        }
    }
    walk_plain(dir, sink);
}
