#!/usr/bin/env bash
# A CMake lexer against Pygments' CMake lexer, through
# tests/oracles/cmake_oracle.py: on every CMakeLists.txt and .cmake file
# under /usr on this machine (CMake's own modules, the packages' config
# files), or on the first SAMPLE of them in sorted order, and on a copy of
# each with one change made where Pygments sees a bracket: the bracket
# deleted, or one of ([{)]} inserted just before it, drawn at random from
# ORACLE_SEED (default 1). Every file whose two reports differ is printed,
# with both reports, and fails the test; a file that holds a part of the
# language Pygments misreads (the oracle names them) is counted apart.
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint, whose reports are the same lines without its hint.
# Usage: oracle_cmake_test.sh CHECKER SOURCE_DIR [SAMPLE]
set -euo pipefail
# shellcheck source=SCRIPTDIR/oracle_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
oracle_checker "$1" cmake
oracle_dir=$2/tests/oracles
sample=${3:-}

oracle_python 'import pygments.lexers; pygments.lexers.CMakeLexer' \
    'python3 with Pygments is missing (apt-get install python3-pygments)'
oracle_workdir

find /usr -xdev -xtype f \( -name CMakeLists.txt -o -name '*.cmake' \) -print0 2>/dev/null |
    LC_ALL=C sort -z >"$work/corpus"
oracle_originals "$sample" 'no CMake file found under /usr'

oracle=("$python" "$oracle_dir/cmake_oracle.py")
oracle_unreadable='that Pygments misreads'
oracle_check_originals
# One copy per original that Pygments reads as the manual does and that has a bracket.
oracle_check_copies cmake_oracle cmake
exit "$oracle_status"
