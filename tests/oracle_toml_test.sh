#!/usr/bin/env bash
# TOML's reference lexer and the linter against Python's tomllib, through
# tests/oracles/toml_oracle.py: on the TOML files of this machine (.toml,
# Cargo.lock, poetry.lock) under /usr, /opt, the standard library of the
# Python that runs the oracle (whose tomllib tests hold TOML files good and
# bad) and Rust's toolchain, or on the first SAMPLE of them in sorted
# order, and on copies of each with one bracket changed, or one bracket
# byte that is none deleted, drawn at random from ORACLE_SEED (default 1);
# ORACLE_ROUNDS such pairs of copies a file (default 1 with a SAMPLE, 20
# without: the machine holds few TOML files). See the oracle for what each
# must give.
# Usage: oracle_toml_test.sh REFERENCE_LINT LINTER SOURCE_DIR [SAMPLE]
set -euo pipefail
reference_lint=$(realpath "$1")
linter=$(realpath "$2")
oracle=$3/tests/oracles/toml_oracle.py
sample=${4:-}
seed=${ORACLE_SEED:-1}
if [[ -n $sample ]]; then
    rounds=${ORACLE_ROUNDS:-1}
else
    rounds=${ORACLE_ROUNDS:-20}
fi

python=
for candidate in python3 python3.11 python3.12 python3.13; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import tomllib' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [[ -z $python ]]; then
    # tomllib is Python's since 3.11. ctest counts 77 as skipped.
    echo "SKIP: no python3 with tomllib (3.11 or later; apt-get install python3)" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

roots=(/usr /opt "$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["stdlib"])')")
if command -v rustc >/dev/null; then
    roots+=("$(rustc --print sysroot)")
fi
existing=()
for root in "${roots[@]}"; do
    if [[ -d $root ]]; then
        existing+=("$root")
    fi
done
find "${existing[@]}" -xtype f \( -name '*.toml' -o -name Cargo.lock -o -name poetry.lock \) -print0 |
    LC_ALL=C sort -zu >"$work/corpus"
if [[ -n $sample ]]; then
    head -z -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -d '' -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "no TOML file found under ${existing[*]}" >&2
    exit 1
fi
mkdir "$work/copies"
"$python" "$oracle" "$reference_lint" "$linter" "$seed" "$rounds" "$work/copies" "${originals[@]}"
