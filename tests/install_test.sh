#!/usr/bin/env bash
# Installs the build into a fresh prefix and packs it as a .deb, then checks
# that both hold every program and the linter, a manual page for each name
# that man can open, the linter's bash completion, and the copyright file
# and changelog; and that the installed linter and its completion work.
# Usage: install_test.sh BUILD_DIR LINTER PROGRAM...
set -euo pipefail
build=$1
lint=$2
shift 2
programs=("$@")
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Without its tools the test cannot say anything: ctest counts 77 as skipped.
for tool in man:man-db dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "SKIP: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
man1=$work/prefix/share/man/man1
completion=share/bash-completion/completions/$lint
for doc in copyright changelog.gz; do
    [[ -f $work/prefix/share/doc/parencheck/$doc ]] || fail "share/doc/parencheck/$doc is not installed"
done
[[ -f $work/prefix/$completion ]] || fail "$completion is not installed"
for name in "${programs[@]}" "$lint"; do
    [[ -x $work/prefix/bin/$name ]] || fail "bin/$name is not installed"
    [[ -f $man1/$name.1.gz ]] || fail "share/man/man1/$name.1.gz is not installed"
    # Both ways a user opens a page outside the system's paths: by name along
    # a MANPATH, and by its file from anywhere else.
    for how in "--manpath=$work/prefix/share/man $name" "-l $man1/$name.1.gz"; do
        # shellcheck disable=SC2086 # the words of $how are meant to split
        text=$(cd / && MANWIDTH=80 man -P cat $how 2>&1) || fail "man $how: $text"
        grep -q "EXIT STATUS" <<<"$text" || fail "man $how does not show the page"
        grep -q -- "$name" <<<"$text" || fail "man $how does not name $name"
    done
done
for name in "${programs[@]}"; do
    out=$(printf '([)]' | "$work/prefix/bin/$name") || fail "installed $name failed"
    [[ $out == Mauvais* ]] || fail "installed $name answered: $out"
done

# The linter's page is its own, not one more link to the programs' page.
[[ ! -L $man1/$lint.1.gz ]] || fail "share/man/man1/$lint.1.gz is a link, not a page of its own"
text=$(MANWIDTH=80 man -P cat -l "$man1/$lint.1.gz" 2>&1) || true
grep -q "OUTPUT FORMATS" <<<"$text" || fail "man -l $lint.1.gz does not show the linter's own page"
printf '{"a": [1, 2}\n' >"$work/bad.json"
lint_status=0
out=$(cd "$work" && "$work/prefix/bin/$lint" bad.json 2>&1) || lint_status=$?
expected="bad.json:1:12: error: '}' does not close '['
bad.json:1:7: note: '[' opened here"
[[ $lint_status == 1 && $out == "$expected" ]] || fail "installed $lint on a bad file: status $lint_status, output: $out"

# The completion, as bash runs it: each line of the table is typed after the
# linter's name and completed, and the replies, sorted, must be those after
# the '|'. bash splits the words at spaces and around '=' (COMP_WORDBREAKS),
# and the cursor is at the end. No reply leaves the word to readline's own
# completion of file names. The values are those of the installed linter's
# --help.
completion_cases=(
    "--format=|github gnu sarif"
    "--format=g|github gnu"
    "--format |github gnu sarif"
    "--lang=|c cmake dockerfile html js lex lisp m4 make markdown python rst rust shell tex text toml yacc yaml"
    "--format=sarif --lang=t|tex text toml"
    "--|--color= --config= --format= --help --ignore-unknown --jobs= --lang= --no-config --no-hint --quiet --show-language --stdin-filename= --version"
    "-|--color= --config= --format= --help --ignore-unknown --jobs= --lang= --no-config --no-hint --quiet --show-language --stdin-filename= --version -j -q"
    "-- --f|"
    "bad.json |"
    "--format= |"
)
# Prints the replies for each case, one line each, after SETUP has defined
# the completion of the linter.
complete_cases() { # SETUP
    bash -c "$1"'
        program=$1
        shift
        registered=$(complete -p "${program##*/}") || exit 1
        function=${registered##*-F }
        function=${function%% *}
        for case in "$@"; do
            line="$program ${case%%|*}"
            read -ra COMP_WORDS <<<"${line//=/ = }"
            [[ $line == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
            COMPREPLY=()
            "$function"
            printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "
        done' complete_cases "$work/prefix/bin/$lint" "${completion_cases[@]}"
}
check_completion() { # HOW SETUP
    local replies i
    replies=$(complete_cases "$2") || {
        fail "$1: no completion for $lint"
        return
    }
    mapfile -t replies <<<"$replies"
    for i in "${!completion_cases[@]}"; do
        [[ ${replies[i]-} == "${completion_cases[i]#*|}" ]] ||
            fail "$1: '$lint ${completion_cases[i]%%|*}' completes to '${replies[i]-}'"
    done
}
check_completion "the completion file sourced" "source '$work/prefix/$completion'"
# bash-completion loads the file by the command's name from the data
# directories, the installed prefix's among them, on its first completion.
loader=/usr/share/bash-completion/bash_completion
if [[ -f $loader ]]; then
    mkdir "$work/no-user-completions"
    check_completion "bash-completion" "source $loader
        BASH_COMPLETION_USER_DIR='$work/no-user-completions' XDG_DATA_DIRS='$work/prefix/share'
        _completion_loader $lint"
else
    echo "bash-completion is missing (apt-get install bash-completion): its loading of the completion is not tried" >&2
fi

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
listing=$(dpkg-deb -c "$deb")
for doc in copyright changelog.gz; do
    grep -q "/usr/share/doc/parencheck/$doc\$" <<<"$listing" || fail "$deb lacks $doc"
done
for name in "${programs[@]}" "$lint"; do
    grep -q "/usr/bin/$name\$" <<<"$listing" || fail "$deb lacks bin/$name"
    grep -q "/usr/share/man/man1/$name.1.gz" <<<"$listing" || fail "$deb lacks the compressed page of $name"
done
grep -q "^-.* \./usr/share/man/man1/$lint.1.gz\$" <<<"$listing" || fail "$deb's page of $lint is not a file of its own"
grep -q "^-.* \./usr/$completion\$" <<<"$listing" || fail "$deb lacks $completion"
if grep "/usr/share/man/.*\.[0-9]\$" <<<"$listing"; then
    fail "$deb holds an uncompressed manual page"
fi
# The package depends on the package of each library that an installed
# program needs, and on nothing else: built as a user builds them, the
# programs need the C library alone and the linter the C++ runtime too; a
# sanitizer brings libraries of its own.
depends=$(dpkg-deb -f "$deb" Depends)
wanted=()
for name in "${programs[@]}" "$lint"; do
    binary=$work/prefix/bin/$name
    for library in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$binary" | awk -v library="$library" '$1 == library { print $3 }')
        # dpkg knows a library by the path its package ships, on either side
        # of the merge of /lib into /usr/lib.
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null) || true
        [[ -n $owner ]] || fail "no package holds $library ($path), which $name needs"
        wanted+=("${owner%%:*}")
    done
done
named=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends" | sort -u)
expected=$(printf '%s\n' "${wanted[@]}" | sort -u)
[[ $named == "$expected" ]] || fail "Depends is '$depends', where the programs need the packages ${expected//$'\n'/, }"

exit $status
