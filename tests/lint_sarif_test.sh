#!/usr/bin/env bash
# The --format=sarif log, validated against the SARIF 2.1.0 schema with
# Python's jsonschema, then read as a SARIF viewer reads it: a result per
# bad file with its rule and place, the opener of a wrong closing bracket
# as a related location, a file that could not be read as a notification of
# a failed run, and every file name, whatever its bytes, given back whole
# by its percent-encoded URI.
#
# tests/schemas/sarif-schema-2.1.0.json.gz is the schema as OASIS publishes
# it in its SARIF repository (sarif-2.1/schema/sarif-schema-2.1.0.json),
# byte for byte, so that the test needs nothing outside the repository;
# compressed, as a third party's file that nobody here edits or reads.
# Usage: lint_sarif_test.sh LINTER SOURCE_DIR
set -euo pipefail
linter=$(realpath "$1")
schema=$2/tests/schemas/sarif-schema-2.1.0.json.gz
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import jsonschema' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [[ -z $python ]]; then
    # ctest counts 77 as skipped.
    echo "SKIP: no python3 can import jsonschema (apt-get install python3-jsonschema)" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" - "$linter" "$schema" "$work" <<'EOF'
import json
import os
import gzip
import re
import subprocess
import sys
import urllib.parse

import jsonschema

linter, schema_path, work = sys.argv[1:4]
failures = []


def fail(message):
    failures.append(message)


# The working directory is the base of relative names: its own name needs
# escaping as much as theirs.
run_dir = os.path.join(os.fsencode(work), b"run dir: 100%")
os.makedirs(os.path.join(run_dir, b"sub"))

# Name, text, and the fault expected: rule, line, column, and for a closing
# bracket of the wrong family the place of its opener.
CASES = [
    (b"good.dat", b"f(a[1]) {x}\n", None),
    (b"nothing.dat", b"a\n )", ("nothing-open", 2, 2, None)),
    (b"family.dat", b"{\n  [(])\n", ("wrong-family", 2, 5, (2, 4))),
    (b"open.dat", b"((\n", ("never-closed", 1, 2, None)),
    (b"with space.dat", b")", ("nothing-open", 1, 1, None)),
    (b"a:b,c.dat", b"[}", ("wrong-family", 1, 2, (1, 1))),
    (b"100%.dat", b"x(", ("never-closed", 1, 2, None)),
    (b"q?#[].dat", b"\n\n]", ("nothing-open", 3, 1, None)),
    (b"caf\xe9 \xff.dat", b"\xc3\xa9)", ("nothing-open", 1, 3, None)),
    (os.path.join(run_dir, b"sub", b"abs olute.dat"), b"([", ("never-closed", 1, 2, None)),
    (b"comment.c", b"f(a);\nint x; /* ( */ /* )", ("token-never-closed", 2, 16, None)),
]
MISSING = b"missing.dat"
STDIN_TEXT = b"x\n(("
STDIN_FAULT = ("never-closed", 2, 2, None)

for name, text, _ in CASES:
    with open(os.path.join(run_dir, name), "wb") as f:
        f.write(text)

# A URI reference holds nothing but these (RFC 3986); the schema's "uri"
# formats are not checked by jsonschema without a package Debian lacks.
URI = re.compile(r"([A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=]|%[0-9A-Fa-f]{2})*")
schema = json.load(gzip.open(schema_path, "rt", encoding="utf-8"))
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
validator = validator_class(schema)


