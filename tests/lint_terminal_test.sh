#!/usr/bin/env bash
# The linter on a real terminal, tmux's: a report shows its line and a caret
# under the column, in colour; NO_COLOR and --color=never take the colour
# away but leave the lines; through a pipe the plain lines of before come.
# Usage: lint_terminal_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
if ! command -v tmux >/dev/null; then
    echo "SKIP: tmux is missing (apt-get install tmux)" >&2
    exit 77
fi
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

work=$(mktemp -d)
# One server, a session for each screen: a server killed and started again
# at once may still be on its way out.
socket=parencheck-test-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf 'int main() {\n  f(a[1);\n}\n' >w.c

# Runs the command in a fresh pane of 100 columns and prints what the pane
# shows at its end: with its escapes when $2 is -e.
screen() { # COMMAND [-e]
    # Each call runs in a subshell of its own: its number names the session.
    local session=s$BASHPID
    rm -f done
    tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 100 -y 30 -c "$work" \
        "env TERM=xterm-256color $1; touch done; sleep 60"
    for _ in $(seq 100); do
        [[ -e done ]] && break
        sleep 0.05
    done
    [[ -e done ]] || fail "no end of: $1"
    tmux -L "$socket" capture-pane -p ${2:-} -t "$session" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

plain=$'w.c:2:8: error: \')\' does not close \'[\'\n    2 |   f(a[1);\n      |        ^\nw.c:2:6: note: \'[\' opened here\n    2 |   f(a[1);\n      |      ^'
esc=$'\e'

shown=$(screen "$linter w.c")
[[ $shown == "$plain" ]] || fail "on a terminal: got
$shown"
coloured=$(screen "$linter w.c" -e)
[[ $coloured == *"$esc["* ]] || fail "on a terminal, no colour: $coloured"
for quiet in "NO_COLOR=1 $linter w.c" "$linter --color=never w.c"; do
    shown=$(screen "$quiet" -e)
    [[ $shown == "$plain" ]] || fail "$quiet: got
$shown"
done
piped=$(screen "$linter w.c | cat" -e)
[[ $piped == $'w.c:2:8: error: \')\' does not close \'[\'\nw.c:2:6: note: \'[\' opened here' ]] ||
    fail "through a pipe: got
$piped"
exit $status
