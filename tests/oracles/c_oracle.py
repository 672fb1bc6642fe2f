#!/usr/bin/env python3
"""The first bracket fault of C, C++, Objective-C and CUDA files, from clang.

usage: c_oracle.py FILE...

prints the linter's gnu-form report of each file, nothing for a good one.

The tokens are clang's raw lexer's (clang -cc1 -dump-raw-tokens), which
knows comments, literals, splices, raw strings and digit separators but no
directive; the preprocessor's rules for brackets are applied here to its
tokens, written apart from the reference's:

- A directive is a '#' that is the first token of its line (blanks and
  comments before it do not count) and every token up to the next line's
  first. Its brackets are checked on their own: a closing bracket of another
  family than the one open in the directive is a fault, one with nothing
  open in it is not (a directive closes nothing of the code's, and
  #define END } closes nothing at all), and none joins the code's nesting.
- Each branch of #if/#ifdef/#ifndef ... #elif/#else ... #endif starts from
  the nesting at its #if; after #endif the nesting is the deepest a branch
  left, the earliest of equal depths. The first branch of "#if 0" (the digit
  zero alone) is skipped, directives in it included, and leaves the nesting
  at its #if; the raw lexer does not skip it, this does.
- A conditional still open at the end ends there.
- A comment or a literal that the file ends in, which the raw lexer makes an
  unknown token that runs to the end, is a fault at its first byte (a raw
  string's prefix, a literal's quote past any other prefix), after any
  closing bracket's and before any bracket's left open, as the linter
  reports it: "'/*' is never closed". A literal that its line ends is none.

Digraphs are not brackets and '%:' opens no directive: the linter counts the
bracket bytes. Lines and columns of reports count bytes, a line ending at
'\\n', as the linter counts them; clang's own line numbers (which '\\r' also
ends) serve only to find a token's byte.
"""

import os
import re
import subprocess
import sys
import tempfile

# By the file's name, as the linter will choose: clang's -x for it. A .h
# file is read as C++, as the linter reads it: C's headers lex the same.
SUFFIXES = [
    ('.c', 'c'), ('.h', 'c++'),
    ('.cc', 'c++'), ('.cpp', 'c++'), ('.cxx', 'c++'), ('.hpp', 'c++'), ('.hh', 'c++'),
    ('.hxx', 'c++'), ('.C', 'c++'), ('.H', 'c++'), ('.tcc', 'c++'),
    ('.m', 'objective-c'), ('.mm', 'objective-c++'),
    ('.cu', 'cuda'), ('.cuh', 'cuda'),
]

BRACKET_KINDS = {
    'l_paren': b'(', 'r_paren': b')', 'l_square': b'[', 'r_square': b']', 'l_brace': b'{', 'r_brace': b'}',
}
CLOSER = {b'(': b')', b'[': b']', b'{': b'}'}
SPLICE = re.compile(rb'\\[ \t\v\f]*(?:\r\n|\n\r|\n|\r)')
BLANK = re.compile(rb'[ \t\n\r\v\f\0]*')


def clang_language(path):
    directory, name = os.path.split(path)
    # A C++ library's headers are C++ whatever their names: <vector>.
    if 'c++' in directory.split('/') and '.' not in name:
        return 'c++'
    for suffix, language in SUFFIXES:
        if len(name) > len(suffix) and name.endswith(suffix):
            return language
    return None


def clang_line_starts(data):
    """Where each of clang's lines begins: '\\r\\n', '\\n' and '\\r' end one."""
    starts = [0]
    for m in re.finditer(rb'\r\n|\n|\r', data):
        starts.append(m.end())
    return starts


class Token:
    __slots__ = ('kind', 'offset', 'text', 'clean', 'start_of_line')

    def __init__(self, kind, offset, text, start_of_line):
        self.kind = kind
        self.offset = offset
        self.text = text
        self.clean = SPLICE.sub(b'', text)
        self.start_of_line = start_of_line

    def significant(self):
        if self.kind == 'comment':
            return False
        return not (self.kind == 'unknown' and BLANK.fullmatch(self.clean))

    def bracket(self):
        b = BRACKET_KINDS.get(self.kind)
        return b if b is not None and self.clean == b else None

    def bracket_offset(self):
        """The bracket's own byte: the token's last, after any splice."""
        return self.offset + len(self.text) - 1


