#!/usr/bin/env bash
# The linter's AVX2 units (src/lint/scan.cpp.in) compile their scan for
# AVX2. Whatever of it the linker could share with the rest of the program,
# a symbol that is global or weak, must either be the unit's entry, which
# only the choice made at run time calls, or hold no AVX instruction:
# otherwise the linker may keep that copy for every caller, and the program
# would die on a processor without AVX2.
# Usage: avx2_units_test.sh LIBRARY.a
set -euo pipefail
library=$(realpath "$1")
for tool in ar nm objdump; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: skipped"
        exit 77
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ar x "$library"
units=0
failed=0
for object in *_1.cpp.o; do
    [[ -e $object ]] || continue
    units=$((units + 1))
    while read -r _ _ symbol; do
        case $symbol in
        _Z*scan_*_avx2*) continue ;; # the entry
        _Z*8vec_avx2*) continue ;;   # marked for AVX2 where declared, in every unit
        esac
        if objdump -d --no-show-raw-insn --disassemble="$symbol" "$object" |
            grep -Eq '^\s+[0-9a-f]+:\s+v[a-z]|%ymm'; then
            echo "$object: $symbol is shared and holds AVX code" >&2
            failed=1
        fi
    done < <(nm --defined-only --extern-only "$object" | awk '$2 ~ /^[TWVDBRu]$/')
done
if ((units == 0)); then
    echo "no AVX2 unit in $library" >&2
    exit 1
fi
echo "$units AVX2 units checked"
exit "$failed"
