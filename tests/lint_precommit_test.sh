#!/usr/bin/env bash
# The repository's .pre-commit-hooks.yaml, run by pre-commit itself: a
# throwaway repository publishes the hook, another uses it through
# `pre-commit try-repo`, first with good files only, then with a bad one.
# Everything is local: a hook of language system needs no network.
# Usage: lint_precommit_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
source_dir=$2
for tool in pre-commit:pre-commit git:git; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        # ctest counts 77 as skipped.
        echo "SKIP: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
        exit 77
    fi
done
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# pre-commit keeps its clones and log under PRE_COMMIT_HOME, git reads the
# user's configuration from HOME: neither may touch the real ones.
export HOME=$work/home PRE_COMMIT_HOME=$work/cache
PATH="$(dirname "$linter"):$PATH"
mkdir "$HOME"

pre-commit validate-manifest "$source_dir/.pre-commit-hooks.yaml" || fail ".pre-commit-hooks.yaml is not a valid manifest"

new_repo() {
    git init -q "$1"
    git -C "$1" config user.name "parencheck tests"
    git -C "$1" config user.email "tests@parencheck.invalid"
}

# try-repo clones the hook repository at its HEAD: the manifest must be
# committed.
new_repo "$work/hooks"
cp "$source_dir/.pre-commit-hooks.yaml" "$work/hooks/"
git -C "$work/hooks" add .pre-commit-hooks.yaml
git -C "$work/hooks" commit -q -m hooks

new_repo "$work/project"
cd "$work/project"
printf '{"a": [1, {"b": null}]}\n' >good.json
printf 'f(a[1]);\n' >good.c
# Binary, not text: the hook's types keep the linter away from it, though
# its bytes hold a closing bracket with nothing open.
printf '\0\1\2)\377\n' >image.bin
git add .

run_hook() {
    output=$(pre-commit try-repo "$work/hooks" parencheck --all-files 2>&1) && hook_status=0 || hook_status=$?
}

run_hook
if ((hook_status != 0)); then
    fail "good files: pre-commit exited with $hook_status, not 0"
    echo "$output" >&2
fi

printf '{"a": [1,\n  2}\n' >bad.json
# A name that reads as an option must still be checked as a file.
printf '(\n' >-q.c
# A file of a kind the linter does not know is left alone by the hook,
# whatever its brackets: prose, a template, a completion with no "#!".
printf 'see (1\n' >NOTES
git add bad.json NOTES -- -q.c
run_hook
if ((hook_status != 1)); then
    fail "with bad.json: pre-commit exited with $hook_status, not 1"
fi
expected=("bad.json:2:4: error: '}' does not close '['" "bad.json:1:7: note: '[' opened here"
    "-q.c:1:1: error: '(' is never closed")
for line in "${expected[@]}"; do
    grep -qxF -- "$line" <<<"$output" || fail "with bad.json: the output lacks the line: $line"
done
for name in good.json good.c image.bin NOTES; do
    if grep -q "^$name:" <<<"$output"; then
        fail "with bad.json: $name is reported"
    fi
done
if ((status != 0)); then
    echo "$output" >&2
fi
exit $status
