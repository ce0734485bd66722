#!/usr/bin/env python3
"""The tree's structural rules, checked over the sources (a CTest test: check_layers).

Each rule is a function that takes the tree and yields one (key, "file:line: what is wrong") per
fault; add a rule by writing one more function and listing it in RULES. A fault the tree
lets stand would be listed by key in scripts/layers_known.txt (none is today): a listed
fault is reported but passes, and a listed key that no longer occurs fails too, so the list only
shrinks. Exit status 1 on any other fault.

    scripts/check_layers.py [source root]
"""
import os
import re
import sys

# The engine: it reports to the operator and calls the features only through interfaces of its
# own that the features fill at start-up.
ENGINE = ["core", "iso", "motion", "io", "geometry"]
ENGINE_MAY_NOT_INCLUDE = ["ui", "cycles", "macros", "net", "commissioning", "cad", "app"]
# The GUI kit: windows, widgets, dialogs and the frame that every screen stands on.
KIT = ["ui/frame", "ui/widgets", "ui/dialogs", "platform/gui"]
# Feature folders: each one's screens are opened by the others through the screen registry.
# The files directly in ui/ form the feature "ui" (general screens).
FEATURES = ["ui/menu", "ui/program", "ui/params", "ui/service", "ui/auto", "ui/manual", "ui",
            "commissioning", "net", "cad", "macros", "cycles", "app"]
# A header that declares a screen, window or dialog.
SCREEN_HEADER = re.compile(r"(Screen|Screens|Window|Dialog)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXTENSIONS = (".h", ".cpp", ".cc")


class Tree:
    def __init__(self, root):
        self.root = root
        self._includes = None

    def files(self, folder, extensions=SOURCE_EXTENSIONS):
        base = os.path.join(self.root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and d != "build")
            for name in sorted(filenames):
                if name.endswith(extensions):
                    yield os.path.relpath(os.path.join(dirpath, name), self.root)

    def includes(self):
        """(file, line number, included path) of every project include outside tests/ and bench/."""
        if self._includes is None:
            self._includes = []
            for top in sorted(os.listdir(self.root)):
                if top in ("tests", "bench", "build", "docs", "data", "scripts") or top.startswith("."):
                    continue
                if not os.path.isdir(os.path.join(self.root, top)):
                    continue
                for path in self.files(top):
                    with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = INCLUDE.match(line)
                            if m:
                                self._includes.append((path, number, m.group(1)))
        return self._includes

    def source_dirs(self):
        """CNC_SOURCE_DIRS of the root CMakeLists.txt."""
        with open(os.path.join(self.root, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
        m = re.search(r"set\(CNC_SOURCE_DIRS(.*?)\)", text, re.S)
        return m.group(1).split() if m else []


def within(path, folder):
    return path == folder or path.startswith(folder + "/")


def in_root_of(path, folder):
    """A file directly in `folder` (not in a sub-folder)."""
    return os.path.dirname(path) == folder


def feature_of(path):
    for f in FEATURES:
        if f == "ui":
            if in_root_of(path, "ui"):
                return "ui"
        elif within(path, f):
            return f
    return None


def engine_includes_no_feature(tree):
    for path, line, inc in tree.includes():
        if any(within(path, e) for e in ENGINE):
            top = inc.split("/")[0]
            if top in ENGINE_MAY_NOT_INCLUDE:
                yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": the engine ({", ".join(ENGINE)}) includes '
                       f'nothing of {", ".join(d + "/" for d in ENGINE_MAY_NOT_INCLUDE)}')


def kit_includes_no_feature(tree):
    for path, line, inc in tree.includes():
        if any(within(path, k) for k in KIT) and feature_of(inc):
            yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": the kit ({", ".join(KIT)}) includes no '
                   f'feature folder')


def features_include_no_other_screens(tree):
    for path, line, inc in tree.includes():
        mine, theirs = feature_of(path), feature_of(inc)
        if mine and theirs and mine != theirs and mine != "app" and SCREEN_HEADER.search(inc):
            yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": a feature opens another\'s screens through '
                   f'the screen registry (ui/frame/ScreenRegistry.h), never by their header')


