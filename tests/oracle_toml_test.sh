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
# shellcheck source=SCRIPTDIR/oracle_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
reference_lint=$(realpath "$1")
linter=$(realpath "$2")
toml_oracle=$3/tests/oracles/toml_oracle.py
sample=${4:-}
if [[ -n $sample ]]; then
    rounds=${ORACLE_ROUNDS:-1}
else
    rounds=${ORACLE_ROUNDS:-20}
fi

# tomllib is Python's since 3.11.
oracle_python 'import tomllib' 'no python3 with tomllib (3.11 or later; apt-get install python3)' \
    python3 python3.11 python3.12 python3.13
oracle_workdir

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
oracle_originals "$sample" "no TOML file found under ${existing[*]}"
mkdir "$work/copies"
"$python" "$toml_oracle" "$reference_lint" "$linter" "$seed" "$rounds" "$work/copies" "${originals[@]}"
