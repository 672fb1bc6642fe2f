#!/usr/bin/env bash
# JavaScript's reference lexer against acorn's tokenizer, through
# tests/oracles/js_oracle.mjs: on every .js, .mjs and .cjs file under /usr
# (npm's own modules, Debian's JavaScript libraries, the scripts of
# documentation), or on the first SAMPLE of them in sorted order, and on
# copies of each with one change made where acorn sees a bracket token: the
# token deleted, or one of ([{)]} inserted just before it, drawn at random
# from ORACLE_SEED (default 1); ORACLE_ROUNDS such pairs of copies a file
# (default 1 with a SAMPLE, 5 without). Every file whose two reports differ
# is printed, with both reports, and fails the test; a file that acorn
# cannot read whole is counted apart. acorn reads neither JSX nor
# TypeScript, so .jsx and .ts files are left out.
#
# CHECKER is the reference lexer's reference_lint, or the linter itself,
# parencheck-lint, whose reports are the same lines without its hint.
#
# acorn is taken from the npm prefix JS_ORACLE_NPM, else NPM_PREFIX, and
# installed there with npm when it is missing.
# Usage: oracle_js_test.sh CHECKER SOURCE_DIR NPM_PREFIX [SAMPLE]
set -euo pipefail
reference_lint=$(realpath "$1")
case $(basename "$reference_lint") in
reference_lint) as_js=(js) ;;
*) as_js=(--lang=js --no-hint) ;;
esac
oracle=$2/tests/oracles/js_oracle.mjs
export JS_ORACLE_NPM=${JS_ORACLE_NPM:-$3}
sample=${4:-}
seed=${ORACLE_SEED:-1}
if [[ -n $sample ]]; then
    rounds=${ORACLE_ROUNDS:-1}
else
    rounds=${ORACLE_ROUNDS:-5}
fi

# ctest counts 77 as skipped.
if ! command -v node >/dev/null; then
    echo "SKIP: node is missing (apt-get install nodejs)" >&2
    exit 77
fi
if [[ ! -f $JS_ORACLE_NPM/node_modules/acorn/package.json ]]; then
    if ! command -v npm >/dev/null; then
        echo "SKIP: npm is missing (apt-get install npm)" >&2
        exit 77
    fi
    mkdir -p "$JS_ORACLE_NPM"
    # The quick test and the slow one may both get here at once: one
    # installs, the other waits and finds it done.
    if ! flock "$JS_ORACLE_NPM/.install-lock" bash -c '
        [[ -f $1/node_modules/acorn/package.json ]] ||
            timeout 240 npm install --prefix "$1" acorn@8 --no-audit --no-fund' bash "$JS_ORACLE_NPM" >&2; then
        echo "SKIP: acorn is missing and npm could not install it (npm install --prefix $JS_ORACLE_NPM acorn@8)" >&2
        exit 77
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Names with a tab or a line break are left out: the lists below are lines.
find /usr -xdev -xtype f \( -name '*.js' -o -name '*.mjs' -o -name '*.cjs' \) \
    ! -name $'*\t*' ! -name $'*\n*' -print | LC_ALL=C sort >"$work/corpus"
if [[ -n $sample ]]; then
    head -n "$sample" "$work/corpus" >"$work/sample"
    mv "$work/sample" "$work/corpus"
