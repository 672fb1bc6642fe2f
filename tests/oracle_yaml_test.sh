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
reference_lint=$(realpath "$1")
case $(basename "$reference_lint") in
reference_lint) as_yaml=(yaml) ;;
*) as_yaml=(--lang=yaml --no-hint) ;;
esac
oracle_dir=$2/tests/oracles
sample=${3:-}
seed=${ORACLE_SEED:-1}

python=python3
if ! command -v "$python" >/dev/null || ! "$python" -c 'import yaml' 2>/dev/null; then
    # ctest counts 77 as skipped.
    echo "SKIP: python3 with PyYAML is missing (apt-get install python3-yaml)" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

find / -xdev \( -path /proc -o -path /tmp -o -path /work \) -prune -o \
    -type f \( -name '*.yml' -o -name '*.yaml' \) -print0 2>/dev/null | LC_ALL=C sort -z >"$work/corpus" || true
if [[ -n $sample ]]; then
    head -z -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -d '' -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "no YAML file found on this machine" >&2
    exit 1
fi

# Both reports of a list of files; reference_lint exits 1 for a fault, which
# is no failure here.
run_both() {
    local name=$1
    shift
    "$python" "$oracle_dir/yaml_oracle.py" "$@" >"$work/$name.oracle"
    local status=0
    "$reference_lint" "${as_yaml[@]}" "$@" >"$work/$name.reference" || status=$?
    if ((status > 1)); then
        echo "reference_lint failed with status $status" >&2
        exit 1
    fi
}

# Compares the reports file by file. MANIFEST has a line per file: its name,
# then what it is, shown with a disagreement.
compare='
import re, sys
label, manifest, oracle, reference = sys.argv[1:]
report_line = re.compile(r"(.*):\d+:\d+: (?:error|note): ")
unreadable_line = re.compile(r"(.*): unreadable: ")

def by_file(path, unreadable):
    reports = {}
    with open(path, "rb") as lines:
        for line in lines:
            line = line.decode("utf-8", "surrogateescape")
            bad = unreadable_line.match(line) if unreadable is not None else None
            if bad:
                unreadable.add(bad.group(1))
                continue
            match = report_line.match(line)
            if not match:
                sys.exit(f"{label}: a line with no file: {line!r}")
            reports[match.group(1)] = reports.get(match.group(1), "") + line
    return reports

unreadable = set()
said = by_file(oracle, unreadable)
found = by_file(reference, None)
files = agree = 0
with open(manifest, "rb") as entries:
    for entry in entries:
        name, what = entry.decode("utf-8", "surrogateescape").rstrip("\n").split("\t")
        if name in unreadable:
            continue
        files += 1
        if said.get(name, "") == found.get(name, ""):
            agree += 1
            continue
        print(f"DISAGREE {name} ({what})")
        print("  oracle:    " + (said.get(name) or "good\n").replace("\n", "\n             ").rstrip())
        print("  reference: " + (found.get(name) or "good\n").replace("\n", "\n             ").rstrip())
print(f"{label}: {agree} of {files} files agree; {len(unreadable)} more unreadable by the scanner, not compared")
sys.exit(agree != files)
'

for original in "${originals[@]}"; do
    printf '%s\toriginal\n' "$original"
done >"$work/originals.manifest"
run_both originals "${originals[@]}"
status=0
"$python" -c "$compare" originals "$work/originals.manifest" "$work/originals.oracle" "$work/originals.reference" ||
    status=1

# One copy per original that the scanner reads whole and that has a bracket.
mkdir "$work/copies"
"$python" - "$oracle_dir" "$seed" "$work/copies" "${originals[@]}" >"$work/copies.manifest" <<'EOF'
import os, random, sys
sys.path.insert(0, sys.argv[1])
import yaml_oracle

rng = random.Random(int(sys.argv[2]))
for number, original in enumerate(sys.argv[4:]):
    with open(original, 'rb') as file:
        data = file.read()
    found, trouble, _ = yaml_oracle.brackets(data)
    if trouble is not None or not found:
        continue
    offset, bracket = rng.choice(found)
    change = rng.choice('-([{)]}')
    if change == '-':
        data = data[:offset] + data[offset + 1:]
        what = f"'{bracket}' deleted"
    else:
        data = data[:offset] + change.encode() + data[offset:]
        what = f"'{change}' inserted before '{bracket}'"
    starts = yaml_oracle.line_starts(data)
    line = sum(1 for start in starts if start <= offset)
    copy = os.path.join(sys.argv[3], f'{number:05d}.yaml')
    with open(copy, 'wb') as file:
        file.write(data)
    where = f'{original}:{line}:{offset - starts[line - 1] + 1}'
    sys.stdout.buffer.write(os.fsencode(f'{copy}\t{what} at {where}\n'))
EOF
mapfile -t copies < <(cut -f1 "$work/copies.manifest")
run_both copies "${copies[@]}"
"$python" -c "$compare" "copies (seed $seed)" "$work/copies.manifest" "$work/copies.oracle" "$work/copies.reference" ||
    status=1
exit $status
