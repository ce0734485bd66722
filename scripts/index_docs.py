#!/usr/bin/env python3
"""The index of docs/screen-and-cycle-index.md: every registered screen and every table cycle with its file.

Read from the registrations themselves: the screens from each feature's *ScreensInstall.cpp
(screens::Register, RegisterLeast, RegisterModal), the cycles from the SetCycleRun calls of
cycles/ and the file that defines each cycle function. The tables go between the markers
<!-- index:screens --> ... <!-- /index:screens --> and <!-- index:cycles --> ... <!-- /index:cycles -->.

    scripts/index_docs.py [--check] [source root]

With --check (a CTest test: docs_index) nothing is written and the status is 1 when the docs
differ from the sources.
"""
import os
import re
import sys

DOC = os.path.join("docs", "screen-and-cycle-index.md")


def walk(root, folder, suffix):
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(suffix):
                yield os.path.join(dirpath, name)


def screens(root):
    rows = []
    least = re.compile(r'Register(Least|Modal)<(\w+)(?:,\s*\d+,\s*\d+)?>\("([\w.]+)",\s*(\d+),\s*(kFile|"[^"]+")'
                       r'(?:,\s*(\d+))?\)')
    constant = re.compile(r'constexpr const char\* kFile = "([^"]+)"')
    field = re.compile(r'(\w+)\.(id|title|file|access|modal) = (.+);')
    made = re.compile(r'new (\w+)\(')
    register = re.compile(r'(?:screens::)?Register\((\w+)\)')
    for path in walk(root, ".", "ScreensInstall.cpp"):
        if "/build/" in path or "/tests/" in path:
            continue
        k_file = ""
        kinds = {}
        current = None
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = constant.search(line)
                if m:
                    k_file = m.group(1)
                m = least.search(line)
                if m:
                    file = k_file if m.group(5) == "kFile" else m.group(5).strip('"')
                    rows.append((m.group(3), m.group(2), m.group(4), m.group(6) or "0",
                                 "modal" if m.group(1) == "Modal" else "", file))
                    continue
                m = field.search(line)
                if m:
                    var, name, value = m.groups()
                    kind = kinds.setdefault(var, {"class": "", "title": "", "access": "0", "modal": ""})
                    value = value.strip()
                    if name == "file":
                        value = k_file if value == "kFile" else value.strip('"')
                    elif name == "id":
                        value = value.strip('"')
                    elif name == "modal":
                        value = "modal" if value == "true" else ""
                    kind[name] = value
                    current = var
                m = made.search(line)
                if m and current and not kinds[current]["class"]:
                    kinds[current]["class"] = m.group(1)
                m = register.search(line)
                if m and m.group(1) in kinds:
                    k = kinds[m.group(1)]
                    rows.append((k["id"], k["class"], k["title"], k["access"], k["modal"], k["file"]))
        with open(path, encoding="utf-8") as f:
            rows.extend(table_rows(f.read(), k_file))
    rows.sort()
    lines = ["| Id | Screen | Title text | Gate | Kind | File |", "|---|---|---|---|---|---|"]
    for id_, cls, title, access, modal, file in rows:
        gate = f"function {access}" if access != "0" else ""
        lines.append(f"| `{id_}` | `{cls}` | {title} | {gate} | {modal or 'screen'} | `{file}` |")
    return lines


def table_rows(text, k_file):
    """The kinds written as a table of ScreenKind rows: {.id = "...", .title = ..., .make = ..., ...}.

    The screen is the first class the row's factory builds (`new Class(`), in the row itself or
    in the function its .make names."""
    rows = []
    for m in re.finditer(r'\{\s*\.id = "([\w.]+)"', text):
        depth, end = 0, m.start()
        for end in range(m.start(), len(text)):
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            if depth == 0:
                break
        row = text[m.start(): end + 1]

        def value(name, default=""):
            v = re.search(r"\." + name + r" = ([^,}\n]+)", row)
            return v.group(1).strip() if v else default

        file = value("file")
        file = k_file if file == "kFile" else file.strip('"')
        made = re.search(r"new (\w+)\(", row)
        if not made and re.fullmatch(r"\w+", value("make")):
            body = re.search(r"PegThing\* " + value("make") + r"\(const ScreenArgs&[^)]*\) \{", text)
            made = re.compile(r"new (\w+)\(").search(text, body.end()) if body else None
        rows.append((m.group(1), made.group(1) if made else "", value("title"), value("access", "0"),
                     "modal" if value("modal") == "true" else "", file))
    return rows


def cycles(root):
    run = re.compile(r"SetCycleRun\((\d+),(?:(?!SetCycleRun).)*?\b(Cycle_G\w+)", re.S)
    entries = []
    for path in walk(root, "cycles", ".cpp"):
        with open(path, encoding="utf-8") as f:
            for m in run.finditer(f.read()):
                entries.append((int(m.group(1)), m.group(2)))
    defined = {}
    definition = re.compile(r"^int32_t (Cycle_G\w+)\(cyc::CycleSteps&", re.M)
    for path in walk(root, "cycles", ".cpp"):
        with open(path, encoding="utf-8") as f:
            for m in definition.finditer(f.read()):
                defined.setdefault(m.group(1), os.path.relpath(path, root))
    lines = ["| G | Function | File |", "|---|---|---|"]
    for number, name in sorted(entries):
        lines.append(f"| G{number} | `{name}` | `{defined.get(name, '?')}` |")
    return lines


def replace(text, marker, lines):
    start, end = f"<!-- index:{marker} -->", f"<!-- /index:{marker} -->"
    a, b = text.find(start), text.find(end)
    if a < 0 or b < a:
        raise SystemExit(f"{DOC}: markers {start} {end} missing")
    return text[: a + len(start)] + "\n" + "\n".join(lines) + "\n" + text[b:]


def main(argv):
    check = "--check" in argv
    args = [a for a in argv[1:] if a != "--check"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    doc = os.path.join(root, DOC)
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    new = replace(replace(text, "screens", screens(root)), "cycles", cycles(root))
    if new == text:
        return 0
    if check:
        print(f"{DOC}: the screen or cycle index differs from the sources: run scripts/index_docs.py")
        return 1
    with open(doc, "w", encoding="utf-8") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
