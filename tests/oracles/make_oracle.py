#!/usr/bin/env python3
"""What GNU make says of Makefiles' references: one line a file,
"FILE: bad: MESSAGE" when make stops at a reference or a conditional it
cannot end, "FILE: stopped: MESSAGE" when it stops for another reason
before reading the file whole, "FILE: good" otherwise.

Usage: python3 make_oracle.py FILE...

Each file is read by make -n in an empty directory of its own, its default
goal made unconditionally (-B) and by keeping going (-k), with $(MAKE) as
":" so that no recursive make runs: make expands a rule's targets and
prerequisites, an immediate assignment (":=") and a conditional's line as
it reads them, and the recipes of the goals it would run, and stops at the
first reference it cannot end ("unterminated variable reference",
"unterminated call to function") or conditional it cannot read ("invalid
syntax in conditional"). A deferred variable's value ("=") and a recipe
make never runs are never expanded: make is silent on them, so that a fault
there is one make cannot see.

Exit status: 0, or 2 when make is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

BAD = re.compile(
    r"\*\*\* (unterminated variable reference|unterminated call to function[^.]*"
    r"|invalid syntax in conditional)"
)
# What make says once it has read the whole file.
READ_WHOLE = ("No targets",)
STOP = re.compile(r"\*\*\* (.*)\.  Stop\.")


def verdict(path):
    """What make says of the file at path."""
    with tempfile.TemporaryDirectory() as empty:
        try:
            run = subprocess.run(
                ["make", "-f", os.path.abspath(path), "-n", "-k", "-B", "--no-builtin-rules",
                 "--no-print-directory", "MAKE=:", "MAKEFLAGS="],
                cwd=empty, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE, timeout=20, env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"})
        except subprocess.TimeoutExpired:
            return "stopped: timeout"
    errors = run.stderr.decode("utf-8", "replace")
    bad = BAD.search(errors)
    if bad:
        return "bad: " + bad.group(1)
    stop = STOP.search(errors)
    if stop and not stop.group(1).startswith(READ_WHOLE):
        return "stopped: " + stop.group(1)
    return "good"


def main():
    if shutil.which("make") is None:
        print("make_oracle.py: make is missing", file=sys.stderr)
        return 2
    for path in sys.argv[1:]:
        sys.stdout.buffer.write(os.fsencode(f"{path}: {verdict(path)}\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
