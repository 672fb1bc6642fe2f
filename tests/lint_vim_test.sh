#!/usr/bin/env bash
# The linter's default output, read by vim with its default errorformat, as
# `:cexpr system(...)` or `:make` reads a compiler's: each error and note
# becomes a valid quickfix entry on the right file, line and column, and
# jumping to it opens that file there.
#
# Vim takes for the file name the shortest start of the line that
# ":LINE:COLUMN:" follows, so names with spaces, with colons (even a colon
# and a digit) and with '%' come through whole, and they are tried below. A
# name that itself holds ":LINE:COLUMN:" cannot be told from the place by
# any reader of this form, and is not tried.
# Usage: lint_vim_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
if ! command -v vim >/dev/null; then
    # ctest counts 77 as skipped.
    echo "SKIP: vim is missing (apt-get install vim)" >&2
    exit 77
fi
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# NAME|TEXT (printf format)|the quickfix entries it gives, FILE|LINE|COLUMN|TEXT
# one per ';'-separated item.
cases=(
    "bad.c|int main() {\n  f(a[1);\n}\n|bad.c|2|8|error: ')' does not close '[';bad.c|2|6|note: '[' opened here"
    "with space.dat|a\n  )|with space.dat|2|3|error: ')' with nothing open"
    "c:d.dat|((\n|c:d.dat|1|2|error: '(' is never closed"
    "v:1:d.dat|x\n{[\n|v:1:d.dat|2|2|error: '[' is never closed"
    "50%.dat|[)|50%.dat|1|2|error: ')' does not close '[';50%.dat|1|1|note: '[' opened here"
    "good.dat|f(x)\n|"
)
names=()
expected=()
for case in "${cases[@]}"; do
    IFS='|' read -r name text entries <<<"$case"
    # shellcheck disable=SC2059 # the text is a printf format on purpose
    printf -- "$text" >"$name"
    names+=("$name")
    if [[ -n $entries ]]; then
        IFS=';' read -r -a items <<<"$entries"
        expected+=("${items[@]}")
    fi
done
printf '%s\n' "${names[@]}" >names.txt

# The entries as vim holds them, one per line: FILE|LINE|COLUMN|VALID|TEXT,
# then where each jump lands: FILE|LINE|COLUMN, or the error it raised.
cat >read_errors.vim <<'EOF'
set nomore
let s:names = readfile('names.txt')
cgetexpr system(shellescape($LINTER) . ' ' . join(map(copy(s:names), 'shellescape(v:val)')))
let s:entries = []
for s:e in getqflist()
    call add(s:entries, join([bufname(s:e.bufnr), s:e.lnum, s:e.col, s:e.valid, trim(s:e.text)], '|'))
endfor
call writefile(s:entries, 'entries.txt')
let s:jumps = []
for s:i in range(1, len(s:entries))
    try
        if s:i == 1
            cfirst
        else
            execute 'cc' s:i
        endif
        call add(s:jumps, join([bufname('%'), line('.'), col('.')], '|'))
    catch
        call add(s:jumps, 'jump ' . s:i . ': ' . v:exception)
    endtry
endfor
call writefile(s:jumps, 'jumps.txt')
qall!
EOF
LINTER=$linter timeout 60 vim -N -u NONE -i NONE -Es -S read_errors.vim </dev/null || true
if [[ ! -f entries.txt || ! -f jumps.txt ]]; then
    fail "vim wrote no quickfix list"
    exit 1
fi

mapfile -t entries <entries.txt
mapfile -t jumps <jumps.txt
if ((${#entries[@]} != ${#expected[@]})); then
    fail "vim holds ${#entries[@]} entries, not ${#expected[@]}: $(printf '\n  %s' "${entries[@]}")"
fi
for i in "${!expected[@]}"; do
    IFS='|' read -r file line column text <<<"${expected[i]}"
    [[ ${entries[i]-} == "$file|$line|$column|1|$text" ]] ||
        fail "entry $((i + 1)): vim holds '${entries[i]-nothing}', not '$file|$line|$column|1|$text'"
    [[ ${jumps[i]-} == "$file|$line|$column" ]] ||
        fail "jump $((i + 1)) lands on '${jumps[i]-nothing}', not '$file|$line|$column'"
done
exit $status
