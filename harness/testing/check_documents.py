#!/usr/bin/env python3
"""Reads report documents with real parsers; exits 1 with the complaints.

  check_documents.py json-lines
      standard input must be JSON lines: every line one strict JSON object
      (valid UTF-8, no NaN or Infinity, nothing after the object), the last
      one ended by a line feed.
  check_documents.py recorded DIR
      every document the test programs left in DIR for the host to read (the
      Windows build under Wine cannot start this machine's parsers): NAME.jsonl
      as JSON lines, NAME.xml with xmllint, NAME.junit.xml with xmllint against
      the JUnit schema beside this file. A DIR holding no document fails too:
      the programs that should have left some did not.
"""
import json
import os
import subprocess
import sys

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata", "junit.xsd")


def json_lines_complaint(data):
    """None when data is JSON lines, else what is wrong."""

    def no_constants(name):
        raise ValueError("not JSON: " + name)

    if not data.endswith(b"\n"):
        return "the last line has no line feed"
    for line in data[:-1].split(b"\n"):
        try:
            if not isinstance(json.loads(line, parse_constant=no_constants), dict):
                return "not an object: %r" % line
        except ValueError as error:
            return "%s: %r" % (error, line)
    return None


def xmllint_complaint(path, schema):
    command = ["xmllint", "--noout"] + (["--schema", SCHEMA] if schema else []) + [path]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode == 0:
        return None
    return run.stdout.decode("utf-8", "replace").strip() or "xmllint exited with %d" % run.returncode


def recorded(directory):
    names = sorted(os.listdir(directory)) if os.path.isdir(directory) else []
    complaints = []
    for name in names:
        path = os.path.join(directory, name)
        if name.endswith(".jsonl"):
            with open(path, "rb") as document:
                complaint = json_lines_complaint(document.read())
        elif name.endswith(".junit.xml"):
            complaint = xmllint_complaint(path, schema=True)
        elif name.endswith(".xml"):
            complaint = xmllint_complaint(path, schema=False)
        else:
            complaint = "not a document this check reads"
        if complaint is not None:
            # One line names the document; the parser's further lines are indented below it.
            complaints.append("%s: %s" % (path, complaint.replace("\n", "\n    ")))
    if not names:
        complaints.append("%s: no documents were left to check" % directory)
    for complaint in complaints:
        print(complaint)
    print("%d documents checked, %d rejected" % (len(names), len(complaints) if names else 0))
    return 1 if complaints else 0


def main(arguments):
    if arguments == ["json-lines"]:
        complaint = json_lines_complaint(sys.stdin.buffer.read())
        if complaint is not None:
            print(complaint)
            return 1
        return 0
    if len(arguments) == 2 and arguments[0] == "recorded":
        return recorded(arguments[1])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
