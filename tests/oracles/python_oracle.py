#!/usr/bin/env python3
"""The first bracket fault of Python files as Python 3.11's own tokenize
module sees their brackets, reported in the linter's gnu form, as
reference_lint python reports it: nothing for a good file.

Usage: python3 python_oracle.py FILE...

The bracket tokens are the OP tokens ( ) [ ] { }. tokenize places a token
by line and by character in the decoded line; the report places it by byte,
as the linter does, so the line's text before the token is encoded back in
the file's own encoding (and, on the first line, after a UTF-8 BOM, which
tokenize drops).

tokenize stops short of some files. At the end of a file that leaves a
bracket or a string open it raises TokenError, but only after giving every
token, so the report is whole. A string still open there, "EOF in
multi-line string", is a fault at its first quote (its prefix is skipped),
after any closing bracket's and before any bracket's left open, as the
linter reports it, its quotes in the words of a bracket never closed.
Before the end, an IndentationError, or an encoding it cannot read, leaves
the rest unknown: a closing bracket that is already a fault is still
reported, since nothing after it changes it; otherwise the file is named on
one line, "FILE: unreadable: MESSAGE", which the test counts apart.

Exit status: 0, or 2 when a file cannot be opened (named on standard error,
the other files still checked) or this is not Python 3.11, whose tokenize
keeps an f-string as one string token where 3.12's splits it.
"""

import codecs
import io
import sys
import tokenize

from oracle_common import check_files, judge, line_starts

BRACKETS = frozenset('()[]{}')


def byte_offset(data, starts, encoding, bom, row, column):
    """The byte offset of tokenize's (row, column): the column counts the
    characters of the decoded line, after a UTF-8 BOM on the first."""
    start = starts[row - 1] + (bom if row == 1 else 0)
    end = starts[row] if row < len(starts) else len(data)
    text = data[start:end].decode(encoding, 'surrogateescape')
    return start + len(text[:column].encode(encoding, 'surrogateescape'))


def brackets(data):
    """The bracket tokens of a file's bytes, as (byte offset, bracket); why
    tokenize stopped before the end, or None when it read it all; and the
    string left open at the end, as (byte offset of its first quote, its
    quotes), or None."""
    starts = line_starts(data)
    bom = len(codecs.BOM_UTF8) if data.startswith(codecs.BOM_UTF8) else 0
    encoding = 'utf-8'
    found = []
    left_open = None
    try:
        for token in tokenize.tokenize(io.BytesIO(data).readline):
            if token.type == tokenize.ENCODING:
                encoding = token.string
            elif token.type == tokenize.OP and token.string in BRACKETS:
                row, column = token.start
                byte_column = len(token.line[:column].encode(encoding))
                if row == 1:
                    byte_column += bom
                found.append((starts[row - 1] + byte_column, token.string))
    except tokenize.TokenError as error:
        # Raised at the end only, after the last token.
        if error.args[0] == 'EOF in multi-line string':
            quote = byte_offset(data, starts, encoding, bom, *error.args[1])
            while data[quote:quote + 1] not in (b'"', b"'"):
                quote += 1  # past the prefix
            quotes = data[quote:quote + 3]
            left_open = (quote, quotes.decode() if quotes in (b'"""', b"'''") else quotes[:1].decode())
    except (SyntaxError, UnicodeDecodeError) as error:
        # IndentationError is a SyntaxError; so is an unknown encoding.
        return found, f'{type(error).__name__}: {error}', None
    return found, None, left_open


def check(name, data):
    """What the oracle prints for one file."""
    return judge(name, data, *brackets(data))


def main(argv):
    if sys.version_info[:2] != (3, 11):
        sys.stderr.write(f'python_oracle: needs Python 3.11, not {sys.version.split()[0]}\n')
        return 2
    return check_files('python_oracle', check, argv[1:])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