fi
mapfile -t originals <"$work/corpus"
if ((${#originals[@]} == 0)); then
    echo "SKIP: no JavaScript file under /usr (apt-get install nodejs)" >&2
    exit 77
fi

# Both reports of a list of files; reference_lint exits 1 for a fault, which
# is no failure here.
run_both() {
    local name=$1
    shift
    node "$oracle" "$@" >"$work/$name.oracle"
    local status=0
    "$reference_lint" "${as_js[@]}" "$@" >"$work/$name.reference" || status=$?
    if ((status > 1)); then
        echo "reference_lint failed with status $status" >&2
        exit 1
    fi
}

# Compares the reports file by file. MANIFEST has a line per file: its name,
# a tab, and what it is, shown with a disagreement. A report's lines begin
# with the name of their file.
compare() {
    local label=$1 manifest=$2 oracle_out=$3 reference_out=$4
    awk -v label="$label" '
        function file_of(line) {
            if (match(line, /:[0-9]+:[0-9]+: (error|note): /))
                return substr(line, 1, RSTART - 1)
            printf "%s: a line with no file: %s\n", label, line
            broken = 1
            exit
        }
        function shown(report) {
            if (report == "")
                return "good"
            gsub(/\n/, "\n             ", report)
            sub(/[ \n]+$/, "", report)
            return report
        }
        FILENAME == ARGV[1] {
            tab = index($0, "\t")
            names[++count] = substr($0, 1, tab - 1)
            what[count] = substr($0, tab + 1)
            next
        }
        FILENAME == ARGV[2] && match($0, /: unreadable: /) {
            unreadable[substr($0, 1, RSTART - 1)] = 1
            next
        }
        FILENAME == ARGV[2] {
            file = file_of($0)
            said[file] = said[file] $0 "\n"
            next
        }
        { found[file_of($0)] = found[file_of($0)] $0 "\n" }
        END {
            if (broken)
                exit 2
            for (i = 1; i <= count; ++i) {
                name = names[i]
                if (name in unreadable) {
                    ++skipped
                    continue
                }
                ++files
                if (said[name] == found[name]) {
                    ++agree
                    continue
                }
                printf "DISAGREE %s (%s)\n", name, what[i]
                printf "  oracle:    %s\n", shown(said[name])
                printf "  reference: %s\n", shown(found[name])
            }
            printf "%s: %d of %d files agree; %d more unreadable by acorn, not compared\n",
                label, agree, files, skipped
            exit agree != files
        }' "$manifest" "$oracle_out" "$reference_out"
}

for original in "${originals[@]}"; do
    printf '%s\toriginal\n' "$original"
done >"$work/originals.manifest"
run_both originals "${originals[@]}"
status=0
compare originals "$work/originals.manifest" "$work/originals.oracle" "$work/originals.reference" || status=1
# The originals acorn cannot read are few, and each is worth a look.
grep ': unreadable: ' "$work/originals.oracle" || true

# Where a '/' after a '}' or a keyword begins a regular expression, acorn
# guesses from the tokens before; the files above hold few such places, so
# here are some, a text a line (printf's %b escapes), each read wrongly as a
# division or the other way round by a changed report.
mkdir "$work/cases"
number=0
while IFS= read -r text; do
    printf '%b' "$text" >"$work/cases/$number.js"
    printf '%s\t%s\n' "$work/cases/$number.js" "$text"
    number=$((number + 1))
done >"$work/cases.manifest" <<'EOF'
a /[)]/ 1
f(a) /[)]/ 1
x = {} /[)]/ 1
return {} /[)]/ 1
x = {a: {} /[)]/ 1}
(a ? b : {} /[)]/ 1)
if (a) {}\n/[)]/.test(b)
function f() {}\n/[)]/.test(b)
f = () => {}\n/[)]/.test(b)
{ {} /[)]/ }
a: {} /[)]/
switch (a) { case 1: {} /[)]/ }
return\n{}\n/[)]/
try {} finally {}\n/[)]/
try /[)]/ 1
if (a) /[)]/.test(b)
while (a) /[)]/.test(b)
a++ /[)]/ 1
x = ++/[)]/.lastIndex
x.return /[)]/ 1
x?.typeof /[)]/ 1
of /[)]/ 1
for (x of /[)]/) {}
typeof /[)]/
this /[)]/ 1
`${ {a: 1} }` /[)]/ 1
`${/[)]/}`
`a${ `b${ c( }` }`
x = /[/(]/ + /[\\]/(]/ + /\\/[(]/
'\\')' + "\\\\" )
EOF
mapfile -t cases < <(cut -f1 "$work/cases.manifest")
run_both cases "${cases[@]}"
compare cases "$work/cases.manifest" "$work/cases.oracle" "$work/cases.reference" || status=1

mkdir "$work/copies"
node "$oracle" --mutate "$seed" "$rounds" "$work/copies" <"$work/corpus" >"$work/copies.manifest"
mapfile -t copies < <(cut -f1 "$work/copies.manifest")
run_both copies "${copies[@]}"
compare "copies (seed $seed, $rounds rounds)" "$work/copies.manifest" "$work/copies.oracle" \
    "$work/copies.reference" || status=1
exit $status
