#include "lint/walk.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <git2.h>
#include <memory>
#include <optional>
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
// top. A walk that takes the entries in turn, depth first, meets the files
// in git's order.
struct listed_directory {
    std::string under;
    std::vector<std::pair<std::string, bool>> entries;
    std::size_t next = 0;
};

// Which entries a walk leaves out: outside a work tree every hidden one,
// inside only git's own folder, as git does.
enum class leaving_out : bool { hidden, git_folder };

// The entries of the directory at path, directories and plain files alone:
// links, devices, pipes and sockets are no files to check. 0, or why the
// directory could not be read (as errno), its entries read so far kept.
int list(const std::string &path, listed_directory &listed, leaving_out rule)
{
    const std::unique_ptr<DIR, directory_closer> stream(::opendir(path.c_str()));
    if (stream == nullptr) {
        return errno;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        const bool left_out =
            rule == leaving_out::hidden ? name.starts_with('.') : name == "." || name == ".." || name == ".git";
        if (left_out) {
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
    const int error = errno;
    std::sort(listed.entries.begin(), listed.entries.end());
    return error;
}

// The path under the walk's top of the entry just taken from top: a
// directory's without its '/'.
std::string path_of_entry(listed_directory &top)
{
    auto &[name, is_dir] = top.entries[top.next - 1];
    std::string below = top.under.empty() ? std::move(name) : top.under + '/' + name;
    if (is_dir) {
        below.pop_back();
    }
    return below;
}

// Walks, depth first, the entries of the directories on open, the last
// first: visit(open, path, is_dir) for each, with its path under the
// walk's top, pushes the directory it enters, listed, and says whether the
// walk goes on. A stack of its own rather than the call stack: a tree may
// be deeper than calls may go. With each directory's entries sorted, the
// files come in git's order.
template <typename Visit> void depth_first(std::vector<listed_directory> &open, Visit visit)
{
    while (!open.empty()) {
        listed_directory &top = open.back();
        if (top.next == top.entries.size()) {
            open.pop_back();
            continue;
        }
        const bool is_dir = top.entries[top.next++].second;
        if (!visit(open, path_of_entry(top), is_dir)) {
            return;
        }
    }
}

// Outside a work tree: every file under dir, but the hidden ones.
void walk_plain(const std::string &dir, const walk_sink &sink)
{
    std::vector<listed_directory> open(1);
    if (const int error = list(dir, open.back(), leaving_out::hidden); error != 0) {
        sink.trouble(dir, std::strerror(error));
    }
    depth_first(open, [&](std::vector<listed_directory> &entered, std::string below, bool is_dir) {
        if (!is_dir) {
            sink.file(joined(dir, below));
            return true;
        }
        listed_directory inner{std::move(below), {}, 0};
        if (const int error = list(joined(dir, inner.under), inner, leaving_out::hidden); error != 0) {
            sink.trouble(joined(dir, inner.under), std::strerror(error));
        }
        entered.push_back(std::move(inner));
        return true;
    });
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
//
// The index is sorted as git lists, and so is a walk of the work tree that
// takes each directory's entries in git's order: the two are merged as the
// walk goes, each file given as soon as no file before it can be left, so
// that the files are checked while the rest are still being listed.
class work_tree_listing {
  public:
    using file_found = std::function<void(const std::string &path)>;

    work_tree_listing(git_repository *repo, std::string top, std::string prefix, file_found found)
        : repo_(repo), top_(std::move(top)), prefix_(std::move(prefix)), found_(std::move(found))
    {
    }

    // Gives the paths under prefix, in the work tree, in order; false with
    // why, the paths before given.
    bool walk(std::string &why)
    {
        git_index *opened = nullptr;
        if (git_repository_index(&opened, repo_) != 0) {
            why = git_reason();
            return false;
        }
        take_tracked(repository_index(opened).get());
        if (!walk_untracked(why)) {
            return false;
        }
        give_tracked_before(std::nullopt);
        return true;
    }

  private:
    [[nodiscard]] bool under_prefix(std::string_view path) const
    {
        return prefix_.empty() ||
               (path.size() > prefix_.size() && path.starts_with(prefix_) && path[prefix_.size()] == '/');
    }

    // The index's paths under the prefix, each once (a conflict holds
    // several stages), but submodules and links.
    void take_tracked(git_index *index)
    {
        const std::size_t count = git_index_entrycount(index);
        for (std::size_t i = 0; i < count; ++i) {
            const git_index_entry *entry = git_index_get_byindex(index, i);
            const std::string_view path = entry->path;
            if (entry->mode != GIT_FILEMODE_COMMIT && entry->mode != GIT_FILEMODE_LINK && under_prefix(path) &&
                (tracked_.empty() || tracked_.back() != path)) {
                tracked_.emplace_back(path);
            }
        }
    }

    // Gives the tracked files before bound (all that are left without
    // one), but those deleted from the work tree or no longer plain files
    // there.
    void give_tracked_before(const std::optional<std::string> &bound)
    {
        for (; next_tracked_ < tracked_.size() && (!bound || tracked_[next_tracked_] < *bound); ++next_tracked_) {
            const std::string &path = tracked_[next_tracked_];
            struct stat status {};
            if (::lstat((top_ + "/" + path).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
                found_(path);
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

    // The files under the prefix that git shows as untracked, in order,
    // each after the tracked ones before it: not in the index and not
    // ignored, in no ignored directory and in no repository of their own.
    // A directory gone since, or never readable, is none: git lists
    // nothing of it either.
    bool walk_untracked(std::string &why)
    {
        std::vector<listed_directory> open(1);
        open.back().under = prefix_;
        list(prefix_.empty() ? top_ : top_ + "/" + prefix_, open.back(), leaving_out::git_folder);
        bool failed = false;
        depth_first(open, [&](std::vector<listed_directory> &entered, std::string below, bool is_dir) {
            give_tracked_before(is_dir ? below + "/" : below);
            if (!is_dir) {
                if (!is_tracked(below) && !ignored(below, failed)) {
                    found_(below);
                }
                return !failed;
            }
            struct stat status {};
            const bool repository = ::lstat((top_ + "/" + below + "/.git").c_str(), &status) == 0;
            if (!repository && !ignored(below + "/", failed)) {
                listed_directory inner{std::move(below), {}, 0};
                list(top_ + "/" + inner.under, inner, leaving_out::git_folder);
                entered.push_back(std::move(inner));
            }
            return !failed;
        });
        if (failed) {
            why = git_reason();
        }
        return !failed;
    }

    git_repository *repo_;
    std::string top_;
    std::string prefix_;
    file_found found_;
    // The index's paths under the prefix, and the next to give.
    std::vector<std::string> tracked_;
    std::size_t next_tracked_ = 0;
};

// In a work tree: what `git ls-files --cached --others --exclude-standard`
// lists under dir, but the files deleted from the work tree and the links.
// prefix is dir's path in the work tree, "" at its top.
void walk_git(git_repository *repo, const std::string &top, const std::string &dir, const std::string &prefix,
              const walk_sink &sink)
{
    work_tree_listing listing(repo, top, prefix, [&](const std::string &path) {
        sink.file(
            joined(dir, prefix.empty() ? std::string_view(path) : std::string_view(path).substr(prefix.size() + 1)));
    });
    if (std::string why; !listing.walk(why)) {
        sink.trouble(dir, why);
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
