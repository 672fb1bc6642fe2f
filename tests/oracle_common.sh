# shellcheck shell=bash
# What the oracle tests (tests/oracle_LANG_test.sh) share, sourced: a checker
# run over files beside an oracle, their reports compared file by file, and
# copies of the files with one bracket changed. The Python side is
# tests/oracles/oracle_common.py.
#
# Usage, in a test that has set -euo pipefail:
#   source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
#   oracle_checker "$1" yaml     # checker and checker_args: reference_lint
#                                # yaml, or parencheck-lint --lang=yaml --no-hint
#   oracle_python 'import yaml' 'python3 with PyYAML is missing (apt-get ...)'
#                                # python: the first of python3 (or of the
#                                # commands named after) that runs the code,
#                                # else SKIP, exit 77; the checks below run on it
#   oracle_workdir               # work: a directory removed at exit
#   find ... -print0 | LC_ALL=C sort -z >"$work/corpus"
#   oracle_originals "$sample" 'no YAML file found'
#                                # originals: the first SAMPLE files of the
#                                # corpus (all with none); exit 1 with the
#                                # message when there is none
#   oracle=("$python" "$oracle_dir/yaml_oracle.py")  # the oracle, given files
#   oracle_unreadable='unreadable by the scanner'  # what the count says of a
#                                # file the oracle prints as "F: unreadable: W"
#   oracle_check_originals       # the originals, each compared
#   oracle_check_copies yaml_oracle yaml
#                                # a copy of each original with one bracket
#                                # changed (that module's brackets(), seed
#                                # ORACLE_SEED, default 1), named NNNNN.yaml
#   exit "$oracle_status"        # 1 when any file disagreed
# oracle_check NAME LABEL FILE... compares any other set of files, whose
# $work/NAME.manifest has a line per file: its name, a tab, what it is.

# The test that sources this sets oracle and oracle_unreadable, and exits
# with oracle_status.
# shellcheck disable=SC2154,SC2034
seed=${ORACLE_SEED:-1}
oracle_status=0
oracle_common_py=$(realpath "$(dirname "${BASH_SOURCE[0]}")/oracles/oracle_common.py")
# The oracles are imported from the source tree, which is left as it is.
export PYTHONDONTWRITEBYTECODE=1

# The checker, and the arguments that make it read files as LANG and print
# the bare report lines the oracles print.
oracle_checker() {
    checker=$(realpath "$1")
    case $(basename "$checker") in
    reference_lint) checker_args=("$2") ;;
    *) checker_args=(--lang="$2" --no-hint) ;;
    esac
}

# oracle_python CODE WHY_SKIPPED [COMMAND...]
oracle_python() {
    local code=$1 why=$2 candidate
    shift 2
    python=
    for candidate in "${@:-python3}"; do
        if command -v "$candidate" >/dev/null && "$candidate" -c "$code" 2>/dev/null; then
            python=$candidate
            return
        fi
    done
    # ctest counts 77 as skipped.
    echo "SKIP: $why" >&2
    exit 77
}

oracle_workdir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# oracle_originals SAMPLE MESSAGE: from $work/corpus, NUL-separated.
oracle_originals() {
    if [[ -n $1 ]]; then
        head -z -n "$1" "$work/corpus" >"$work/sample"
        mv "$work/sample" "$work/corpus"
    fi
    mapfile -d '' -t originals <"$work/corpus"
    if ((${#originals[@]} == 0)); then
        echo "$2" >&2
        exit 1
    fi
}

# oracle_check NAME LABEL FILE...: both reports of the files, into
# $work/NAME.oracle and $work/NAME.reference, compared by the manifest. The
# checker exits 1 for a fault, which is no failure here; a disagreement
# sets oracle_status, and the test goes on.
oracle_check() {
    local name=$1 label=$2
    shift 2
    "${oracle[@]}" "$@" >"$work/$name.oracle"
    local status=0
    "$checker" "${checker_args[@]}" "$@" >"$work/$name.reference" || status=$?
    if ((status > 1)); then
        echo "$(basename "$checker") failed with status $status" >&2
        exit 1
    fi
    if ! "$python" "$oracle_common_py" compare "$label" "$work/$name.manifest" "$work/$name.oracle" \
        "$work/$name.reference" "$oracle_unreadable"; then
        oracle_status=1
    fi
}

oracle_check_originals() {
    local original
    for original in "${originals[@]}"; do
        printf '%s\toriginal\n' "$original"
    done >"$work/originals.manifest"
    oracle_check originals originals "${originals[@]}"
}

# oracle_check_copies MODULE SUFFIX: one copy per original that the
# module's brackets() reads whole and finds a bracket in.
oracle_check_copies() {
    mkdir "$work/copies"
    "$python" "$oracle_common_py" copies "$1" "$2" "$seed" "$work/copies" "${originals[@]}" \
        >"$work/copies.manifest"
    local copies
    mapfile -t copies < <(cut -f1 "$work/copies.manifest")
    oracle_check copies "copies (seed $seed)" "${copies[@]}"
}
