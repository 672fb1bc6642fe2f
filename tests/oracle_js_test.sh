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
# shellcheck source=SCRIPTDIR/oracle_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/oracle_common.sh"
oracle_checker "$1" js
oracle=(node "$2/tests/oracles/js_oracle.mjs")
oracle_unreadable='unreadable by acorn'
export JS_ORACLE_NPM=${JS_ORACLE_NPM:-$3}
sample=${4:-}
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
# The reports are compared by Python.
oracle_python '' 'python3 is missing (apt-get install python3)'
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

oracle_workdir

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

oracle_check_originals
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
oracle_check cases cases "${cases[@]}"

mkdir "$work/copies"
"${oracle[@]}" --mutate "$seed" "$rounds" "$work/copies" <"$work/corpus" >"$work/copies.manifest"
mapfile -t copies < <(cut -f1 "$work/copies.manifest")
oracle_check copies "copies (seed $seed, $rounds rounds)" "${copies[@]}"
exit "$oracle_status"
