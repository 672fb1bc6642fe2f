#!/usr/bin/env python3
"""What the oracles share: the first fault of a list of brackets, its report
in the linter's gnu form, the loop over the files named; and, for the tests
that source tests/oracle_common.sh, the comparison of two reports and the
copies with one bracket changed.

An oracle module gives brackets(data), which returns the bracket tokens of a
file's bytes as a list of (byte offset, bracket), and why the oracle stopped
before the end, or None when it read it all (and may return more after).

Usage: python3 oracle_common.py compare LABEL MANIFEST ORACLE REFERENCE UNREADABLE
       python3 oracle_common.py copies MODULE SUFFIX SEED DIR FILE...

compare reads two reports, the oracle's and the checker's, groups their
lines by the file they name, and prints each file of MANIFEST (a line per
file: its name, a tab, what it is) whose two reports differ, with both;
then a count, its files that the oracle found unreadable (its lines
"FILE: unreadable: WHY") counted apart, as "UNREADABLE, not compared".
Exit status: 0 when all agree, 1 when one does not.

copies makes, for each FILE that MODULE's brackets() reads whole and finds a
bracket in, one copy in DIR named NUMBER.SUFFIX (NUMBER the FILE's place
among them all): one bracket, drawn at random from SEED, deleted, or one
of ([{)]} inserted just before it. It prints its manifest: a line per
copy, its name, a tab, the change and where it was made.
"""

import bisect
import importlib
import os
import random
import re
import sys

OPENERS = '([{'
CLOSER_OF = {'(': ')', '[': ']', '{': '}'}


def line_starts(data):
    """The byte offset of each line's start: lines end at b'\\n', as the
    linter counts them."""
    return [0] + [m.end() for m in re.finditer(b'\n', data)]


def first_fault(found, left_open=None):
    """The first fault of brackets that join one nesting, then of a token
    (a string, a quoted scalar) left open, given as (offset, its opening),
    as a tuple whose first item is its kind, or None."""
    still_open = []
    for offset, bracket in found:
        if bracket in OPENERS:
            still_open.append((offset, bracket))
            continue
        if not still_open:
            return ('nothing_open', offset, bracket)
        opened_at, opener = still_open.pop()
        if CLOSER_OF[opener] != bracket:
            return ('wrong_family', offset, bracket, opened_at, opener)
    if left_open is not None:
        return ('token_left_open', *left_open)
    if still_open:
        offset, bracket = still_open[-1]
        return ('left_open', offset, bracket)
    return None


def report(name, data, fault):
    """The linter's gnu form of a fault."""
    starts = line_starts(data)

    def where(offset):
        line = bisect.bisect_right(starts, offset)
        return f'{name}:{line}:{offset - starts[line - 1] + 1}: '

    kind, offset, bracket = fault[:3]
    if kind == 'nothing_open':
        return f"{where(offset)}error: '{bracket}' with nothing open\n"
    if kind == 'wrong_family':
        opened_at, opener = fault[3:]
        return (f"{where(offset)}error: '{bracket}' does not close '{opener}'\n"
                f"{where(opened_at)}note: '{opener}' opened here\n")
    return f"{where(offset)}error: '{bracket}' is never closed\n"


def judge(name, data, found, trouble, left_open):
    """What an oracle prints for a file whose brackets it read up to its
    trouble: a closing bracket that is already a fault stays one, since
    nothing after it changes it; otherwise the rest is unknown and the file
    is named unreadable."""
    fault = first_fault(found, left_open)
    if trouble is not None and (fault is None or fault[0] == 'left_open'):
        return f'{name}: unreadable: {trouble}\n'
    return report(name, data, fault) if fault is not None else ''


def check_files(program, check, names):
    """Prints check(name, data) for each file; 2 when one cannot be opened
    (named on standard error, the others still checked), else 0."""
    status = 0
    out = sys.stdout.buffer
    for name in names:
        try:
            with open(name, 'rb') as file:
                data = file.read()
        except OSError as error:
            sys.stderr.write(f'{program}: {name}: {error.strerror}\n')
            status = 2
            continue
        out.write(os.fsencode(check(name, data)))
    out.flush()
    return status


REPORT_LINE = re.compile(r'(.*):\d+:\d+: (?:error|note): ')
UNREADABLE_LINE = re.compile(r'(.*): unreadable: ')


def by_file(label, lines, unreadable):
    """The report lines of a checker or an oracle, by the file they name; a
    file the oracle names unreadable goes into the set unreadable, if one is
    given."""
    reports = {}
    for line in lines:
        bad = UNREADABLE_LINE.match(line) if unreadable is not None else None
        if bad:
            unreadable.add(bad.group(1))
            continue
        match = REPORT_LINE.match(line)
        if not match:
            sys.exit(f'{label}: a line with no file: {line!r}')
        reports[match.group(1)] = reports.get(match.group(1), '') + line
    return reports


def lines_of(path):
    with open(path, 'rb') as lines:
        return [line.decode('utf-8', 'surrogateescape') for line in lines]


def compare(label, manifest, oracle, reference, unreadable_by):
    unreadable = set()
    said = by_file(label, lines_of(oracle), unreadable)
    found = by_file(label, lines_of(reference), None)
    files = agree = 0
    with open(manifest, 'rb') as entries:
        for entry in entries:
            name, what = entry.decode('utf-8', 'surrogateescape').rstrip('\n').split('\t')
            if name in unreadable:
                continue
            files += 1
            if said.get(name, '') == found.get(name, ''):
                agree += 1
                continue
            print(f'DISAGREE {name} ({what})')
            print('  oracle:    ' + (said.get(name) or 'good\n').replace('\n', '\n             ').rstrip())
            print('  reference: ' + (found.get(name) or 'good\n').replace('\n', '\n             ').rstrip())
    print(f'{label}: {agree} of {files} files agree; {len(unreadable)} more {unreadable_by}, not compared')
    return int(agree != files)


def copies(module, suffix, seed, out_dir, originals):
    brackets = importlib.import_module(module).brackets
    rng = random.Random(int(seed))
    for number, original in enumerate(originals):
        with open(original, 'rb') as file:
            data = file.read()
        found, trouble = brackets(data)[:2]
        if trouble is not None or not found:
            continue
        offset, bracket = rng.choice(found)
        change = rng.choice('-([{)]}')
        if change == '-':
            data = data[:offset] + data[offset + 1:]
            what = f"'{bracket}' deleted"
        else:
            data = data[:offset] + change.encode() + data[offset:]
            what = f"'{change}' inserted before '{bracket}'"
        starts = line_starts(data)
        line = sum(1 for start in starts if start <= offset)
        copy = os.path.join(out_dir, f'{number:05d}.{suffix}')
        with open(copy, 'wb') as file:
            file.write(data)
        where = f'{original}:{line}:{offset - starts[line - 1] + 1}'
        sys.stdout.buffer.write(os.fsencode(f'{copy}\t{what} at {where}\n'))
    return 0


def main(argv):
    if argv[1:2] == ['compare'] and len(argv) == 7:
        return compare(*argv[2:])
    if argv[1:2] == ['copies'] and len(argv) >= 6:
        return copies(argv[2], argv[3], argv[4], argv[5], argv[6:])
    sys.stderr.write('usage: oracle_common.py compare LABEL MANIFEST ORACLE REFERENCE UNREADABLE\n'
                     '       oracle_common.py copies MODULE SUFFIX SEED DIR FILE...\n')
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
