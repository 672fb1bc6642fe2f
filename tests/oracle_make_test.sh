#!/usr/bin/env bash
# A Makefile lexer against GNU make itself, through
# tests/oracles/make_oracle.py: on every Makefile under /usr on this
# machine (GNUmakefile, makefile, *.mk, *.mak, automake's Makefile.am and
# Makefile.in too) and under the directories of MAKE_ORACLE_TREES (a
# colon-separated list: unpacked source trees), or on the first SAMPLE of
# them in sorted order, and on a copy of each with one bracket byte deleted
# or one of (){} inserted just before it, drawn at random from ORACLE_SEED
# (default 1), out of define bodies.
#
# Make reads a file without expanding all of it (a deferred variable, a
# recipe it does not run), so the test fails where the two cannot both be
# right: an original the lexer finds a fault in (the files are known to
# work), or a file make stops at for a reference or a conditional that the
# lexer finds good. A copy that only the lexer finds bad, that make stops
# at for another reason, or whose conditional make finds wrong for a byte
# that is no bracket's fault ("ifeq }(a,b)"), is counted apart; the last
# are shown.
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint.
# Usage: oracle_make_test.sh CHECKER SOURCE_DIR [SAMPLE]
set -euo pipefail
checker=$(realpath "$1")
case $(basename "$checker") in
reference_lint) as_make=(make) ;;
*) as_make=(--lang=make --no-hint) ;;
esac
oracle_dir=$2/tests/oracles
sample=${3:-}
seed=${ORACLE_SEED:-1}

if ! command -v make >/dev/null || ! command -v python3 >/dev/null; then
    # ctest counts 77 as skipped.
    echo "SKIP: GNU make or python3 is missing" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

IFS=: read -r -a trees <<<"${MAKE_ORACLE_TREES:-}"
find /usr "${trees[@]}" -xdev -xtype f \( -name Makefile -o -name GNUmakefile -o -name makefile -o -name '*.mk' \
    -o -name '*.mak' -o -name Makefile.am -o -name Makefile.in \) -print0 2>/dev/null |
    LC_ALL=C sort -z >"$work/corpus"
if [[ -n $sample ]]; then
    head -z -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -d '' -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "SKIP: no Makefile found" >&2
    exit 77
fi

# Both verdicts of a list of files; the checkers exit 1 for a fault, which
# is no failure here.
run_both() {
    local name=$1
    shift
    python3 "$oracle_dir/make_oracle.py" "$@" >"$work/$name.oracle"
    local status=0
    "$checker" "${as_make[@]}" "$@" >"$work/$name.checker" || status=$?
    if ((status > 1)); then
        echo "$checker failed with status $status" >&2
        exit 1
    fi
}

compare='
import os, re, sys
label, manifest, oracle, checker, originals = sys.argv[1:]
originals = originals == "1"
said = {}
with open(oracle, "rb") as lines:
    for line in lines:
        text = line.decode("utf-8", "surrogateescape").rstrip("\n")
        for kind in ("good", "bad: ", "stopped: "):
            at = text.rfind(": " + kind)
            if at >= 0:
                said[text[:at]] = text[at + 2:]
                break
found = {}
report_line = re.compile(r"(.*):\d+:\d+: (?:error|note): ")
with open(checker, "rb") as lines:
    for line in lines:
        line = line.decode("utf-8", "surrogateescape")
        match = report_line.match(line)
        if not match:
            sys.exit(f"{label}: a line with no file: {line!r}")
        found[match.group(1)] = found.get(match.group(1), "") + line
counts = {"both bad": 0, "both good": 0, "checker alone": 0, "make stopped": 0, "conditional syntax": 0,
          "missed": 0, "false alarm": 0}
with open(manifest, "rb") as entries:
    for entry in entries:
        name, what = entry.decode("utf-8", "surrogateescape").rstrip("\n").split("\t")
        make_says = said.get(name, "good")
        bad = name in found
        if make_says.startswith("bad"):
            kind = "both bad" if bad else "missed"
            if kind == "missed" and "conditional" in make_says:
                # More than brackets makes a conditional syntax: a byte
                # where its parenthesis or quote belongs ("ifeq }(a,b)").
                kind = "conditional syntax"
        elif originals and bad:
            kind = "false alarm"
        elif bad:
            kind = "checker alone"
        elif make_says.startswith("stopped") and not originals:
            kind = "make stopped"
        else:
            kind = "both good"
        counts[kind] += 1
        if kind in ("missed", "false alarm", "conditional syntax") or (
                kind == "checker alone" and "SHOW_ALONE" in os.environ):
            print(f"DISAGREE {name} ({what})")
            print("  make:    " + make_says)
            print("  checker: " + (found.get(name) or "good\n").replace("\n", "\n           ").rstrip())
print(f"{label}: " + ", ".join(f"{n} {k}" for k, n in counts.items()))
sys.exit(counts["missed"] + counts["false alarm"] != 0)
'

for original in "${originals[@]}"; do
    printf '%s\toriginal\n' "$original"
done >"$work/originals.manifest"
run_both originals "${originals[@]}"
status=0
python3 -c "$compare" originals "$work/originals.manifest" "$work/originals.oracle" "$work/originals.checker" 1 ||
    status=1

# One copy per original that holds a bracket, named as the original is.
mkdir "$work/copies"
python3 - "$seed" "$work/copies" "${originals[@]}" >"$work/copies.manifest" <<'PY'
import os, random, sys

rng = random.Random(int(sys.argv[1]))
for number, original in enumerate(sys.argv[3:]):
    with open(original, "rb") as file:
        data = file.read()
    # Not in a define's body: make reads it only when the variable is
    # expanded or eval'd, as code the lexer does not know (a limit the
    # manual states).
    body = bytearray(len(data))
    depth, at = 0, 0
    for line in data.split(b"\n"):
        words = line.split()
        while words[:1] in ([b"override"], [b"export"], [b"private"]):
            words = words[1:]
        if words[:1] == [b"define"]:
            depth += 1
        elif words[:1] == [b"endef"] and depth > 0:
            depth -= 1
        elif depth > 0:
            body[at:at + len(line)] = b"\1" * len(line)
        at += len(line) + 1
    found = [i for i, b in enumerate(data) if b in b"(){}" and not body[i]]
    if not found:
        continue
    offset = rng.choice(found)
    change = rng.choice("-(){}")
    if change == "-":
        what = f"'{chr(data[offset])}' deleted"
        data = data[:offset] + data[offset + 1:]
    else:
        data = data[:offset] + change.encode() + data[offset:]
        what = f"'{change}' inserted"
    line = data.count(b"\n", 0, offset) + 1
    directory = os.path.join(sys.argv[2], f"{number:05d}")
    os.mkdir(directory)
    copy = os.path.join(directory, os.path.basename(original))
    with open(copy, "wb") as file:
        file.write(data)
    sys.stdout.buffer.write(os.fsencode(f"{copy}\t{what} at {original}:{line}\n"))
PY
mapfile -t copies < <(cut -f1 "$work/copies.manifest")
run_both copies "${copies[@]}"
python3 -c "$compare" "copies (seed $seed)" "$work/copies.manifest" "$work/copies.oracle" "$work/copies.checker" 0 ||
    status=1
exit $status
