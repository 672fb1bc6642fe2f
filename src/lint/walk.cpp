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
using repository_index = std::unique_ptr<git_index, git_deleter<git_index, git_index_free>>;

std::string git_reason()
{
    const git_error *error = git_error_last();
    return error != nullptr && error->message != nullptr ? error->message : "libgit2 failed";
}

// The work tree's files that git lists, found without comparing a file's
// bytes with the index, as git status would: a copied tree, whose index no
// longer matches the files' times, costs no more than a fresh clone.
class work_tree_listing {
  public:
    work_tree_listing(git_repository *repo, std::string top, std::string prefix)
        : repo_(repo), top_(std::move(top)), prefix_(std::move(prefix))
    {
    }

    // The paths under prefix, in the work tree, sorted; false with why.
    bool list(std::vector<std::string> &paths, std::string &why)
    {
        git_index *opened = nullptr;
        if (git_repository_index(&opened, repo_) != 0) {
            why = git_reason();
            return false;
        }
        const repository_index index(opened);
        take_tracked(index.get(), paths);
        // Tracked paths, sorted as the index keeps them, for the search of
        // the walk below.
        tracked_ = paths;
        if (!take_untracked(prefix_, paths, why)) {
            return false;
        }
        std::sort(paths.begin(), paths.end());
        return true;
    }

  private:
    [[nodiscard]] bool under_prefix(std::string_view path) const
    {
        return prefix_.empty() ||
               (path.size() > prefix_.size() && path.starts_with(prefix_) && path[prefix_.size()] == '/');
    }

    // The index's files: each path once (a conflict holds several stages),
    // but submodules, links, and files deleted from the work tree or no
    // longer plain files there.
    void take_tracked(git_index *index, std::vector<std::string> &paths) const
    {
        const std::size_t count = git_index_entrycount(index);
        for (std::size_t i = 0; i < count; ++i) {
            const git_index_entry *entry = git_index_get_byindex(index, i);
            const std::string_view path = entry->path;
            if (entry->mode == GIT_FILEMODE_COMMIT || entry->mode == GIT_FILEMODE_LINK || !under_prefix(path) ||
                (!paths.empty() && paths.back() == path)) {
                continue;
            }
            struct stat status {};
            if (::lstat((top_ + "/" + std::string(path)).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
                paths.emplace_back(path);
            }
        }
    }

    [[nodiscard]] bool is_tracked(const std::string &path) const
    {
        return std::binary_search(tracked_.begin(), tracked_.end(), path);
    }

    [[nodiscard]] bool ignored(const std::string &path, bool &failed) const
    {
        int is = 0;
        if (git_ignore_path_is_ignored(&is, repo_, path.c_str()) != 0) {
            failed = true;
        }
        return is == 1;
    }

    // The files under the directory at path (relative to the top, "" for
    // it) that git shows as untracked: not in the index and not ignored,
    // in no ignored directory and in no repository of their own.
    bool take_untracked(const std::string &path, std::vector<std::string> &paths, std::string &why)
    {
        std::vector<std::string> directories{path};
        bool failed = false;
        while (!directories.empty()) {
            const std::string here = std::move(directories.back());
            directories.pop_back();
            const std::string full = here.empty() ? top_ : top_ + "/" + here;
            const std::unique_ptr<DIR, directory_closer> stream(::opendir(full.c_str()));
            // Gone since, or never readable: git lists nothing of it either.
            while (stream != nullptr && !failed) {
                const dirent *entry = ::readdir(stream.get());
                if (entry == nullptr) {
                    break;
                }
                take_entry(here, *entry, directories, paths, failed);
            }
        }
        if (failed) {
            why = git_reason();
        }
        return !failed;
    }

    // One entry of the directory here: a directory to walk, or an
    // untracked file.
    void take_entry(const std::string &here, const dirent &entry, std::vector<std::string> &directories,
                    std::vector<std::string> &paths, bool &failed) const
    {
        const std::string_view name = entry.d_name;
        if (name == "." || name == ".." || name == ".git") {
            return;
        }
        const std::string below = here.empty() ? std::string(name) : here + "/" + std::string(name);
        unsigned char type = entry.d_type;
        struct stat status {};
        if (type == DT_UNKNOWN) {
            if (::lstat((top_ + "/" + below).c_str(), &status) != 0) {
                return;
            }
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            const bool repository = ::lstat((top_ + "/" + below + "/.git").c_str(), &status) == 0;
            if (!repository && !ignored(below + "/", failed)) {
                directories.push_back(below);
            }
        } else if (type == DT_REG && !is_tracked(below) && !ignored(below, failed)) {
            paths.push_back(below);
        }
    }

    git_repository *repo_;
    std::string top_;
    std::string prefix_;
    std::vector<std::string> tracked_;
};

// In a work tree: what `git ls-files --cached --others --exclude-standard`
// lists under dir, but the files deleted from the work tree and the links.
// prefix is dir's path in the work tree, "" at its top.
void walk_git(git_repository *repo, const std::string &top, const std::string &dir, const std::string &prefix,
              const walk_sink &sink)
{
    std::vector<std::string> paths;
    std::string why;
    if (!work_tree_listing(repo, top, prefix).list(paths, why)) {
        sink.trouble(dir, why);
        return;
    }
    for (const std::string &path : paths) {
        sink.file(
            joined(dir, prefix.empty() ? std::string_view(path) : std::string_view(path).substr(prefix.size() + 1)));
    }
}

// libgit2 sets itself up once for the process, and is left set up. A work
// tree another user owns is read all the same: git refuses it to keep its
// configuration from running programs, and the linter runs none, reading
// only the index and the ignore files. A CI job's checkout is often one.
bool libgit2_ready()
{
    static const bool ready = git_libgit2_init() > 0 && git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0) == 0;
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
            walk_git(repo.get(), top, dir, "", sink);
            return;
        }
        if (!top.empty() && here.starts_with(top) && here.size() > top.size() &&
            (top == "/" || here[top.size()] == '/')) {
            walk_git(repo.get(), top, dir, here.substr(top == "/" ? 1 : top.size() + 1), sink);
            return;
        }
    }
    walk_plain(dir, sink);
}
