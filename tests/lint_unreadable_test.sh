#!/usr/bin/env bash
# A directory the linter may not read, met in a walk: it is trouble, told
# once, in its place, and the rest of the walk is still checked. Root reads
# every directory, so the linter runs as nobody, by setpriv. And a work
# tree another user owns, which git refuses: its files are still those git
# would list, its ignore files followed.
# Usage: lint_unreadable_test.sh LINTER
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy nobody may run, wherever the build is.
cp "$1" "$work/parencheck-lint"
linter=$work/parencheck-lint
if ((EUID != 0)); then
    # Not root: the linter runs as this user, whom chmod keeps out.
    run=("$linter")
elif command -v setpriv >/dev/null; then
    run=(setpriv --reuid=65534 --regid=65534 --clear-groups "$linter")
else
    echo "SKIP: setpriv is missing (apt-get install util-linux)" >&2
    exit 77
fi
cd "$work"
mkdir -p tree/a tree/locked tree/z
printf '(\n' >tree/a/x.c
printf '(\n' >tree/locked/y.c
printf ')\n' >tree/z/w.c
chmod -R a+rX tree
chmod 000 tree/locked
status=0
"${run[@]}" tree >out 2>err || status=$?
want_out=$'tree/a/x.c:1:1: error: \'(\' is never closed\ntree/z/w.c:1:1: error: \')\' with nothing open'
want_err="parencheck-lint: tree/locked: Permission denied"
if [[ $(<out) != "$want_out" || $(<err) != "$want_err" || $status != 2 ]]; then
    echo "FAIL: status $status, output:" >&2
    cat out >&2
    echo "error stream:" >&2
    cat err >&2
    exit 1
fi

if ((EUID == 0)) && command -v git >/dev/null; then
    mkdir owned
    git -C owned init -q
    printf 'ignored.c\n' >owned/.gitignore
    printf '(\n' >owned/ignored.c
    printf ')\n' >owned/kept.c
    chmod -R a+rX owned
    status=0
    HOME=$work "${run[@]}" owned >out 2>err || status=$?
    if [[ $(<out) != "owned/kept.c:1:1: error: ')' with nothing open" || -s err || $status != 1 ]]; then
        echo "FAIL: a work tree another user owns: status $status, output:" >&2
        cat out err >&2
        exit 1
    fi
fi