def run(args, stdin, label):
    done = subprocess.run([linter, "--format=sarif", *args], cwd=run_dir, input=stdin, capture_output=True)
    try:
        log = json.loads(done.stdout.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        fail(f"{label}: the log is not JSON in UTF-8: {e}\n{done.stdout!r}")
        return done, None
    for error in validator.iter_errors(log):
        fail(f"{label}: against the schema, at /{'/'.join(map(str, error.absolute_path))}: {error.message}")
    check_uris(log, label)
    return done, log


def check_uris(node, label):
    if isinstance(node, dict):
        for key, value in node.items():
            if key in ("uri", "$schema") and not URI.fullmatch(value):
                fail(f"{label}: {value!r} is not a URI reference")
            check_uris(value, label)
    elif isinstance(node, list):
        for value in node:
            check_uris(value, label)


def path_of(uri, label):
    """The bytes of a URI's path, split as any URI reader splits it: a raw
    ':', '?' or '#' from a name would make a scheme, a query or a fragment
    of part of it."""
    parts = urllib.parse.urlsplit(uri)
    if parts.netloc or parts.query or parts.fragment:
        fail(f"{label}: {uri!r} has more than a path: {parts}")
    return parts.scheme, urllib.parse.unquote_to_bytes(parts.path)


def name_of(location):
    """The file name a physical location's artifact gives back, as bytes;
    None for one described rather than named."""
    artifact = location["artifactLocation"]
    if "uri" not in artifact:
        return None
    scheme, path = path_of(artifact["uri"], "a location")
    if (scheme, artifact.get("uriBaseId")) in (("", "SRCROOT"), ("file", None)):
        return path
    fail(f"{artifact} is neither relative to SRCROOT nor a file URI")
    return None


def check_fault(result, rules, name, expected, what):
    rule, line, column, opened_at = expected
    if result.get("ruleId") != rule:
        fail(f"{what}: ruleId {result.get('ruleId')!r}, not {rule!r}")
    index = result.get("ruleIndex")
    if not isinstance(index, int) or not 0 <= index < len(rules) or rules[index]["id"] != rule:
        fail(f"{what}: ruleIndex {index!r} does not point at the rule {rule!r}")
    (location,) = result["locations"]
    place = location["physicalLocation"]
    if name_of(place) != name:
        fail(f"{what}: the location names {name_of(place)!r}")
    if "uri" not in place["artifactLocation"] and "description" not in place["artifactLocation"]:
        fail(f"{what}: the artifact is neither named nor described")
    region = place["region"]
    if (region["startLine"], region["startColumn"]) != (line, column):
        fail(f"{what}: region {region}, not line {line} column {column}")
    related = result.get("relatedLocations")
    if opened_at is None:
        if related is not None:
            fail(f"{what}: relatedLocations where nothing was opened: {related}")
        return
    if not related or len(related) != 1:
        fail(f"{what}: no single related location for the opener: {related}")
        return
    opener = related[0]["physicalLocation"]
    if name_of(opener) != name:
        fail(f"{what}: the opener's location names {name_of(opener)!r}")
    if (opener["region"]["startLine"], opener["region"]["startColumn"]) != opened_at:
        fail(f"{what}: the opener is at {opener['region']}, not {opened_at}")
    if "opened here" not in related[0].get("message", {}).get("text", ""):
        fail(f"{what}: the opener's location says {related[0].get('message')}")


def check_run(log, label):
    (sarif_run,) = log["runs"]
    driver = sarif_run["tool"]["driver"]
    if driver.get("name") != "parencheck-lint":
        fail(f"{label}: tool.driver.name is {driver.get('name')!r}")
    base = sarif_run.get("originalUriBaseIds", {}).get("SRCROOT", {}).get("uri", "")
    if path_of(base, label) != ("file", run_dir + b"/"):
        fail(f"{label}: SRCROOT is {base!r}, not the working directory")
    return sarif_run, driver.get("rules", [])


# Every kind of fault, every awkward name, standard input among the files
# and a file that is not there: one result per bad file, in order, and a
# run that says it did not check everything.
files = [name for name, _, _ in CASES]
args = files[:3] + [b"-"] + files[3:5] + [MISSING] + files[5:]
done, log = run(args, STDIN_TEXT, "all files")
if done.returncode != 2:
    fail(f"a missing file among bad ones: status {done.returncode}, not 2")
if log is not None:
    sarif_run, rules = check_run(log, "all files")
    expected = []
    for arg in args:
        if arg == b"-":
            expected.append((None, STDIN_FAULT, "standard input"))
        for name, _, fault in CASES:
            if name == arg and fault is not None:
                expected.append((name, fault, os.fsdecode(name)))
    results = sarif_run["results"]
    if len(results) != len(expected):
        fail(f"{len(results)} results for {len(expected)} bad files: {results}")
    for result, (name, fault, what) in zip(results, expected):
        check_fault(result, rules, name, fault, what)
    (invocation,) = sarif_run["invocations"]
    if invocation.get("executionSuccessful") is not False:
        fail(f"a missing file: executionSuccessful is {invocation.get('executionSuccessful')!r}")
    notifications = invocation.get("toolExecutionNotifications", [])
    named = [name_of(loc["physicalLocation"]) for n in notifications for loc in n.get("locations", [])]
    if named != [MISSING]:
        fail(f"the notifications name {named}, not only {MISSING!r}")
    if not all(n.get("level") == "error" and n.get("message", {}).get("text") for n in notifications):
        fail(f"a notification is not an error with a message: {notifications}")
    if MISSING not in done.stderr:
        fail(f"the error stream does not name {MISSING!r}: {done.stderr!r}")

# Without trouble the run succeeded, whatever it found: status 0 for good
# files, 1 for a bad one, and no notification either way.
for args, stdin, status, count in [
    ([b"good.dat", b"-"], b"(a)\n", 0, 0),
    ([b"good.dat", b"family.dat"], b"", 1, 1),
]:
    label = b" ".join(args).decode()
    done, log = run(args, stdin, label)
    if done.returncode != status:
        fail(f"{label}: status {done.returncode}, not {status}")
    if log is not None:
        sarif_run, _ = check_run(log, label)
        if len(sarif_run["results"]) != count:
            fail(f"{label}: {len(sarif_run['results'])} results, not {count}")
        (invocation,) = sarif_run["invocations"]
        if invocation.get("executionSuccessful") is not True or "toolExecutionNotifications" in invocation:
            fail(f"{label}: the invocation is {invocation}")

# The hint is a further related location, with its words: after the
# opener's for a bracket of the wrong family, alone for one never closed;
# --no-hint leaves it out.
with open(os.path.join(run_dir, b"hint.json"), "wb") as f:
    f.write(b'{\n  "tags": [\n    "a"\n  ,\n  "b": 1\n}\n')
with open(os.path.join(run_dir, b"hint.py"), "wb") as f:
    f.write(b"def f(a,\n      b:\n    return a\n")
for args, want in [
    ([b"hint.json"], [((2, 11), "opened here"), ((4, 3), "']' is probably missing before this line")]),
    ([b"hint.py"], [((2, 9), "')' is probably missing at the end of this line")]),
    ([b"--no-hint", b"hint.json"], [((2, 11), "opened here")]),
]:
    label = b" ".join(args).decode()
    done, log = run(args, b"", label)
    if log is None:
        continue
    (result,) = log["runs"][0]["results"]
    related = result.get("relatedLocations", [])
    got = [((r["physicalLocation"]["region"]["startLine"], r["physicalLocation"]["region"]["startColumn"]),
            r["message"]["text"]) for r in related]
    if len(got) != len(want) or any(g[0] != w[0] or w[1] not in g[1] for g, w in zip(got, want)):
        fail(f"{label}: related locations {got}, not {want}")
    if len({r["id"] for r in related}) != len(related):
        fail(f"{label}: related locations share an id: {related}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
