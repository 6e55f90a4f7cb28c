"""The fenced blocks of a Markdown document, as the documentation test runs them and `make docs`
reads them: a block fenced as ```sh holds commands, one fenced as ```python code, and a block right
below the line `<!-- not run: REASON -->` is not run."""
import re

FENCE = re.compile(r"^(\s*)```(.*)$")
NOT_RUN = re.compile(r"^\s*<!-- not run: .+ -->\s*$")


def blocks(path, kind="sh"):
    """The blocks of a Markdown file fenced as `kind` that are to be run: (line number, lines)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        indent, info = m.group(1), m.group(2).strip()
        start = i
        i += 1
        body = []
        while i < len(lines) and not FENCE.match(lines[i]):
            body.append(lines[i][len(indent):] if lines[i].startswith(indent) else lines[i])
            i += 1
        i += 1  # the closing fence
        skipped = start > 0 and NOT_RUN.match(lines[start - 1])
        if info == kind and not skipped:
            found.append((start + 2, body))
    return found
