#!/usr/bin/env bash
# The C family's reference lexer against clang's raw lexer
# (tests/oracles/c_oracle.py), file by file: on the headers of /usr/include
# (C, and C++ under the c++ directories), and on copies of some with one
# bracket token clang sees deleted, or one of ([{)]} inserted before it.
# Every disagreement is printed, both reports with it, and fails the test.
#
# usage: oracle_c_test.sh CHECKER SOURCE_DIR [STRIDE [COPIES]]
#   CHECKER is the reference lexer's reference_lint, or the linter itself,
#   parencheck-lint, whose reports without its hint are the same lines.
#   One header in STRIDE (8 unless given) of the sorted list, the first
#   included, and COPIES copies (300 unless given). A stride of 1 takes every
#   header, and some twenty minutes on two cores: clang prints its tokens a
#   few bytes at a time.
set -euo pipefail

reference_lint=$1
case $(basename "$reference_lint") in
reference_lint) as_c=(c) ;;
*) as_c=(--lang=c --no-hint) ;;
esac
oracle=$2/tests/oracles/c_oracle.py
stride=${3:-8}
copies=${4:-300}

for tool in clang python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install $tool)"
        exit 77
    fi
done
if [[ ! -d /usr/include ]]; then
    echo "SKIP: /usr/include is missing (apt-get install libc6-dev)"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

find /usr/include -type f \( -name '*.h' -o -path '*/c++/*' \) | LC_ALL=C sort |
    awk -v stride="$stride" '(NR - 1) % stride == 0' >"$tmp/originals"

# Both sides over the files listed in $1, into $2.ref and $2.oracle. Their
# trouble (a file unread, clang failing) is on standard error, which must
# stay empty; a status of 1, a fault found, is no trouble.
run_both() {
    local list=$1 out=$2
    xargs -d '\n' -a "$list" "$reference_lint" "${as_c[@]}" >"$out.ref" 2>"$out.ref.err" || true
    # clang is the slow side: two at a time, over halves dealt in turn.
    split -n r/2 "$list" "$out.half."
    for half in "$out".half.*; do
        xargs -d '\n' -a "$half" python3 "$oracle" >"$half.oracle" 2>"$half.err" &
    done
    wait
    cat "$out".half.*.oracle >"$out.oracle"
    cat "$out".half.*.err >>"$out.ref.err"
    if [[ -s $out.ref.err ]]; then
        cat "$out.ref.err" >&2
        return 1
    fi
}

# Compares the reports of each file listed in $1, grouped by the file they
# name, as the two sides may print them in any order of files.
compare() {
    python3 - "$1" "$2.ref" "$2.oracle" "$3" <<'EOF'
import re
import sys

list_path, ref_path, oracle_path, what = sys.argv[1:]
files = open(list_path, encoding='utf-8', errors='surrogateescape').read().splitlines()
listed = set(files)


def by_file(path):
    reports = {}
    for line in open(path, encoding='utf-8', errors='surrogateescape'):
        m = re.match(r'(.*):\d+:\d+: (error|note): ', line)
        if m is None or m[1] not in listed:
            sys.exit(f'{path}: not a report of a file listed: {line!r}')
        reports[m[1]] = reports.get(m[1], '') + line
    return reports


ref, oracle = by_file(ref_path), by_file(oracle_path)
disagreeing = [f for f in files if ref.get(f, '') != oracle.get(f, '')]
for f in disagreeing:
    print(f'DISAGREE {f}')
    for side, reports in (('reference', ref), ('clang', oracle)):
        print(f'  {side}:')
        for line in (reports.get(f) or '(nothing)\n').splitlines():
            print(f'    {line}')
print(f'{what}: {len(files) - len(disagreeing)}/{len(files)} files agree; '
      f'the reference reports {len(ref)}, clang {len(oracle)}')
sys.exit(1 if disagreeing else 0)
EOF
}

status=0
run_both "$tmp/originals" "$tmp/originals"
compare "$tmp/originals" "$tmp/originals" originals || status=1

# The copies keep their original's path under $tmp/copies/N, so that its
# name says the same dialect (its suffix, its c++ directory).
python3 - "$oracle" "$tmp/originals" "$tmp/copies" "$copies" >"$tmp/copied" <<'EOF'
import os
import random
import sys

oracle_path, list_path, out_dir, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# Imported from the source tree, which is left as it is: no __pycache__.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(oracle_path))
import c_oracle  # noqa: E402

files = open(list_path, encoding='utf-8', errors='surrogateescape').read().splitlines()
rng = random.Random(20240601)
made = 0
for n, path in enumerate(rng.sample(files, len(files))):
    if made == count:
        break
    with open(path, 'rb') as f:
        data = f.read()
    offsets = [t.bracket_offset() for t in c_oracle.raw_tokens(path, data) if t.bracket() is not None]
    if not offsets:
        continue
    at = rng.choice(offsets)
    if rng.random() < 0.5:
        data = data[:at] + data[at + 1:]
    else:
        data = data[:at] + rng.choice(b'([{)]}').to_bytes(1, 'big') + data[at:]
    copy = os.path.join(out_dir, str(n)) + path
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    with open(copy, 'wb') as f:
        f.write(data)
    print(copy)
    made += 1
EOF
run_both "$tmp/copied" "$tmp/copied"
compare "$tmp/copied" "$tmp/copied" copies || status=1
exit $status
