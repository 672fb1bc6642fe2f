#!/usr/bin/env python3
"""The first bracket fault of CMake files as Pygments' CMake lexer sees
their brackets, reported in the linter's gnu form, as reference_lint cmake
reports it: nothing for a good file.

Usage: python3 cmake_oracle.py FILE...

The brackets are Pygments' Punctuation tokens ( and ), the '{' that ends
its Operator tokens "${" and "$ENV{", and its Operator tokens }. CMake's
own parser lists no tokens, so Pygments stands in; it reads a part of
cmake-language(7) otherwise, and a file that holds such a part is named on
one line, "FILE: unreadable: WHY", which the test counts apart, rather than
compared:
- a reference inside a reference or a generator expression: Pygments takes
  "${a_${b}}" as "${", "a_${b", "}" and a byte "}", and "$<T:${x}>" as one
  expression whose "${" is no reference;
- a reference through the end of its argument: Pygments' "${" takes any
  bytes to the next '}', so that in "${a)}" the ')' that ends CMake's
  argument is a byte of the name;
- a backslash in a quoted argument: Pygments ends "a\\")" at the escaped
  quote, so the quoted ')' counts and the rest of the file is misread;
- an unquoted argument that begins with a backslash: Pygments takes the
  whole run of non-blanks after it, "\\(a)" with its real ')', as a string;
- a '(' inside an unquoted argument: Pygments' rule for one takes '(' as
  a byte of it, so that "a(b)" closes a parenthesis it never opened, and
  after a '(' too many every command's own "f(" is such an argument;
- a bracket argument or comment, in Pygments 2.14 (Debian 12's), which
  has no rule for them (2.20 has): "#[[" is a line comment there, "[[ ( ]]"
  an argument and a parenthesis;
- a byte no rule of Pygments' takes (an Error token): an unclosed quote,
  "$" that begins no reference ("$CACHE{" among them, which it does not
  know), code out of a command.
Pygments' token places count characters; the report places them by byte,
as the linter does, over the file decoded as UTF-8 with its bad bytes kept.

Exit status: 0, or 2 when a file cannot be opened (named on standard error,
the other files still checked) or Pygments is missing.
"""

import re
import sys

from oracle_common import check_files, first_fault, report

try:
    from pygments.lexers import CMakeLexer
    from pygments.token import Comment, Error, Name, Operator, Punctuation, String
except ImportError:
    CMakeLexer = None


# A bracket argument's or comment's opening, and its whole.
BRACKET_OPENING = re.compile(r'#?\[(=*)\[')


def whole_bracket(value):
    """Whether a token that begins with a bracket opening ends with its
    close."""
    opening = BRACKET_OPENING.match(value)
    close = ']' + opening.group(1) + ']'
    return len(value) >= opening.end() + len(close) and value.endswith(close)


def brackets(data):
    """The brackets of a file's bytes, as (byte offset, bracket), and why
    Pygments misreads it, or None."""
    text = data.decode('utf-8', 'surrogateescape')
    found = []
    chars = offset = 0
    lexer = CMakeLexer(stripnl=False, ensurenl=False)
    for index, token, value in lexer.get_tokens_unprocessed(text):
        offset += len(text[chars:index].encode('utf-8', 'surrogateescape'))
        chars = index
        if token is Name.Variable and any(r in value for r in ('${', '$ENV{', '$CACHE{')):
            return found, 'a reference inside a reference or a generator expression'
        if token is Name.Variable and any(b in value for b in ' \t\r\n()#"'):
            return found, 'a reference through the end of its argument'
        if token is String.Double and '\\' in value:
            return found, 'a backslash in a quoted argument'
        if token is String and value.startswith('\\'):
            return found, 'an unquoted argument that begins with a backslash'
        if token is String and '(' in value:
            return found, "a '(' inside an unquoted argument"
        if token in (String, Comment) and BRACKET_OPENING.match(value) and not whole_bracket(value):
            return found, 'a bracket argument or comment, which its version does not know'
        if token is Error:
            return found, f'a byte it has no rule for, {value!r}'
        if token is Punctuation and value in ('(', ')'):
            found.append((offset, value))
        elif token is Operator and value in ('${', '$ENV{'):
            found.append((offset + len(value) - 1, '{'))
        elif token is Operator and value == '}':
            found.append((offset, '}'))
    return found, None


def check(name, data):
    """What the oracle prints for one file."""
    found, trouble = brackets(data)
    if trouble is not None:
        return f'{name}: unreadable: Pygments misreads {trouble}\n'
    fault = first_fault(found)
    return report(name, data, fault) if fault is not None else ''


def main(argv):
    if CMakeLexer is None:
        sys.stderr.write('cmake_oracle: needs Pygments (python3-pygments)\n')
        return 2
    return check_files('cmake_oracle', check, argv[1:])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
