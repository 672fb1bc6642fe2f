#!/usr/bin/env bash
# A YAML lexer against PyYAML's scanner, through tests/oracles/yaml_oracle.py:
# on every .yml and .yaml file of this machine's file system (find / -xdev,
# /proc, /tmp and /work left out, where files are written by this project's
# runs), or on the first SAMPLE of them in sorted order, and on a copy of
# each with one change made where the scanner sees a flow collection's
# bracket: the bracket deleted, or one of ([{)]} inserted just before it,
# drawn at random from ORACLE_SEED (default 1). Every file whose two reports
# differ is printed, with both reports, and fails the test; a file the
# oracle finds unreadable is counted apart.
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint, whose reports are the same lines without its hint.
# Usage: oracle_yaml_test.sh CHECKER SOURCE_DIR [SAMPLE]
set -euo pipefail
# shellcheck source=SCRIPTDIR/oracle_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
oracle_checker "$1" yaml
oracle_dir=$2/tests/oracles
sample=${3:-}

oracle_python 'import yaml' 'python3 with PyYAML is missing (apt-get install python3-yaml)'
oracle_workdir

find / -xdev \( -path /proc -o -path /tmp -o -path /work \) -prune -o \
    -type f \( -name '*.yml' -o -name '*.yaml' \) -print0 2>/dev/null | LC_ALL=C sort -z >"$work/corpus" || true
oracle_originals "$sample" 'no YAML file found on this machine'

oracle=("$python" "$oracle_dir/yaml_oracle.py")
oracle_unreadable='unreadable by the scanner'
oracle_check_originals
# One copy per original that the scanner reads whole and that has a bracket.
oracle_check_copies yaml_oracle yaml
exit "$oracle_status"
