#!/usr/bin/env bash
# A Python lexer against Python 3.11's own tokenize module, through
# tests/oracles/python_oracle.py: on every module of the standard library on
# this machine (site-packages and dist-packages left out), or on the first
# SAMPLE of them in sorted order, and on a copy of each with one change made
# where tokenize sees a bracket token: the token deleted, or one of ([{)]}
# inserted just before it, drawn at random from ORACLE_SEED (default 1).
# Every file whose two reports differ is printed, with both reports, and
# fails the test; a file the oracle finds unreadable is counted apart.
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint, whose reports are the same lines without its hint.
# Usage: oracle_python_test.sh CHECKER SOURCE_DIR [SAMPLE]
set -euo pipefail
# shellcheck source=SCRIPTDIR/oracle_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
oracle_checker "$1" python
oracle_dir=$2/tests/oracles
sample=${3:-}

# The oracle is 3.11's tokenize: 3.12's splits f-strings into tokens.
oracle_python 'import sys; sys.exit(sys.version_info[:2] != (3, 11))' \
    'python3.11 is missing (apt-get install python3.11)' python3 python3.11
oracle_workdir

# The standard library of the Python that runs the oracle, and Debian's, when
# that is another.
stdlib=$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["stdlib"])')
roots=("$stdlib")
if [[ -d /usr/lib/python3.11 && ! /usr/lib/python3.11 -ef $stdlib ]]; then
    roots+=(/usr/lib/python3.11)
fi
find "${roots[@]}" \( -name site-packages -o -name dist-packages \) -prune -o -xtype f -name '*.py' -print0 |
    LC_ALL=C sort -z >"$work/corpus"
oracle_originals "$sample" "no Python module found under ${roots[*]}"

oracle=("$python" "$oracle_dir/python_oracle.py")
oracle_unreadable='unreadable by tokenize'
oracle_check_originals
# One copy per original that tokenize reads whole and that has a bracket.
oracle_check_copies python_oracle py
exit "$oracle_status"
