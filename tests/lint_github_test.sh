#!/usr/bin/env bash
# The --format=github lines, for file names holding every byte that GitHub's
# workflow commands give a meaning: each fault is one line, and each name and
# message is escaped as GitHub's own toolkit escapes them (@actions/core,
# packages/core/src/command.ts): escapeData replaces '%', CR and LF with
# %25, %0D and %0A; escapeProperty, for a value such as file=, does the
# same and also replaces ':' and ',' with %3A and %2C, which would otherwise
# end the value. The expected lines are built here from that rule alone.
# Usage: lint_github_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# The toolkit's two escapes, into the variable named first. '%' goes first,
# so that the escapes it brings are not escaped again.
escape_data() {
    local -n into=$1
    into=${2//'%'/%25}
    into=${into//$'\r'/%0D}
    into=${into//$'\n'/%0A}
}
escape_property() {
    local -n out=$1
    escape_data out "$2"
    out=${out//:/%3A}
    out=${out//,/%2C}
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

names=()
expected=()
# A file, its text, and the place and message of its fault, if it has one.
add_case() {
    printf '%s' "$2" >"$1"
    names+=("$1")
    if (($# > 2)); then
        local file message
        escape_property file "$1"
        escape_data message "$4"
        expected+=("::error file=$file,line=${3%:*},col=${3#*:},title=parencheck::$message")
    fi
}
add_case '100%.dat' ')' 1:1 "')' with nothing open"
add_case 'a:b.dat' '((' 1:2 "'(' is never closed"
# The wrong closing bracket's annotation stands alone: it says where the
# bracket it met was opened.
add_case 'x,y.dat' $'{\n  [(])' 2:5 "']' does not close '(' opened at 2:4"
add_case $'cr\r.dat' '[}' 1:2 "'}' does not close '[' opened at 1:1"
add_case $'lf\n.dat' $'\n\n)' 3:1 "')' with nothing open"
add_case $'all %:,\r\n%0A.dat' '(' 1:1 "'(' is never closed"
# A comment the file ends in, at its opening.
add_case 'comment.c' $'f(a);\nint x; /* ( */ /* )' 2:16 "'/*' is never closed"
add_case 'good.dat' '(a)[{}]'

# Every fault makes one line, whatever the bytes of its file's name.
output=$("$linter" --format=github -- "${names[@]}") && lint_status=0 || lint_status=$?
((lint_status == 1)) || fail "status $lint_status, not 1"
mapfile -t lines <<<"$output"
if ((${#lines[@]} != ${#expected[@]})); then
    fail "${#lines[@]} lines, not ${#expected[@]}: $(printf '\n  %s' "${lines[@]}")"
fi
for i in "${!expected[@]}"; do
    [[ ${lines[i]-} == "${expected[i]}" ]] || fail "line $((i + 1)) is '${lines[i]-}', not '${expected[i]}'"
done

# The hint is a notice of its own, at the line where the fix probably goes;
# --no-hint leaves it out.
printf '{\n  "tags": [\n    "a"\n  ,\n  "b": 1\n}\n' >hint.json
output=$("$linter" --format=github hint.json) || true
want=$'::error file=hint.json,line=6,col=1,title=parencheck::\'}\' does not close \'[\' opened at 2:11\n'
want+="::notice file=hint.json,line=4,col=3,title=parencheck::']' is probably missing before this line"
[[ $output == "$want" ]] || fail "with a hint: '$output', not '$want'"
output=$("$linter" --format=github --no-hint hint.json) || true
[[ $output == "${want%%$'\n'*}" ]] || fail "with --no-hint: '$output'"
exit $status
