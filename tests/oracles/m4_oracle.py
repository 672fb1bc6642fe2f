#!/usr/bin/env python3
"""The verdict of GNU m4 on files of m4 as autoconf sets it: for each file,
one line, "FILE: good", "FILE: bad: quote" (m4's "end of file in string",
a '[' never closed) or "FILE: bad: call" (its "end of file in argument
list", a macro call's '(' never closed).

Usage: python3 m4_oracle.py FILE...

m4 runs with every builtin prefixed (m4 -P), quotes '[' and ']', comments
'#' to the end of the line, and "dnl" as m4_dnl, as autoconf has them.
Every builtin but m4_dnl is then undefined, and every name that the file
follows at once by '(' is defined as a macro that expands to nothing: m4
gathers each such call's arguments, counting their parentheses, as it
would for autoconf's macros, and nothing the file says changes how m4
reads the rest (a changequote is a call like any other). A newline is
added at the end, so that a comment on the last line is no "end of file
in comment".

m4 reads a ']' outside quotes as text, and so reports nothing for it.

Exit status: 0, or 2 when a file cannot be opened (named on standard
error, the other files still checked) or m4 is missing.
"""

import re
import shutil
import subprocess
import sys

BUILTINS = """__file__ __gnu__ __line__ __program__ __unix__ builtin changecom
changequote changeword debugfile debugmode decr define defn divert divnum
dumpdef errprint esyscmd eval format ifdef ifelse include incr index indir
len m4exit m4wrap maketemp mkstemp patsubst popdef pushdef regexp shift
sinclude substr syscmd sysval traceoff traceon translit undefine
undivert""".split()

CALLED = re.compile(rb"[A-Za-z_][A-Za-z0-9_]*(?=\()")


def preamble(data):
    lines = [
        b"m4_changequote([,])m4_dnl",
        b"m4_define([oracle_define], m4_defn([m4_define]))m4_dnl",
        b"m4_define([oracle_undefine], m4_defn([m4_undefine]))m4_dnl",
        b"m4_define([dnl], m4_defn([m4_dnl]))m4_dnl",
    ]
    for name in BUILTINS:
        lines.append(b"oracle_undefine([m4_" + name.encode() + b"])m4_dnl")
    for name in sorted(set(CALLED.findall(data)) - {b"dnl", b"m4_dnl"}):
        lines.append(b"oracle_define([" + name + b"], [])m4_dnl")
    lines.append(b"oracle_undefine([oracle_define])m4_dnl")
    lines.append(b"oracle_undefine([oracle_undefine])m4_dnl")
    return b"\n".join(lines) + b"\n"


def verdict(data):
    run = subprocess.run(["m4", "-P"], input=preamble(data) + data + b"\n", capture_output=True, check=False)
    errors = run.stderr.decode("utf-8", "replace")
    if "end of file in string" in errors:
        return "bad: quote"
    if "end of file in argument list" in errors:
        return "bad: call"
    if run.returncode != 0:
        return "trouble: " + errors.strip().replace("\n", " | ")
    return "good"


def main():
    if shutil.which("m4") is None:
        print("m4 is missing", file=sys.stderr)
        return 2
    status = 0
    for name in sys.argv[1:]:
        try:
            with open(name, "rb") as file:
                data = file.read()
        except OSError as error:
            print(f"{name}: {error.strerror}", file=sys.stderr)
            status = 2
            continue
        sys.stdout.write(f"{name}: {verdict(data)}\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
