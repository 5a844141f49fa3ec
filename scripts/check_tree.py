#!/usr/bin/env python3
"""Checks the shape of the source tree; exits 1 with one line per problem.

- No two files share a name (CMakeLists.txt aside).
- Code outside harness/ includes only the public headers (<proctor/...>) of the
  harness, never its folders' own headers; the one exception is the few
  helpers shared with this repository's test programs (<proctor_shared/...>,
  under harness/shared/include, handed out by a target that is never
  installed), which no public header may include.
- Inside the harness, folders include only folders below them:
  run -> report -> term -> platform -> core, run -> check -> core,
  options -> core; testing and fuzz may include anything, unit tests
  (*_test.cpp) may include testing, and those of check may include run, which
  gives the checks a test to run in; public headers include only public
  headers.
- The tools the tests judge (tools/NAME) share no code with the harness: they
  include none of its headers, public ones included.
- For each program path given (e.g. build/bin/reminder_ingest): no test-only
  symbol (proctor::testing, GoogleTest) is linked into it; a program named for
  a folder under tools/ (e.g. build/bin/tock) has no symbol of the harness at all.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HARNESS_FOLDERS = ["core", "platform", "options", "term", "report", "check", "run", "testing", "fuzz"]
# The shared helpers: spelled <proctor_shared/NAME>, they lie under this folder.
SHARED_PREFIX = "proctor_shared"
SHARED_DIR = "harness/shared/include/proctor_shared"
# What each harness folder may include besides itself and the public headers.
MAY_INCLUDE = {
    "core": set(),
    "platform": {"core"},
    "options": {"core"},
    "term": {"platform", "core"},
    "report": {"term", "platform", "core"},
    "check": {"core"},
    "run": {"check", "report", "options", "term", "platform", "core"},
    "testing": set(HARNESS_FOLDERS),
    "fuzz": set(HARNESS_FOLDERS),
}
# What the unit tests of a folder may include beyond it.
TEST_MAY_INCLUDE = {"check": {"run"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def tracked_files():
    out = subprocess.check_output(["git", "ls-files", "--cached", "--others", "--exclude-standard"], cwd=ROOT, text=True)
    return [f for f in out.splitlines() if os.path.exists(os.path.join(ROOT, f))]


def main():
    problems = []
    files = tracked_files()

    seen = {}
    for f in files:
        name = os.path.basename(f)
        if name == "CMakeLists.txt":
            continue
        if name in seen:
            problems.append(f"two files named {name}: {seen[name]} and {f}")
        seen[name] = f

    for f in files:
        if not f.endswith((".cpp", ".hpp", ".h")):
            continue
        text = open(os.path.join(ROOT, f), encoding="utf-8").read()
        parts = f.split("/")
        for spelled in INCLUDE.findall(text):
            first = spelled.split("/")[0]
            if parts[0] == "tools" and "/" in spelled and (first in ["proctor", "harness", SHARED_PREFIX] + HARNESS_FOLDERS):
                problems.append(f"{f}: a tool includes the harness's header {spelled}")
                continue
            if first == SHARED_PREFIX:
                if f.startswith("harness/include/"):
                    problems.append(f"{f}: a public header includes the shared helper {spelled}, which is not installed")
                elif not os.path.isfile(os.path.join(ROOT, SHARED_DIR, spelled[len(SHARED_PREFIX) + 1:])):
                    problems.append(f"{f}: includes {spelled}, which is not one of the shared helpers")
                continue
            if first not in HARNESS_FOLDERS or "/" not in spelled:
                continue
            if parts[0] != "harness":
                problems.append(f"{f}: includes the harness's internal header {spelled}")
            elif parts[1] == "include":
                problems.append(f"{f}: a public header includes the internal header {spelled}")
            elif f.endswith("_test.cpp") and (first == "testing" or first in TEST_MAY_INCLUDE.get(parts[1], set())):
                continue  # a unit test program may use the harness's test-only code
            elif first != parts[1] and first not in MAY_INCLUDE.get(parts[1], set()):
                problems.append(f"{f}: {parts[1]} may not include {spelled} (layering)")

    tools = {f.split("/")[1] for f in files if f.startswith("tools/") and f.count("/") >= 2}
    for program in sys.argv[1:]:
        symbols = subprocess.check_output(["nm", "-C", program], text=True)
        is_tool = os.path.splitext(os.path.basename(program))[0] in tools
        for line in symbols.splitlines():
            name = line.split(" ", 2)[-1]
            if is_tool and "proctor" in name.lower():
                problems.append(f"{program}: a tool has the harness's code linked in: {line.strip()}")
                break
            if "proctor::testing" in line or "testing::" in name.split("(")[0]:
                problems.append(f"{program}: test-only symbol linked in: {line.strip()}")
                break

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
