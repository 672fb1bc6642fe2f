#!/usr/bin/env bash
# A directory in a git work tree is walked as git itself lists it: the files
# of `git ls-files --cached --others --exclude-standard`, by git's rules for
# .gitignore at every level, negations, ignored folders, .git/info/exclude
# and the user's excludes file. Links and files deleted from the work tree
# are not listed (they are not files to read), nor are names left out by the
# configuration's excludes, which are git's pathspecs: git's answer with
# ':(exclude)' says which.
# Usage: lint_git_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
if ! command -v git >/dev/null; then
    echo "SKIP: git is missing (apt-get install git)" >&2
    exit 77
fi
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir "$HOME"
printf '[core]\n\texcludesFile = %s/global-ignore\n' "$HOME" >"$HOME/.gitconfig"
printf '*.glob\n' >"$HOME/global-ignore"

repo=$work/repo
git init -q "$repo"
cd "$repo"
git config user.email test@example.com
git config user.name test
put() { # FILE [TEXT]
    mkdir -p "$(dirname "$1")"
    printf '%s\n' "${2:-x}" >"$1"
}
put .gitignore $'build/\n*.log\n!keep.log\n/top-only.txt\ndocs/*.tmp\nempty-ignored/'
put sub/.gitignore $'*.c\n!wanted.c'
put sub/deeper/.gitignore '!*.c'
printf 'secret/\n' >>.git/info/exclude
for file in a.log keep.log build/x.c top-only.txt x/top-only.txt docs/a.tmp docs/b/a.tmp docs/readme.md \
    sub/a.c sub/wanted.c sub/deeper/d.c secret/s.c g.glob x/g.glob "with space.c" "é/ü.py" \
    empty-ignored/only.c untracked-dir/deep/u.sh src/main.c src/lib/util.h src.c src-x.c; do
    put "$file"
done
git add .gitignore sub/.gitignore sub/deeper/.gitignore src "with space.c" docs/readme.md
# Tracked though ignored, tracked then deleted, a tracked link.
git add -f build/tracked.c 2>/dev/null || { put build/tracked.c; git add -f build/tracked.c; }
put gone.c
git add gone.c
ln -s src/main.c link.c
git add link.c
git commit -q -m files
rm gone.c
# Staged, never committed.
put staged.c
git add staged.c

# git's answer, without the links and the deleted files, in git's order.
git_files() { # [PATHSPEC]...
    git ls-files -z --cached --others --exclude-standard -- "$@" |
        while IFS= read -r -d '' name; do
            [[ -f $name && ! -L $name ]] && printf '%s\n' "$name"
        done | LC_ALL=C sort
}
ours() { # ARGUMENT...
    "$linter" --show-language "$@" | cut -f2-
}
compare() { # WHAT OURS GIT
    if [[ $2 != "$3" ]]; then
        fail "$1: the walk differs from git's listing"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
    fi
}

compare "the work tree's top" "$(ours .)" "$(git_files)"
compare "a folder named from the top" "$(ours sub)" "$(git_files sub)"
compare "the top named by its absolute path" "$(ours "$repo" | sed "s|^$repo/||")" "$(git_files)"
(cd sub && compare "a folder walked from within" "$(ours .)" "$(git_files .)")
(cd src && compare "the folder above" "$(ours .. | sed 's|^\.\./||')" "$(cd .. && git_files)")
compare "an ignored folder" "$(ours build)" "$(git_files build)"
compare "a folder named with a final slash" "$(ours src/)" "$(git_files src/)"

# Sanity: the tree holds each kind of case, so that agreement means something.
listed=$(git_files)
for want in keep.log x/top-only.txt docs/b/a.tmp sub/wanted.c sub/deeper/d.c build/tracked.c staged.c \
    "with space.c" "é/ü.py" untracked-dir/deep/u.sh; do
    grep -qxF -- "$want" <<<"$listed" || fail "git does not list $want: the fixture is wrong"
done
for unwanted in a.log build/x.c top-only.txt docs/a.tmp sub/a.c secret/s.c g.glob empty-ignored/only.c gone.c link.c; do
    ! grep -qxF -- "$unwanted" <<<"$listed" || fail "git lists $unwanted: the fixture is wrong"
done

# The configuration's excludes and git's pathspecs agree.
excludes=(docs '*.log' 'sub/deeper/*.c' src/lib 'x/*')
{
    printf 'exclude = ['
    printf '"%s", ' "${excludes[@]}"
    printf ']\n'
} >.parencheck.toml
git_excluded=$(git_files . "${excludes[@]/#/:(exclude)}" | grep -vxF .parencheck.toml)
compare "with the configuration's excludes" "$(ours . | grep -vxF .parencheck.toml)" "$git_excluded"
rm .parencheck.toml

# What the walk checks: the files listed, each once.
printf '(\n' >src/main.c
printf '(\n' >sub/a.c
report=$("$linter" . 2>&1) && got=0 || got=$?
[[ $report == "src/main.c:1:1: error: '(' is never closed" && $got == 1 ]] ||
    fail "the walk's report: '$report', status $got"

exit $status
