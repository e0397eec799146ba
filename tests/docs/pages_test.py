#!/usr/bin/env python3
"""The README and the pages under docs/, as a reader sees them rendered:
- they link to each other by relative paths and #headings: every such link names a file that exists and, where
  it has one, a heading of that file (as GitHub makes a heading's anchor); every page is linked from the README;
- a placeholder such as <address> in a quoted text outside code is escaped, as a renderer takes it for an HTML
  tag and shows nothing of it;
- the README starts with its two commands, and both scripts are there.

Exit status: 0 passed, 1 failed."""

import argparse
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
# A tag a renderer would take as HTML: not escaped with a backslash, not an autolink such as <https://...>.
BARE_TAG = re.compile(r"(?<!\\)<(/?[A-Za-z][A-Za-z0-9-]*)(?=[\s/>])")
TWO_COMMANDS = ("bash scripts/demo", "bash scripts/test")


def prose_lines(text):
    """The lines outside fenced code blocks."""
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield line


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    seen = {}
    found = set()
    with open(path, encoding="utf-8") as f:
        for line in prose_lines(f.read()):
            match = HEADING.match(line)
            if not match:
                continue
            title = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", match.group(2)).replace("`", "")
            slug = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def broken_links(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for line in prose_lines(text):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # http:, https:, mailto: ... are not checked here
            file_part, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(linked):
                yield f"{path}: [{target}] names {linked}, which does not exist"
            elif anchor and linked.endswith(".md") and anchor not in anchors(linked):
                yield f"{path}: [{target}] names no heading of {linked}"


def bare_tags(path):
    with open(path, encoding="utf-8") as f:
        prose = "\n".join(prose_lines(f.read()))
    # A code span may go on over a line break; what is inside one is shown as it is.
    prose = re.sub(r"`[^`]*`", "", prose)
    for line in prose.splitlines():
        for tag in BARE_TAG.findall(line):
            yield f"{path}: <{tag}> outside code is taken for HTML and not shown; write \\<{tag}> (in: {line.strip()})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    source = parser.parse_args().source
    docs = os.path.join(source, "docs")
    pages = [os.path.join(source, "README.md")] + sorted(
        os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    failures = [problem for page in pages for problem in broken_links(page)]
    failures += [problem for page in pages for problem in bare_tags(page)]

    readme = pages[0]
    with open(readme, encoding="utf-8") as f:
        first_block = re.search(r"```[a-z]*\n(.*?)```", f.read(), re.S)
    commands = [line.split("#")[0].strip() for line in first_block.group(1).splitlines()] if first_block else []
    if commands != list(TWO_COMMANDS):
        failures.append(f"{readme}: its first block is {commands}, not the two commands {list(TWO_COMMANDS)}")
    for command in TWO_COMMANDS:
        script = os.path.join(source, command.split()[1])
        if not os.path.isfile(script):
            failures.append(f"{readme}: `{command}` names {script}, which does not exist")

    with open(readme, encoding="utf-8") as f:
        targets = [target for line in prose_lines(f.read()) for target in LINK.findall(line)]
    linked = {os.path.normpath(os.path.join(source, target.partition("#")[0])) for target in targets}
    for page in pages[1:]:
        if os.path.normpath(page) not in linked:
            failures.append(f"{readme} does not link to {page}")

    for failure in failures:
        print("FAIL " + failure)
    print(f"{len(pages)} pages checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