def tests_are_compiled(tree):
    """Every test source is built: tests/CMakeLists.txt adds tests/<dir> for each source folder
    that has a CMakeLists.txt there, and a folder's test program takes its sub-folders, less
    those that are source folders of their own."""
    dirs = tree.source_dirs()
    for path in tree.files("tests", (".cpp", ".cc")):
        folder = os.path.dirname(path)[len("tests/"):] if path.count("/") > 1 else ""
        owners = [d for d in dirs if within(folder, d)]
        if path.endswith(".cc") or not owners:
            # Named one by one in a CMakeLists.txt of its folder or one above it, or in the
            # helpers of cmake/.
            name = os.path.basename(path)
            parts = os.path.dirname(path).split("/")
            named = False
            for n in range(len(parts), 0, -1):
                cmake = os.path.join(tree.root, *parts[:n], "CMakeLists.txt")
                if os.path.exists(cmake):
                    with open(cmake, encoding="utf-8") as f:
                        if name in f.read():
                            named = True
                            break
            if not named:
                for helper in tree.files("cmake", (".cmake",)):
                    with open(os.path.join(tree.root, helper), encoding="utf-8") as f:
                        named = named or name in f.read()
            if not named:
                yield (path, f"{path}: no CMakeLists.txt names it: it is never compiled")
            continue
        owner = max(owners, key=len)
        if not os.path.exists(os.path.join(tree.root, "tests", owner, "CMakeLists.txt")):
            yield (path, f"{path}: tests/{owner} has sources and no CMakeLists.txt: nothing compiles "
                   f"them")

# Parameters, PLC bits and axis settings are read, and PLC bits written, by name (core/params,
# io/plc/PlcBits.h, motion/AxisSettings.h) outside the engine; a literal number there is a fault.
NAMED_FOLDERS = ["ui", "cycles", "macros", "commissioning", "net", "cad", "app"]
LITERAL_NUMBER = re.compile(
    r"static_cast<(gen|axp|canp)::Number>\( *[0-9]"
    r"|(GetParam|GetAppliedParam)\((PAR_[A-Z]+|[0-9]+), *[^,]+, *[0-9]+ *\)"
    r"|SetParam\(PAR_[A-Z]+, *[^,]+, *[0-9]+ *,"
    r"|(gen|canp)::(Get|Int|Bit|Applied|AppliedInt)\( *[0-9]"
    r"|axp::(Get|Int|Bit|Applied|AppliedInt)\([^,()]+, *[0-9]"
    r"|Get(Flag|Input|Output|PhysicalOutput)Bit\( *[0-9]+, *[0-9]+ *\)"
    r"|\bSet(Flag|Fmd|Input|Output)(Bit)?\( *[0-9]+ *, *[0-9]+ *,")


