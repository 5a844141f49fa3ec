#!/usr/bin/env python3
"""Checks that the README and docs/ say what the repository does.

    check_docs.py BUILD_DIR

BUILD_DIR holds a built bin/reminder_ingest. Checked:
  - every relative link points at a file that exists;
  - every `./scripts/...` command names an executable script, and CI's
    `.ci/run` runs the test command the README gives;
  - a block after `<!-- checked: COMMAND -->` is exactly what COMMAND prints
    (run from the repository's top directory);
  - every command line that runs a test program (`reminder_ingest`,
    `my_tests`) takes options the program accepts: it is run as a listing;
  - every keyword given to `proctor_discover_tests(...)` is one the function
    takes;
  - every environment variable the harness names for its settings is in the
    reference's table, and every variable of that table is read somewhere;
  - the number of files the README says a first `./scripts/run.sh` compiles is
    what a tree configured as that script does it would compile.
Prints one line per problem and exits 1 when there is any.
"""
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
problems = []


def problem(where, text):
    problems.append(f"{where}: {text}")


def documents():
    yield TOP / "README.md"
    yield from sorted((TOP / "docs").glob("*.md"))


def code_blocks(lines):
    """Yields (first line number, [lines]) of indented and fenced blocks."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            start = i + 1
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
            yield start, lines[start:i]
            i += 1
            continue
        if line.startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
            start = i
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                i += 1
            block = lines[start:i]
            while block and block[-1].strip() == "":
                block.pop()
            yield start, [b[4:] for b in block]
            continue
        i += 1


def check_links(path, text):
    for match in re.finditer(r"\]\(([^)#\s]+)(#[^)]*)?\)", text):
        target = match.group(1)
        if "://" in target:
            continue
        if not (path.parent / target).exists():
            line = text.count("\n", 0, match.start()) + 1
            problem(f"{path.relative_to(TOP)}:{line}", f"link to {target}, which does not exist")


def check_scripts(path, text):
    for match in re.finditer(r"(?<![\w/.])\./scripts/([\w.-]+)", text):
        script = TOP / "scripts" / match.group(1)
        if not (script.is_file() and os.access(script, os.X_OK)):
            line = text.count("\n", 0, match.start()) + 1
            problem(f"{path.relative_to(TOP)}:{line}", f"./scripts/{match.group(1)} is not an executable script")


def run(command, env=None):
    return subprocess.run(command, cwd=TOP, capture_output=True, text=True, env=env, timeout=60)


def check_transcripts(path, lines, build):
    for number, line in enumerate(lines):
        match = re.match(r"<!-- checked: (.+) -->$", line)
        if not match:
            continue
        blocks = [b for start, b in code_blocks(lines[number + 1:]) if start < 3]
        if not blocks:
            problem(f"{path.relative_to(TOP)}:{number + 1}", "a checked command without a block after it")
            continue
        command = shlex.split(match.group(1))
        command[0] = str(build / Path(command[0]).relative_to("build")) if command[0].startswith("./build/") else command[0]
        result = run(command)
        printed = result.stdout.replace(command[0], match.group(1).split()[0]).rstrip("\n").split("\n")
        if printed != blocks[0]:
            for printed_line, shown_line in zip(printed + [""] * len(blocks[0]), blocks[0] + [""] * len(printed)):
                if printed_line != shown_line:
                    problem(f"{path.relative_to(TOP)}:{number + 1}",
                            f"`{match.group(1)}` prints {printed_line!r} where the document shows {shown_line!r}")
                    break


PROGRAM_LINE = re.compile(r"(?:^|\s)(?:gdb --args |lldb -- )?(\./build(?:-run)?/(?:bin/)?(?:reminder_ingest|my_tests)|\./my_tests)((?: .*)?)$")


def check_program_lines(path, lines, build):
    program = build / "bin" / "reminder_ingest"
    for start, block in code_blocks(lines):
        for offset, line in enumerate(block):
            match = PROGRAM_LINE.search(line.split("  #")[0].rstrip())
            if not match or "[" in match.group(2):
                continue
            arguments = shlex.split(match.group(2))
            environment = dict(os.environ, PROCTOR_UNSTABLE="1")
            result = run([str(program), "--list"] + [a for a in arguments if a != "--list"], environment)
            if result.returncode != 0:
                problem(f"{path.relative_to(TOP)}:{start + offset + 1}",
                        f"`{line.strip()}` is refused: {result.stderr.strip()}")


def check_discover_keywords(path, text):
    source = (TOP / "cmake" / "proctor_discover_tests.cmake").read_text()
    taken = set()
    for match in re.finditer(r"cmake_parse_arguments\(([^)]*)\)", source):
        taken |= set(re.findall(r"\b[A-Z][A-Z_]+\b", match.group(1)))
    text = "\n".join(line.split(" #")[0] for line in text.split("\n"))
    for match in re.finditer(r"proctor_discover_tests\(([^)]*)\)", text):
        for word in re.findall(r"^\s*([A-Z][A-Z_]+)\b|\(\s*([A-Z][A-Z_]+)\b", match.group(0), re.M):
            keyword = word[0] or word[1]
            if keyword and keyword not in taken:
                line = text.count("\n", 0, match.start()) + 1
                problem(f"{path.relative_to(TOP)}:{line}", f"proctor_discover_tests takes no {keyword}")


def check_environment(reference):
    names = (TOP / "harness" / "core" / "environment_names.hpp").read_text()
    read = set(re.findall(r'"((?:PROCTOR|TEST|GTEST|XML)_[A-Z0-9_]+)"', names))
    documented = set()
    for line in reference.splitlines():
        if line.startswith("| `"):
            documented |= set(re.findall(r"`((?:PROCTOR|TEST|GTEST|XML)_[A-Za-z0-9_]+)`", line.split("|")[1]))
    for name in sorted(read - documented):
        if name.startswith("PROCTOR_BIN_") or name.startswith("PROCTOR_RUNNER_"):
            continue
        problem("docs/reference.md", f"the harness reads {name}, which the table of environment variables lacks")
    everything = "".join(p.read_text(errors="replace") for p in (TOP / "harness").rglob("*.[ch]pp"))
    everything += "".join(p.read_text(errors="replace") for p in (TOP / "tests").rglob("*.[ch]pp"))
    everything += (TOP / "cmake" / "proctor_discover_tests.cmake").read_text()
    for name in sorted(documented):
        if name not in everything and not name.startswith("PROCTOR_RUNNER_") and not name.startswith("PROCTOR_BIN_"):
            problem("docs/reference.md", f"{name} is in the table, but nothing reads it")


def check_first_run_size(build):
    readme = (TOP / "README.md").read_text()
    match = re.search(r"compiles (\d+) files", readme)
    if not match:
        return
    run_script = (TOP / "scripts" / "run.sh").read_text()
    options = re.search(r"configure_tree build-run (.*)", run_script).group(1).split()
    targets = re.search(r"--target (.*?) --", run_script).group(1).split()
    tree = build / "docs-check-run"
    if not (tree / "build.ninja").exists():
        result = run(["cmake", "-S", str(TOP), "-B", str(tree), "-G", "Ninja"] + options)
        if result.returncode != 0:
            problem("scripts/run.sh", f"its tree does not configure: {result.stderr.strip()}")
            return
    commands = run(["ninja", "-C", str(tree), "-t", "commands"] + targets).stdout
    compiled = sum(1 for line in commands.splitlines() if " -c " in line)
    if compiled != int(match.group(1)):
        problem("README.md", f"says a first run compiles {match.group(1)} files; it compiles {compiled}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_docs.py BUILD_DIR")
    build = Path(sys.argv[1]).resolve()
    for path in documents():
        text = path.read_text()
        lines = text.split("\n")
        check_links(path, text)
        check_scripts(path, text)
        check_transcripts(path, lines, build)
        check_program_lines(path, lines, build)
        check_discover_keywords(path, text)
    ci = (TOP / ".ci" / "run").read_text()
    test_command = re.search(r"\./scripts/[\w.]+", ci)
    if not test_command or test_command.group(0) not in (TOP / "README.md").read_text():
        problem(".ci/run", "runs a command that the README does not give")
    check_environment((TOP / "docs" / "reference.md").read_text())
    check_first_run_size(build)
    for line in problems:
        print(line)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