def raw_tokens(path, data):
    language = clang_language(path)
    if language is None:
        raise ValueError('not a C, C++, Objective-C or CUDA file by its name')
    # clang writes the dump a few bytes at a time, unbuffered: into a file
    # that costs half the time it takes into a pipe.
    with tempfile.TemporaryFile() as dump:
        run = subprocess.run(['clang', '-cc1', '-dump-raw-tokens', '-x', language, path],
                             stdout=subprocess.DEVNULL, stderr=dump, check=False)
        dump.seek(0)
        out = dump.read()
    if run.returncode != 0:
        raise ValueError('clang: ' + out.decode(errors='replace').strip())
    loc = re.compile(rb'\tLoc=<' + re.escape(os.fsencode(path)) + rb':(\d+):(\d+)>\n')
    starts = clang_line_starts(data)
    records = []
    pos = 0
    for m in loc.finditer(out):
        records.append((out[pos:m.start()], starts[int(m[1]) - 1] + int(m[2]) - 1))
        pos = m.end()
    if pos != len(out):
        raise ValueError('clang printed what is not a token: ' + repr(out[pos:pos + 80]))
    # Whitespace is kept: the tokens cover the file end to end, each up to
    # the next one's first byte, from the first past a UTF-8 byte order mark.
    first = 3 if data.startswith(b'\xef\xbb\xbf') else 0
    tokens = []
    for k, (record, offset) in enumerate(records):
        end = records[k + 1][1] if k + 1 < len(records) else len(data)
        text = data[offset:end]
        kind = record.split(b' ', 1)[0].decode()
        # The flags follow the spelling: read them from the end, where no
        # spelling can reach.
        unclean = b" [UnClean='" + text + b"']"
        if record.endswith(unclean):
            record = record[:-len(unclean)]
        if record.endswith(b' [LeadingSpace]'):
            record = record[:-len(b' [LeadingSpace]')]
        start_of_line = record.endswith(b' [StartOfLine]')
        if start_of_line:
            record = record[:-len(b' [StartOfLine]')]
        if not record.endswith(b"'\t") or (k == 0 and offset != first) or end < offset:
            raise ValueError('clang printed a token this does not follow: ' + repr(record[:80]))
        tokens.append(Token(kind, offset, text, start_of_line))
    return tokens


class Fault(Exception):
    def __init__(self, *report):
        super().__init__()
        self.report = report


def close(open_brackets, offset, bracket, nothing_open_is_fault):
    if bracket in CLOSER:
        open_brackets.append((offset, bracket))
        return
    if not open_brackets:
        if nothing_open_is_fault:
            raise Fault('nothing', offset, bracket)
        return
    opened_at, opener = open_brackets.pop()
    if CLOSER[opener] != bracket:
        raise Fault('family', offset, bracket, opened_at, opener)


RAW_PREFIX = re.compile(rb'(?:u8|u|U|L)?R"')
QUOTE_PREFIX = re.compile(rb'(?:u8|u|U|L)?(?=["\'])')
RAW_DELIMITER = re.compile(rb'[^ ()\\\t\v\f\n\r"]{0,16}\(')


def left_open(tokens):
    """The comment or literal the file ends in, as (offset, spelling), or
    None: the last token, unknown to the raw lexer, that a "/*" or a quote
    opens and no line's end cuts short."""
    if not tokens or tokens[-1].kind != 'unknown':
        return None
    t = tokens[-1]
    if t.clean.startswith(b'/*'):
        return t.offset, '/*'
    if b'\n' in t.clean or b'\r' in t.clean:
        return None
    raw = RAW_PREFIX.match(t.text)
    if raw:
        delimiter = RAW_DELIMITER.match(t.text, raw.end())
        opening = t.text[:delimiter.end()] if delimiter else raw.group()
        return t.offset, opening.decode()
    prefix = QUOTE_PREFIX.match(t.clean)
    if prefix is None:
        return None
    return t.offset + prefix.end(), t.clean[prefix.end():prefix.end() + 1].decode()


