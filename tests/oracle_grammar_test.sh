#!/usr/bin/env bash
# The linter's grammars against the tools themselves: bison for yacc (.y,
# .yy, .ypp), flex for lex (.l, .ll, .lpp). On every grammar of LANGUAGE
# under /usr on this machine (the tools' own examples) and under the
# directories of ORACLE_GRAMMAR_DIRS (colon-separated: unpacked Debian
# sources, say), or on the first SAMPLE of them in sorted order: an
# original the tool rejects is counted apart (another yacc's grammar, a
# newer bison's, a pattern flex refuses), and on every one it accepts the
# linter must find no fault. Then, for each accepted original, a copy with
# one brace of its code, or one parenthesis, drawn at random from
# ORACLE_SEED (default 1), deleted or another inserted before it: the
# tool's verdict (it accepts the copy or not) and the linter's are
# compared. Where the tool accepts a copy that the linter rejects, the
# generated C is a further judge: gcc -fsyntax-only on it, with the
# grammar's own headers not at hand, so only its brackets' errors count.
# Each disagreement is printed; the originals' must be none, and the
# copies' are counted.
# Usage: oracle_grammar_test.sh LINTER yacc|lex [SAMPLE]
set -euo pipefail
linter=$(realpath "$1")
language=$2
sample=${3:-}
seed=${ORACLE_SEED:-1}

case $language in
yacc)
    tool=bison
    names=(-name '*.y' -o -name '*.yy' -o -name '*.ypp')
    ;;
lex)
    tool=flex
    names=(-name '*.l' -o -name '*.ll' -o -name '*.lpp')
    ;;
*)
    echo "usage: $0 LINTER yacc|lex [SAMPLE]" >&2
    exit 2
    ;;
esac
if ! command -v "$tool" >/dev/null || ! command -v python3 >/dev/null; then
    # ctest counts 77 as skipped.
    echo "SKIP: $tool or python3 is missing (apt-get install $tool)" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dirs=(/usr)
IFS=: read -r -a extra <<<"${ORACLE_GRAMMAR_DIRS:-}"
for dir in "${extra[@]}"; do
    [[ -n $dir ]] && dirs+=("$dir")
done
find "${dirs[@]}" -xdev -xtype f \( "${names[@]}" \) -print0 2>/dev/null | LC_ALL=C sort -z >"$work/corpus"
if [[ -n $sample ]]; then
    head -z -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -d '' -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "no $language grammar found" >&2
    exit 77
fi

# 0 when the tool accepts the file, in a directory of its own (a grammar
# may name its header's file).
tool_accepts() {
    local out=$work/out
    rm -rf "$out" && mkdir "$out"
    if [[ $tool == bison ]]; then
        (cd "$out" && timeout 60 bison -o "$out/gen.c" "$1" >/dev/null 2>&1)
    else
        (cd "$out" && timeout 60 flex -o "$out/gen.c" "$1" >/dev/null 2>&1)
    fi
}

# 0 when the linter finds no fault.
linter_accepts() {
    local status=0
    "$linter" --lang="$language" --no-hint "$1" >"$work/linter.out" 2>&1 || status=$?
    if ((status > 1)); then
        echo "parencheck-lint failed with status $status on $1" >&2
        cat "$work/linter.out" >&2
        exit 1
    fi
    return $status
}

