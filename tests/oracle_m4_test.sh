#!/usr/bin/env bash
# m4's lexer against GNU m4 itself, through tests/oracles/m4_oracle.py: on
# the autoconf and m4sugar files under /usr on this machine (aclocal's
# macros, autoconf's and bison's own), or on the first SAMPLE of them in
# sorted order, and on a copy of each with one change made at one of its
# '[', ']', '(' and ')': the byte deleted, or one of the four inserted just
# before it, drawn at random from ORACLE_SEED (default 1). m4 tells only
# what it never saw the end of, a quote or a call's arguments; the checker's
# first fault must be a '[' left open where m4 says "end of file in string",
# a '(' left open where it says "end of file in argument list", and none
# where m4 says nothing. A ']' outside quotes, which m4 copies as text, is
# counted apart. Every other difference is printed and fails the test.
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint, whose reports are the same lines without its hint.
# Usage: oracle_m4_test.sh CHECKER SOURCE_DIR [SAMPLE]
set -euo pipefail
checker=$(realpath "$1")
case $(basename "$checker") in
reference_lint) as_m4=(m4) ;;
*) as_m4=(--lang=m4 --no-hint) ;;
esac
oracle_dir=$2/tests/oracles
sample=${3:-}
seed=${ORACLE_SEED:-1}

python=python3
if ! command -v "$python" >/dev/null || ! command -v m4 >/dev/null; then
    # ctest counts 77 as skipped.
    echo "SKIP: python3 or m4 is missing (apt-get install m4)" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# m4's own examples quote with ` and ', another dialect: not here. ORACLE_FILES
# may name a list of files instead, a line each (packages' sources).
if [[ -n ${ORACLE_FILES:-} ]]; then
    tr '\n' '\0' <"$ORACLE_FILES" >"$work/corpus"
else
    find /usr/share -xdev -xtype f \( -name '*.m4' -o -name configure.ac -o -name configure.in \) \
        -not -path '/usr/share/doc/*' -print0 2>/dev/null | LC_ALL=C sort -z >"$work/corpus"
fi
if [[ -n $sample ]]; then
    head -z -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -d '' -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "no m4 file found under /usr/share" >&2
    exit 1
fi

# Both verdicts on a list of files; the checker exits 1 for a fault, which
# is no failure here.
run_both() {
    local name=$1
    shift
    "$python" "$oracle_dir/m4_oracle.py" "$@" >"$work/$name.oracle"
    local status=0
    "$checker" "${as_m4[@]}" "$@" >"$work/$name.checker" || status=$?
    if ((status > 1)); then
        echo "$checker failed with status $status" >&2
        exit 1
    fi
}

# Compares the verdicts file by file. MANIFEST has a line per file: its
# name, then what it is, shown with a disagreement.
compare='
import re, sys
label, manifest, oracle, checker = sys.argv[1:]
report_line = re.compile(r"(.*):\d+:\d+: (?:error|note): (.*)")

said = {}
with open(oracle, "rb") as lines:
    for line in lines:
        name, _, verdict = line.decode("utf-8", "surrogateescape").rstrip("\n").rpartition(": ")
        if name.endswith(": bad"):
            name = name[: -len(": bad")]
        said[name] = verdict
found = {}
with open(checker, "rb") as lines:
    for line in lines:
        line = line.decode("utf-8", "surrogateescape")
        match = report_line.match(line)
        if not match:
            sys.exit(f"{label}: a line with no file: {line!r}")
        name, words = match.groups()
        if name in found:
            continue
        if words.startswith("\x27[\x27 is never closed"):
            found[name] = "quote"
        elif words.startswith("\x27(\x27 is never closed"):
            found[name] = "call"
        elif words.startswith("\x27]\x27"):
            found[name] = "stray"
        else:
            found[name] = words
files = agree = stray = 0
with open(manifest, "rb") as entries:
    for entry in entries:
        name, what = entry.decode("utf-8", "surrogateescape").rstrip("\n").split("\t")
        files += 1
        mine = found.get(name, "good")
        if mine == "stray":
            stray += 1
            continue
        if said.get(name) == mine:
            agree += 1
            continue
        print(f"DISAGREE {name} ({what})")
        print(f"  m4:      {said.get(name)}")
        print(f"  checker: {mine}")
print(f"{label}: {agree} of {files - stray} files agree; {stray} more with a \x27]\x27 outside quotes, text to m4")
sys.exit(agree != files - stray)
'

for original in "${originals[@]}"; do
    printf '%s\toriginal\n' "$original"
done >"$work/originals.manifest"
run_both originals "${originals[@]}"
status=0
"$python" -c "$compare" originals "$work/originals.manifest" "$work/originals.oracle" "$work/originals.checker" ||
    status=1

# One copy per original that has a quote or a parenthesis.
mkdir "$work/copies"
"$python" - "$seed" "$work/copies" "${originals[@]}" >"$work/copies.manifest" <<'PY'
import os, random, sys

rng = random.Random(int(sys.argv[1]))
for number, original in enumerate(sys.argv[3:]):
    with open(original, "rb") as file:
        data = file.read()
    found = [i for i, b in enumerate(data) if b in b"[]()"]
    if not found:
        continue
    offset = rng.choice(found)
    bracket = chr(data[offset])
    change = rng.choice("-[]()")
    if change == "-":
        data = data[:offset] + data[offset + 1 :]
        what = f"{bracket!r} deleted"
    else:
        data = data[:offset] + change.encode() + data[offset:]
        what = f"{change!r} inserted before {bracket!r}"
    line = data.count(b"\n", 0, offset) + 1
    column = offset - (data.rfind(b"\n", 0, offset) + 1) + 1
    copy = os.path.join(sys.argv[2], f"{number:05d}.m4")
    with open(copy, "wb") as file:
        file.write(data)
    sys.stdout.buffer.write(os.fsencode(f"{copy}\t{what} at {original}:{line}:{column}\n"))
PY
mapfile -t copies < <(cut -f1 "$work/copies.manifest")
run_both copies "${copies[@]}"
"$python" -c "$compare" "copies (seed $seed)" "$work/copies.manifest" "$work/copies.oracle" "$work/copies.checker" ||
    status=1
exit $status