def first_fault(tokens):
    """The fault as a Fault's report tuple, or None."""
    # Lines of significant tokens: each is (first token is '#', tokens).
    lines = []
    at_line_start = True
    for t in tokens:
        if t.start_of_line:
            at_line_start = True
        if not t.significant():
            continue
        if at_line_start:
            lines.append([])
            at_line_start = False
        lines[-1].append(t)
    nesting = []
    # Each open conditional: [nesting at #if, deepest a branch left, skipping]
    conditionals = []
    skipped_inner = 0
    try:
        for line in lines:
            is_directive = line[0].kind == 'hash' and line[0].clean == b'#'
            skipping = bool(conditionals) and conditionals[-1][2]
            if not is_directive:
                if not skipping:
                    for t in line:
                        b = t.bracket()
                        if b is not None:
                            close(nesting, t.bracket_offset(), b, True)
                continue
            name = line[1].clean if len(line) > 1 and line[1].kind == 'raw_identifier' else b''
            if name in (b'if', b'ifdef', b'ifndef'):
                role = 'if'
            elif name in (b'elif', b'else', b'elifdef', b'elifndef'):
                role = 'else'
            elif name == b'endif':
                role = 'endif'
            else:
                role = None
            if skipping:
                if role == 'if':
                    skipped_inner += 1
                    continue
                if skipped_inner > 0:
                    if role == 'endif':
                        skipped_inner -= 1
                    continue
                if role is None:
                    continue
            own = []
            for t in line:
                b = t.bracket()
                if b is not None:
                    close(own, t.bracket_offset(), b, False)

            def leave_branch():
                entry = conditionals[-1]
                if entry[1] is None or len(nesting) > len(entry[1]):
                    entry[1] = list(nesting)

            if role == 'if':
                zero = (name == b'if' and len(line) == 3 and line[2].kind == 'numeric_constant'
                        and line[2].clean == b'0')
                conditionals.append([list(nesting), None, zero])
            elif role == 'else' and conditionals:
                leave_branch()
                conditionals[-1][2] = False
                nesting = list(conditionals[-1][0])
            elif role == 'endif' and conditionals:
                leave_branch()
                nesting = conditionals.pop()[1]
        unclosed = left_open(tokens)
        if unclosed is not None:
            raise Fault('token', *unclosed)
        while conditionals:
            entry = conditionals.pop()
            if entry[1] is None or len(nesting) > len(entry[1]):
                entry[1] = nesting
            nesting = entry[1]
        if nesting:
            raise Fault('open', nesting[-1][0], nesting[-1][1])
    except Fault as fault:
        return fault.report
    return None


def place(data, offset):
    line = data.count(b'\n', 0, offset) + 1
    column = offset - data.rfind(b'\n', 0, offset)
    return f'{line}:{column}'


def report(name, data, fault):
    if fault is None:
        return ''
    kind, offset = fault[0], fault[1]
    bracket = fault[2] if kind == 'token' else fault[2].decode()
    where = f'{name}:{place(data, offset)}: '
    if kind == 'nothing':
        return f"{where}error: '{bracket}' with nothing open\n"
    if kind in ('open', 'token'):
        return f"{where}error: '{bracket}' is never closed\n"
    opener = fault[4].decode()
    return (f"{where}error: '{bracket}' does not close '{opener}'\n"
            f"{name}:{place(data, fault[3])}: note: '{opener}' opened here\n")


def main(argv):
    status = 0
    for name in argv:
        try:
            with open(name, 'rb') as f:
                data = f.read()
            tokens = raw_tokens(name, data)
        except (OSError, ValueError) as e:
            print(f'c_oracle.py: {name}: {e}', file=sys.stderr)
            status = 2
            continue
        text = report(name, data, first_fault(tokens))
        sys.stdout.write(text)
        if text and status == 0:
            status = 1
    sys.stdout.flush()
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