# The syntax errors gcc finds in the C the tool wrote for a grammar (the
# headers it includes left out, some being elsewhere: errors of names and types
# are expected, and not counted), each with its line, which the tool's
# #line directives make the grammar's.
bracket_errors() {
    local grammar=$1 as=c
    case $grammar in
    *.yy | *.ypp | *.ll | *.lpp) as=c++ ;;
    esac
    if grep -Eq '%language *"[cC]\+\+"|%skeleton *"(lalr1|glr2?)\.cc"|%option *c\+\+' "$grammar"; then
        as=c++
    fi
    # The C, where the tool wrote it: a scanner may name its own file.
    local generated=$work/out/gen.c
    if [[ ! -f $generated ]]; then
        generated=$(find "$work/out" -name '*.c' -o -name '*.cc' -o -name '*.cpp' | head -n 1)
        [[ -n $generated ]] || return 0
    fi
    sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]].*//' "$generated" >"$work/out/stripped.c"
    LC_ALL=C gcc -fsyntax-only -w -x "$as" "$work/out/stripped.c" 2>&1 |
        grep -E "error: (expected .*(before|at end of input)|missing terminating|unterminated|stray)" |
        sed -E 's/^[^:]*:([0-9]+):[0-9]+: /\1: /' | LC_ALL=C sort -u || true
}
status=0
accepted=()
rejected=0
for original in "${originals[@]}"; do
    if ! tool_accepts "$original"; then
        rejected=$((rejected + 1))
        continue
    fi
    accepted+=("$original")
    if ! linter_accepts "$original"; then
        echo "DISAGREE $original: $tool accepts it, the linter reports"
        sed 's/^/  /' "$work/linter.out"
        status=1
    fi
done
echo "$language originals: ${#accepted[@]} accepted by $tool, all of which the linter must accept; $rejected that $tool rejects, not compared"

# One copy per accepted original with a brace or a parenthesis.
mkdir "$work/copies"
suffix=${language:0:1}
python3 - "$seed" "$work/copies" "$suffix" "${accepted[@]}" >"$work/copies.manifest" <<'EOF'
import os, random, sys

rng = random.Random(int(sys.argv[1]))
for number, original in enumerate(sys.argv[4:]):
    with open(original, 'rb') as file:
        data = file.read()
    found = [i for i, b in enumerate(data) if b in b'{}()']
    if not found:
        continue
    offset = rng.choice(found)
    bracket = chr(data[offset])
    change = rng.choice('-{}()' if bracket in '()' else '-{}')
    if change == '-':
        data = data[:offset] + data[offset + 1:]
        what = f"'{bracket}' deleted"
    else:
        data = data[:offset] + change.encode() + data[offset:]
        what = f"'{change}' inserted before '{bracket}'"
    line = data.count(b'\n', 0, offset) + 1
    ending = os.path.splitext(original)[1]
    copy = os.path.join(sys.argv[2], f'{number:05d}{ending}')
    with open(copy, 'wb') as file:
        file.write(data)
    sys.stdout.buffer.write(os.fsencode(f'{copy}\t{what} at {original}:{line}\n'))
EOF
copies=0
agree=0
judged=0
declare -A originals_of
while IFS=$'\t' read -r copy what; do
    original=${what##* at }
    originals_of[$copy]=${original%:*}
done <"$work/copies.manifest"
while IFS=$'\t' read -r copy what; do
    copies=$((copies + 1))
    tool_verdict=bad
    if tool_accepts "$copy"; then
        tool_verdict=good
    fi
    linter_verdict=bad
    if linter_accepts "$copy"; then
        linter_verdict=good
    fi
    if [[ $tool_verdict == "$linter_verdict" ]]; then
        agree=$((agree + 1))
        continue
    fi
    if [[ $tool_verdict == good ]]; then
        # The tool passes the copy's C on: where gcc finds a syntax error
        # in it that is not in the original's, on the same line, the fault
        # is real and the linter right.
        bracket_errors "$copy" >"$work/copy.errors"
        tool_accepts "${originals_of[$copy]}" || true
        bracket_errors "${originals_of[$copy]}" >"$work/original.errors"
        if [[ -n $(LC_ALL=C comm -13 "$work/original.errors" "$work/copy.errors") ]]; then
            judged=$((judged + 1))
            continue
        fi
    fi
    echo "DISAGREE $what: $tool says $tool_verdict, the linter $linter_verdict"
    sed 's/^/  /' "$work/linter.out"
done <"$work/copies.manifest"
echo "$language copies (seed $seed): $agree of $copies agree with $tool; $judged more where $tool passes the fault on to its C and gcc finds it"
exit $status
