#!/usr/bin/env python3
"""The first bracket fault of YAML files as PyYAML's scanner (yaml.scan, the
pure Python one) sees their brackets, reported in the linter's gnu form, as
reference_lint yaml reports it: nothing for a good file.

Usage: python3 yaml_oracle.py FILE...

The bracket tokens are FlowSequenceStart and FlowSequenceEnd ('[' ']') and
FlowMappingStart and FlowMappingEnd ('{' '}'). The scanner places a token
by its index among the decoded characters; the report places it by byte, as
the linter does, so the text before it is encoded back in UTF-8.

The scanner raises an error where it cannot go on. A quoted scalar that the
stream ends in ("found unexpected end of stream" while scanning it) is a
fault at its quote, after any closing bracket's and before any bracket's
left open, as the linter reports it. Another error leaves the rest
unknown: a closing bracket that is already a fault is still reported,
since nothing after it changes it; otherwise the file is named on one
line, "FILE: unreadable: MESSAGE", which the test counts apart. So is a
file that is not UTF-8, and one with a line break other than LF and CRLF
(a lone CR, U+0085, U+2028, U+2029), which the linter does not take for
one.

Exit status: 0, or 2 when a file cannot be opened (named on standard error,
the other files still checked) or PyYAML is missing.
"""

import re
import sys

from oracle_common import check_files, judge

try:
    import yaml
except ImportError:  # pragma: no cover
    yaml = None


def brackets(data):
    """The bracket tokens of a file's bytes, as (byte offset, bracket); why
    the scanner stopped before the end, or None when it read it all; and the
    quoted scalar left open at the end, as (byte offset, quote), or None."""
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError as error:
        return [], f'not UTF-8: {error}', None
    if re.search('\r(?!\n)|[\x85\u2028\u2029]', text):
        return [], 'a line break other than LF and CRLF', None
    kinds = {
        yaml.FlowSequenceStartToken: '[',
        yaml.FlowSequenceEndToken: ']',
        yaml.FlowMappingStartToken: '{',
        yaml.FlowMappingEndToken: '}',
    }
    found = []

    def offset(index):
        return len(text[:index].encode('utf-8'))

    def take(token):
        bracket = kinds.get(type(token))
        if bracket is not None:
            found.append((offset(token.start_mark.index), bracket))

    loader = yaml.Loader(text)
    try:
        while loader.check_token():
            take(loader.get_token())
    except yaml.YAMLError as error:
        # The tokens scanned before the error but held back, while a simple
        # key could still turn one of them into a key, come before it.
        for token in loader.tokens:
            take(token)
        trouble = error
    else:
        trouble = None
    finally:
        loader.dispose()
    if (isinstance(trouble, yaml.MarkedYAMLError) and trouble.context == 'while scanning a quoted scalar'
            and trouble.problem is not None and 'end of stream' in trouble.problem):
        start = offset(trouble.context_mark.index)
        return found, None, (start, data[start:start + 1].decode())
    if trouble is not None:
        return found, f'{type(trouble).__name__}: {getattr(trouble, "problem", None) or trouble}', None
    return found, None, None


def check(name, data):
    """What the oracle prints for one file."""
    return judge(name, data, *brackets(data))


def main(argv):
    if yaml is None:
        sys.stderr.write('yaml_oracle: PyYAML is missing\n')
        return 2
    return check_files('yaml_oracle', check, argv[1:])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
