#!/usr/bin/env bash
# 100,000 files through xargs, as a build or a hook hands a tree to the
# linter: more names than one command line holds, so xargs runs it several
# times, and each run must check all it is given and say nothing of the good.
# Then the same tree walked, on one job and on several: each file listed
# once, in order, the same reports.
# Usage: lint_many_files.sh PATH_TO_PARENCHECK_LINT
set -euo pipefail
lint=$(realpath -- "$1")
for tool in xargs:findutils split:coreutils; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        # ctest counts 77 as skipped.
        echo "SKIP: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
        exit 77
    fi
done

# In memory where there is room: on a disk, making and removing 100,000
# files takes many times longer than the linter takes to check them.
base=${TMPDIR:-/tmp}
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
    base=/dev/shm
fi
dir=$(mktemp -d "$base/lint_many_files.XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir files
# files/f00000 to files/f99999, one well-formed line each: split makes them
# all in one process, where a loop of the shell would take many seconds.
printf 'f(a[i]) { return {b}; }\n%.0s' {1..100000} | split -l 1 -a 5 -d - files/f
count=$(find files -type f | wc -l)
if ((count != 100000)); then
    echo "FAIL: made $count files, not 100000" >&2
    exit 1
fi

fail=0
# Runs xargs over the NUL-separated names in the file names, and compares
# its status and both streams, byte for byte, with what is expected.
expect() {
    local what=$1 want_status=$2 want_out=$3 want_err=$4 status=0 got_out got_err
    xargs -0 "$lint" <names >out 2>err || status=$?
    # The x keeps the last newline, which $(...) would drop.
    got_out=$(
        cat out
        printf x
    )
    got_err=$(
        cat err
        printf x
    )
    if ((status != want_status)); then
        echo "FAIL: $what: xargs exited with $status, not $want_status" >&2
        fail=1
    fi
    if [[ ${got_out%x} != "$want_out" ]]; then
        printf 'FAIL: %s: standard output is\n%s\nnot\n%s\n' "$what" "$(<out)" "$want_out" >&2
        fail=1
    fi
    if [[ ${got_err%x} != "$want_err" ]]; then
        printf 'FAIL: %s: the error stream is\n%s\nnot\n%s\n' "$what" "$(<err)" "$want_err" >&2
        fail=1
    fi
}

printf '%s\0' files/f* >names
# The point of the test: xargs must split the names over several runs.
runs=$(xargs -0 sh -c 'echo run' sh <names | wc -l)
if ((runs < 2)); then
    echo "FAIL: xargs passed every name in $runs run" >&2
    exit 1
fi
expect "every file good" 0 "" ""

# One bad file in the middle, and a missing name after the last file, which
# the last of the linter's runs is given.
printf '{\n  (]\n' >files/f50000
printf '%s\0' files/gone >>names
expect "a bad file and a missing one" 123 \
    $'files/f50000:2:4: error: \']\' does not close \'(\'\nfiles/f50000:2:3: note: \'(\' opened here\n' \
    $'parencheck-lint: files/gone: No such file or directory\n'

# The tree walked: every file once, in the order of the names, whatever the
# number of jobs.
printf '%s\n' files/f* >listed
for jobs in 1 4; do
    "$lint" -j "$jobs" --show-language files >kinds || { echo "FAIL: --show-language -j $jobs: status $?" >&2; fail=1; }
    if ! cut -f2- kinds | cmp -s - listed; then
        echo "FAIL: -j $jobs: the walk of 100,000 files does not list each once, in order" >&2
        fail=1
    fi
    status=0
    # Names with no ending are of a kind unknown, which a walk leaves out:
    # --lang reads them all.
    "$lint" -j "$jobs" --lang=text files >out 2>err || status=$?
    if ((status != 1)) || [[ $(<out) != $'files/f50000:2:4: error: \']\' does not close \'(\'\nfiles/f50000:2:3: note: \'(\' opened here' || -s err ]]; then
        echo "FAIL: -j $jobs: the walk reports, with status $status:" >&2
        cat out err >&2
        fail=1
    fi
done

exit $fail