def no_literal_parameter_numbers(tree):
    for folder in NAMED_FOLDERS:
        for path in tree.files(folder):
            with open(os.path.join(tree.root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if LITERAL_NUMBER.search(line):
                        yield (f"{path}:{number}", f"{path}:{number}: a parameter, PLC bit or axis setting "
                               f"read or written by its number: name it (core/params, io/plc/PlcBits.h, "
                               f"motion/AxisSettings.h)")


# Axis setting ids (motion/AxisSettings.h) are named everywhere but in motion/, which defines them:
# the engine, the features, the tests and the benchmarks.
AXIS_SETTING_FOLDERS = ENGINE + NAMED_FOLDERS + ["tests", "bench"]
LITERAL_AXIS_SETTING = re.compile(r"\b(Set|Get)AxisParam\([^,()]*(\([^()]*\))?[^,()]*, *[0-9]+ *[,)]")


def no_literal_axis_settings(tree):
    for folder in AXIS_SETTING_FOLDERS:
        if folder == "motion":
            continue
        for path in tree.files(folder):
            with open(os.path.join(tree.root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if LITERAL_AXIS_SETTING.search(line):
                        yield (f"{path}:{number}", f"{path}:{number}: an axis setting addressed by its number: "
                               f"name it (axs:: in motion/AxisSettings.h)")


# Machine-control modules of the screens: what a screen drives on the machine, without GUI types,
# so that it runs and is tested without a window.
CONTROL_MODULES = ["ui/manual/control", "commissioning/drivetest", "commissioning/autotune",
                   "commissioning/offset"]
GUI = ["platform/gui", "ui/frame", "ui/widgets", "ui/dialogs"]


# The screens' views of the machine name no GUI type: a control module may take them.
GUI_FREE = ["ui/frame/ScreenViews.h", "ui/frame/FrameMachine.h", "ui/dialogs/DialogMachine.h"]


def control_modules_have_no_gui(tree):
    for path, line, inc in tree.includes():
        if inc in GUI_FREE:
            continue
        if any(within(path, c) for c in CONTROL_MODULES) and (
                any(within(inc, g) for g in GUI) or SCREEN_HEADER.search(inc)):
            yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": a machine-control module '
                   f'({", ".join(CONTROL_MODULES)}) uses no GUI type')


# A screen reads the numbers typed into its fields only through the numeric-entry rule
# (ui/widgets/NumberEntry.h): a feature file that reads a widget's text converts no number itself.
FIELD_TEXT = re.compile(r"\bDataGet\(")
NUMBER_CONVERSION = re.compile(r"\b(strtod|strtof|strtol|strtoul|strtoll|strtoull|atoi|atol|atof|wcstod|wcstof|wcstol"
                               r"|wcstoul|wcstoll|sscanf|swscanf|stoi|stol|stod|stof)\(")


def fields_use_the_number_rule(tree):
    for folder in FEATURES:
        for path in tree.files(folder):
            if folder == "ui" and not in_root_of(path, "ui"):
                continue
            with open(os.path.join(tree.root, path), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            if not any(FIELD_TEXT.search(line) for line in lines):
                continue
            for number, line in enumerate(lines, 1):
                if NUMBER_CONVERSION.search(line):
                    yield (f"{path}:{number}", f"{path}:{number}: a number converted in a file that reads field texts: "
                           f"take typed numbers through ui/widgets/NumberEntry.h")
# The controller object g_CNC outside the engine: every feature family reaches the machine through
# a narrow object of its own (the cycles' CycleMachine, the commissioning tools'
# CommissioningMachine, the screens' MachineSnapshot, ...), so the uses left in the feature folders
# are counted in the code (comments and strings aside; tests/ and bench/ are not counted). The count must equal GLOBAL_USES_ALLOWED: a count above it is a new use,
# a count below it means the number here is to be lowered to the count, so that it only shrinks.
GLOBAL = re.compile(r"\bg_CNC\b")
GLOBAL_FREE = ENGINE + ["platform", "app"]
GLOBAL_COUNTED_SKIP = ["tests", "bench", "build", "docs", "data", "scripts", "cmake"]
GLOBAL_USES_ALLOWED = 0
COMMENT_OR_STRING = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def global_uses(tree):
    """(file, count) of the g_CNC uses in the code of every file outside the engine."""
    for top in sorted(os.listdir(tree.root)):
        if top in GLOBAL_FREE + GLOBAL_COUNTED_SKIP or top.startswith("."):
            continue
        if not os.path.isdir(os.path.join(tree.root, top)):
            continue
        for path in tree.files(top):
            with open(os.path.join(tree.root, path), encoding="utf-8", errors="replace") as f:
                code = COMMENT_OR_STRING.sub(" ", f.read())
            n = len(GLOBAL.findall(code))
            if n:
                yield path, n


def global_uses_counted(tree):
    uses = list(global_uses(tree))
    total = sum(n for _, n in uses)
    if total == GLOBAL_USES_ALLOWED:
        return
    folders = {}
    for path, n in uses:
        folder = "/".join(path.split("/")[:2]) if path.count("/") > 1 else path.split("/")[0]
        folders[folder] = folders.get(folder, 0) + n
    where = ", ".join(f"{f} {n}" for f, n in sorted(folders.items(), key=lambda x: -x[1]))
    free = ", ".join(GLOBAL_FREE)
    if total > GLOBAL_USES_ALLOWED:
        what = (f"{total} uses of g_CNC outside {free}, {GLOBAL_USES_ALLOWED} allowed: reach the "
                f"machine through the family's narrow object")
    else:
        what = (f"{total} uses of g_CNC outside {free}, fewer than the {GLOBAL_USES_ALLOWED} "
                f"allowed: lower GLOBAL_USES_ALLOWED to {total}")
    yield ("g_CNC uses", f"scripts/check_layers.py: {what} ({where})")


# The cycles drive their channel through cycles/common/CycleChannel.h and reach the operator only
# through the engine: no cycle file includes the ISO channel (nor the ISO module, which brings it
# in) or anything of the operator interface.
CYCLES_MAY_NOT_INCLUDE = ["iso/IsoChannel.h", "iso/IsoModule.h"]


def cycles_include_no_channel_or_ui(tree):
    for path, line, inc in tree.includes():
        if within(path, "cycles") and (inc in CYCLES_MAY_NOT_INCLUDE or within(inc, "ui")):
            yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": the cycles reach their channel '
                   f'through cycles/common/CycleChannel.h and include nothing of ui/')


def features_include_no_app(tree):
    for path, line, inc in tree.includes():
        mine = feature_of(path)
        if mine and mine != "app" and within(inc, "app"):
            yield (f"{path} {inc}", f'{path}:{line}: includes "{inc}": the program entry (app/) puts the features '
                   f'together; no feature includes it')


def uncommented(path, tree):
    """A source's lines with their comments blanked (line numbers kept)."""
    with open(os.path.join(tree.root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return [re.sub(r"//.*", "", line) for line in text.split("\n")]


def screens_hold_no_iso_channel(tree):
    for path in tree.files("ui"):
        for number, line in enumerate(uncommented(path, tree), 1):
            if re.search(r"\bIsoChannel\b", line):
                yield (f"{path} IsoChannel", f"{path}:{number}: names IsoChannel: a screen reaches a channel through "
                       f"its folder's view (ui/<folder>/<Folder>Machine.h), never the channel itself")


MAX_VIEW_CALLS = 40
VIEW_CLASS = re.compile(r"^(?:class|struct)\s+(\w+)\s*(?::([^{]*))?\{", re.M)
PURE_CALL = re.compile(r"virtual\s[^;{}]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?=\s*0\s*;", re.S)


def view_classes(path, tree):
    """{class: (its pure virtual calls, its bases)} of a header."""
    text = "\n".join(uncommented(path, tree))
    found = {}
    for m in VIEW_CLASS.finditer(text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        bases = [b.split()[-1] for b in (m.group(2) or "").split(",") if b.strip()]
        found[m.group(1)] = (PURE_CALL.findall(text[m.end():i]), bases)
    return found


def views_hold_at_most_40_calls(tree):
    """A screens' folder's view, with the shared groups it takes, and each commissioning view:
    at most 40 calls."""
    groups = view_classes("ui/frame/SharedViews.h", tree)
    headers = [p for p in tree.files("ui", (".h",)) if p.endswith(("Machine.h", "Channel.h"))]
    headers.append("commissioning/CommissioningMachine.h")
    for path in headers:
        for name, (calls, bases) in view_classes(path, tree).items():
            total = len(calls) + sum(len(groups[b][0]) for b in bases if b in groups)
            if total > MAX_VIEW_CALLS:
                yield (f"{path} {name}", f"{path}: the view {name} holds {total} calls, more than {MAX_VIEW_CALLS}: "
                       f"a view names what its folder uses; split it by what its screens do")


RULES = [
    engine_includes_no_feature,
    kit_includes_no_feature,
    features_include_no_other_screens,
    tests_are_compiled,
    no_literal_parameter_numbers,
    no_literal_axis_settings,
    control_modules_have_no_gui,
    fields_use_the_number_rule,
    global_uses_counted,
    cycles_include_no_channel_or_ui,
    features_include_no_app,
    screens_hold_no_iso_channel,
    views_hold_at_most_40_calls,
]


def known_faults(root):
    path = os.path.join(root, "scripts", "layers_known.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    tree = Tree(root)
    known = known_faults(root)
    seen = set()
    failures = 0
    for rule in RULES:
        for key, message in rule(tree):
            seen.add(key)
            if key in known:
                print(f"known: {message}")
            else:
                print(message)
                failures += 1
    for key in sorted(known - seen):
        print(f"scripts/layers_known.txt: \"{key}\" no longer occurs: remove it from the list")
        failures += 1
    if failures:
        print(f"check_layers: {failures} fault(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
