#!/usr/bin/env python3
"""TOML's reference lexer and the linter against Python's tomllib, which
tells whether a file is TOML but not where its brackets are: on real files,
and on copies of them with one byte changed where the reference lexer sees
a bracket, or where it sees a bracket byte that is none.

Usage: python3 toml_oracle.py REFERENCE_LINT LINTER SEED ROUNDS WORK FILE...

A file that tomllib refuses is counted apart, not compared. For each file
that it accepts:
- the original: neither the reference (reference_lint toml) nor the linter
  (parencheck-lint --lang=toml --no-hint --no-config) reports a fault;
- ROUNDS loud copies, for a file with a bracket that the reference counts: that
  bracket deleted, or one of [ ] { } inserted just before it, drawn at
  random from SEED, each alike. The brackets that count balance in every TOML file, so
  tomllib must refuse the copy: one it accepts is a bracket the reference
  took for one where TOML has none (in a string, a comment). Both must
  report a fault, the same lines, at the same places;
- ROUNDS quiet copies, for a file with a byte of ( ) [ ] { } that the reference
  does not count: one of them deleted, drawn at random. tomllib must still
  accept the copy, which it would not had the byte been a bracket of
  TOML's; both must report nothing, as for the original.
Every disagreement is printed, and the exit status is 1; 0 when all agree.
"""

import os
import random
import subprocess
import sys
import tomllib

from oracle_common import by_file

BRACKET_BYTES = frozenset(b'()[]{}')


def accepted(data):
    """Whether tomllib reads these bytes as TOML."""
    try:
        tomllib.loads(data.decode('utf-8'))
    except (UnicodeDecodeError, tomllib.TOMLDecodeError):
        return False
    return True


def run(command, files):
    """The report lines of a checker over the files, by file; a checker
    reports a fault with status 1, which is no failure here."""
    if not files:
        return {}
    done = subprocess.run(command + files, stdout=subprocess.PIPE, check=False)
    if done.returncode > 1:
        sys.exit(f'toml_oracle: {command[0]} failed with status {done.returncode}')
    text = done.stdout.decode('utf-8', 'surrogateescape')
    return by_file(f'toml_oracle: {command[0]}', text.splitlines(keepends=True), None)


def reference_brackets(reference_lint, files):
    """The brackets the reference counts, as byte offsets, by file."""
    found = {name: [] for name in files}
    done = subprocess.run([reference_lint, '--brackets', 'toml'] + files, stdout=subprocess.PIPE, check=True)
    for line in done.stdout.decode('utf-8', 'surrogateescape').splitlines():
        name, offset, _ = line.rsplit(':', 2)
        found[name].append(int(offset))
    return found


def place(data, offset):
    """LINE:COLUMN of a byte, counted as the linter counts."""
    line = data.count(b'\n', 0, offset) + 1
    column = offset - data.rfind(b'\n', 0, offset)
    return f'{line}:{column}'


def make_copies(data, original, stem, offsets, others, rng, loud, quiet):
    """A loud copy of a file's bytes where it has a bracket, a quiet one
    where it has a bracket byte that is none, each named in its manifest
    with what was changed where."""
    if offsets:
        offset = rng.choice(offsets)
        change = rng.choice('-[]{}')
        if change == '-':
            copy = data[:offset] + data[offset + 1:]
            what = f"'{chr(data[offset])}' deleted"
        else:
            copy = data[:offset] + change.encode() + data[offset:]
            what = f"'{change}' inserted before '{chr(data[offset])}'"
        name = f'{stem}-loud.toml'
        with open(name, 'wb') as file:
            file.write(copy)
        loud[name] = f'{what} at {original}:{place(data, offset)}'
    if others:
        offset = rng.choice(others)
        name = f'{stem}-quiet.toml'
        with open(name, 'wb') as file:
            file.write(data[:offset] + data[offset + 1:])
        quiet[name] = f"'{chr(data[offset])}' deleted, not a bracket, at {original}:{place(data, offset)}"


def main(argv):
    reference_lint, linter, seed, rounds, work = argv[1:6]
    rng = random.Random(int(seed))
    originals = []
    refused = 0
    contents = {}
    for name in argv[6:]:
        with open(name, 'rb') as file:
            data = file.read()
        if accepted(data):
            originals.append(name)
            contents[name] = data
        else:
            refused += 1
    if not originals:
        sys.exit('toml_oracle: tomllib accepts none of the files')
    counted = reference_brackets(reference_lint, originals)

    # The copies, and what each is: a line of the manifest.
    loud = {}
    quiet = {}
    for number, original in enumerate(originals):
        data = contents[original]
        offsets = counted[original]
        counts = set(offsets)
        others = [i for i, byte in enumerate(data) if byte in BRACKET_BYTES and i not in counts]
        for round_ in range(int(rounds)):
            make_copies(data, original, os.path.join(work, f'{number:05d}-{round_:02d}'), offsets, others, rng,
                        loud, quiet)

    every = originals + list(loud) + list(quiet)
    said = {
        'reference': run([reference_lint, 'toml'], every),
        'linter': run([linter, '--lang=toml', '--no-hint', '--no-config'], every),
    }
    failures = []

    def disagree(name, what, why):
        shown = [f'DISAGREE {name} ({what}): {why}']
        for checker, reports in said.items():
            report = reports.get(name) or 'good\n'
            shown.append(f'  {checker + ":":11}' + report.replace('\n', '\n             ').rstrip())
        failures.append('\n'.join(shown))

    for name in originals:
        if name in said['reference'] or name in said['linter']:
            disagree(name, 'original', 'tomllib accepts it, yet a fault is reported')
    for name, what in loud.items():
        with open(name, 'rb') as file:
            if accepted(file.read()):
                disagree(name, what, 'tomllib accepts the copy: the reference counted a bracket that is none')
                continue
        if name not in said['reference']:
            disagree(name, what, 'the reference reports no fault')
        elif said['reference'].get(name) != said['linter'].get(name):
            disagree(name, what, 'the two reports differ')
    for name, what in quiet.items():
        with open(name, 'rb') as file:
            if not accepted(file.read()):
                disagree(name, what, 'tomllib refuses the copy: the reference skipped a bracket of TOML')
                continue
        if name in said['reference'] or name in said['linter']:
            disagree(name, what, 'tomllib accepts it, yet a fault is reported')
    for failure in failures:
        print(failure)
    print(f'{len(originals)} files that tomllib accepts ({refused} more refused, not compared), '
          f'{len(loud)} copies with a bracket changed, {len(quiet)} with a byte that is none deleted: '
          f'{len(failures)} disagreements')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
