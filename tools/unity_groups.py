#!/usr/bin/env python3
"""Groups the sources of each library for the unity build (unity_groups.cmake).

A unity build compiles the sources of a group as one: the names local to
one source (its unnamed namespace, static functions, constants at namespace
scope, types, macros, using-directives) are seen by every source after it.
Two sources may share a group only when neither can see a name of the
other's: not only a clash the compiler reports (a name defined twice, an
ambiguous one) but an overload of a local function that could silently win
over the function another source meant. So two sources are kept apart when
one's local names appear as words in the other or in a header of this tree
that the other includes, when one defines a macro the other's words hold,
and when one has a using-directive at namespace scope that the other lacks.

The local names are read from clang's syntax tree of each source (the
declarations at namespace scope that lie in the source itself); the words
are those of the sources and headers without comments and string literals.
Sources are put into groups greedily in name order. A source added later
has no group and is compiled on its own until the list is made again.

Making the list also writes unity_groups.tsv beside it: per source, the
SHA-256 of its content, its local names, its macros and its
using-directives. From that, --check tells cheaply (CI runs it) whether
every group of the list is still safe after the sources changed: clang
parses again only the listed sources whose content differs from the
cache, the words of all of them and of their headers are read again, and
every two sources of a group are tested by the same rule as when the list
was made. It fails (exit 1), naming the group, the two sources and the
name, when a group is no longer safe; and when a listed source is gone,
is listed twice or is not in the cache (a source new since the list was
made is compiled alone and must not be in a group). Only a change of a
source itself makes clang parse it again: a header's names never count as
a source's own, and the words of the headers are read again every time.
A source clang cannot parse stops every mode (exit 1), named with clang's
first errors: names read from a broken syntax tree could miss some.

    tools/unity_groups.py > tools/unity_groups.cmake   (minutes: clang on every source)
    tools/unity_groups.py --check                      (seconds, if few sources changed)
    tools/unity_groups.py --check --refresh            (and the cache takes the changed sources)
    tools/unity_groups.py --why FILE                   (what keeps FILE apart)

JOBS (3 unless set) is how many clang processes run at once.

--root DIR reads the sources, the list and the cache of another tree.
"""
import argparse
import concurrent.futures
import functools
import hashlib
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["datastore", "records", "properties", "visual", "workers", "modelout", "export",
           "soil", "modelin", "foreign", "commands", "driver"]

SCOPE_KINDS = {"TranslationUnitDecl", "NamespaceDecl", "LinkageSpecDecl"}
NAMED_KINDS = {"FunctionDecl", "FunctionTemplateDecl", "VarDecl", "VarTemplateDecl",
               "CXXRecordDecl", "ClassTemplateDecl", "EnumDecl", "TypeAliasDecl",
               "TypedefDecl", "TypeAliasTemplateDecl", "NamespaceAliasDecl", "ConceptDecl"}
FLAGS = {"used", "referenced", "implicit", "invalid", "constexpr", "inline", "class",
         "struct", "union", "enum", "consteval", "hidden"}
LOC = re.compile(r"^(.*):(\d+):(\d+)$")
NODE = re.compile(r"^([| `-]*)([A-Za-z]+) (0x[0-9a-f]+)(.*)$")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
STRIP = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                   re.S)


def sources():
    out = []
    for folder in FOLDERS:
        for dirpath, _, files in sorted(os.walk(os.path.join(ROOT, folder))):
            depth = os.path.relpath(dirpath, ROOT).count(os.sep)
            if depth > 1:
                continue
            out += sorted(os.path.relpath(os.path.join(dirpath, f), ROOT)
                          for f in files if f.endswith(".cpp"))
    return out


def split_range(rest):
    """The source range <...> of a node line and the location after it."""
    start = rest.find("<")
    if start < 0:
        return [], None, ""
    depth = 0
    for i in range(start, len(rest)):
        if rest[i] == "<":
            depth += 1
        elif rest[i] == ">":
            depth -= 1
            if depth == 0:
                break
    inner = rest[start + 1:i]
    after = rest[i + 1:].split()
    locs = [part.split(" <")[0].strip() for part in re.split(r", (?![^<]*>)", inner)]
    return locs, (after[0] if after else None), " ".join(after[1:])


def local_names(source, root):
    """The names a source declares at namespace scope that a unity build
    shares, the macros it defines and its using-directives; or None and why
    clang could not parse it (names read from a broken tree could miss some)."""
    main = os.path.join(root, source)
    # The step limit the build gives clang (CMakeLists.txt), which the
    # compile-time checks of name_code.h need.
    try:
        run = subprocess.run(["clang++", "-std=c++20", "-fconstexpr-steps=100000000", "-I" + root,
                              "-fsyntax-only", "-Xclang", "-ast-dump", main],
                             capture_output=True, text=True, errors="replace", cwd=root)
    except OSError as error:
        return source, None, f"clang++ could not be run: {error}"
    if run.returncode != 0:
        errors = [line for line in run.stderr.splitlines() if "error" in line][:3]
        return source, None, "clang++ could not parse it: " + (
            " / ".join(errors) or f"exit code {run.returncode}")
    dump = run.stdout
    current = ""
    stack = []  # (depth, kind, anonymous)
    names, usings = set(), set()
    enum_open = None  # depth of an unscoped local enum whose enumerators are local names
    for line in dump.splitlines():
        m = NODE.match(line)
        if not m:
            continue
        depth = len(m.group(1)) // 2
        kind = m.group(2)
        parsed = split_range(m.group(4))
        if not parsed[0]:
            continue
        locs, loc, tail = parsed
        start_file = current
        for n, l in enumerate(locs + ([loc] if loc else [])):
            lm = LOC.match(l)
            if lm and not l.startswith(("line:", "col:")):
                if n == 0:
                    start_file = lm.group(1)
                current = lm.group(1)
        while stack and stack[-1][0] >= depth:
            stack.pop()
        if enum_open is not None and depth <= enum_open:
            enum_open = None
        at_scope = all(k in SCOPE_KINDS for _, k, _ in stack)
        in_main = os.path.normpath(os.path.join(root, start_file)) == main
        anonymous = any(a for _, _, a in stack)
        if kind == "EnumConstantDecl" and enum_open is not None and depth == enum_open + 1:
            names.add(tail.split()[0])
            continue
        if kind in SCOPE_KINDS:
            words = [w for w in tail.split() if w not in FLAGS]
            stack.append((depth, kind, kind == "NamespaceDecl" and (not words or words[0] == "inline")))
            continue
        stack.append((depth, kind, False))
        if not (at_scope and in_main):
            continue
        if kind == "UsingDirectiveDecl":
            target = tail.split("'")[1] if "'" in tail else ""
            if target and "implicit" not in tail.split("'")[0].split():
                usings.add(target)
            continue
        if kind not in NAMED_KINDS:
            continue
        words = tail.split("'")[0].split()
        rest = [w for w in words if w not in FLAGS]
        if not rest:
            continue
        name = rest[0]
        local = anonymous or kind in ("CXXRecordDecl", "ClassTemplateDecl", "EnumDecl",
                                      "TypeAliasDecl", "TypedefDecl", "TypeAliasTemplateDecl",
                                      "NamespaceAliasDecl", "ConceptDecl")
        after_type = tail.split("'")[-1].split()
        if kind in ("FunctionDecl", "VarDecl") and "static" in after_type:
            local = True
        if kind == "VarDecl" and "extern" not in after_type and "inline" not in words:
            vtype = tail.split("'")[1] if "'" in tail else ""
            if "constexpr" in after_type or vtype.startswith("const "):
                local = True
        if local:
            names.add(name)
            if kind == "EnumDecl" and "class" not in words and "struct" not in words:
                enum_open = depth
    with open(main, encoding="utf-8", errors="replace") as f:
        text = f.read()
    macros = set(re.findall(r"^\s*#\s*define\s+([A-Za-z_]\w*)", text, re.M))
    return source, (names, macros, usings), None


def words_of(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    includes = re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.M)
    return set(WORD.findall(STRIP.sub(" ", text))), includes


def all_words(source, cache):
    seen, todo, words = set(), [source], set()
    while todo:
        path = todo.pop()
        if path in seen or not os.path.exists(os.path.join(ROOT, path)):
            continue
        seen.add(path)
        if path not in cache:
            cache[path] = words_of(path)
        w, includes = cache[path]
        words |= w
        todo += includes
    return words


class Failure(Exception):
    """A reason to stop with exit code 1; the message says what to do."""


def digest(source):
    with open(os.path.join(ROOT, source), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def parse_all(srcs):
    """Clang's local names, macros and using-directives of every source
    given, JOBS (3) at a time; every source clang cannot parse is named."""
    with concurrent.futures.ProcessPoolExecutor(int(os.environ.get("JOBS", "3"))) as pool:
        done = list(pool.map(functools.partial(local_names, root=ROOT), srcs))
    failed = [f"{s}: {why}" for s, _, why in done if why]
    if failed:
        raise Failure("\n".join(failed + ["the local names of these sources are unknown"]))
    return {s: found for s, found, _ in done}


def clashes(a, b, info, words):
    """Why a and b may not share a group, as (source, other source, name):
    a name local to the source that is a word of the other or of a header
    it includes; or a using-directive one of them lacks (the name is then
    the directive)."""
    na, ma, ua = info[a]
    nb, mb, ub = info[b]
    out = [(a, b, n) for n in sorted((na | ma) & words[b])]
    out += [(b, a, n) for n in sorted((nb | mb) & words[a])]
    if ua != ub:
        out.append((a, b, "using namespace " + " ".join(sorted(ua ^ ub))))
    return out


def make_groups(srcs, info, words):
    """Each folder's sources put greedily, in name order, into the first
    group none of whose sources clashes with it."""
    groups = {}
    for folder in FOLDERS:
        placed = []
        for s in (s for s in srcs if s.split("/")[0] == folder):
            for group in placed:
                if not any(clashes(s, t, info, words) for t in group):
                    group.append(s)
                    break
            else:
                placed.append([s])
        groups[folder] = placed
    return groups


def print_list(groups, out):
    print("# Made by tools/unity_groups.py (see there); the unity build's groups of the", file=out)
    print("# library sources, each a list of sources no two of which can see each", file=out)
    print("# other's local names. Sources not listed are compiled one by one.", file=out)
    for folder in FOLDERS:
        for n, group in enumerate(groups[folder]):
            if len(group) < 2:
                continue
            print(f"set(korvane_unity_{folder}_{n}", file=out)
            for s in group:
                print(f"    {s}", file=out)
            print(")", file=out)
        print(f"set(korvane_unity_{folder} " + " ".join(
            f"korvane_unity_{folder}_{n}" for n, g in enumerate(groups[folder]) if len(g) > 1) + ")",
              file=out)


CACHE_HEAD = """\
# Made by tools/unity_groups.py with unity_groups.cmake (see there), read by
# its --check: per library source, separated by tabs, the SHA-256 of its
# content, the names local to it, the macros it defines and its
# using-directives at namespace scope (each a list separated by spaces).
"""
SHA256 = re.compile(r"[0-9a-f]{64}")


def write_cache(path, info, hashes):
    """The cache, whole or not at all (written aside, then renamed)."""
    aside = path + ".new"
    with open(aside, "w", encoding="utf-8") as f:
        f.write(CACHE_HEAD)
        for s in sorted(info):
            names, macros, usings = info[s]
            f.write("\t".join([s, hashes[s], " ".join(sorted(names)), " ".join(sorted(macros)),
                               " ".join(sorted(usings))]) + "\n")
    os.replace(aside, path)


def read_cache(path):
    """{source: (hash, (names, macros, usings))}; a line that is not of
    the cache's form is named."""
    cached = {}
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as error:
        raise Failure(f"{path}: cannot be read ({error.strerror}): make the list again")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5 or not fields[0].endswith(".cpp") or not SHA256.fullmatch(fields[1]):
            raise Failure(f"{path}:{n}: not a line of the cache: {line[:80]}")
        if fields[0] in cached:
            raise Failure(f"{path}:{n}: {fields[0]} is in the cache twice")
        cached[fields[0]] = (fields[1], tuple(set(f.split()) for f in fields[2:]))
    return cached


GROUP_OPEN = re.compile(r"set\((korvane_unity_[a-z]+_[0-9]+)")
FOLDER_SET = re.compile(r"set\(korvane_unity_[a-z]+( korvane_unity_[a-z]+_[0-9]+)* ?\)")
MEMBER = re.compile(r"    ([A-Za-z0-9_./-]+\.cpp)")


def read_groups(path):
    """{group: [(line number, source)]} of the list; a line not of the
    form the list is written in is named."""
    groups, current = {}, None
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as error:
        raise Failure(f"{path}: cannot be read ({error.strerror})")
    for n, line in enumerate(lines, 1):
        if current is None:
            opening = GROUP_OPEN.fullmatch(line)
            if opening and opening.group(1) in groups:
                raise Failure(f"{path}:{n}: group {opening.group(1)} is listed twice")
            if opening:
                current = opening.group(1)
                groups[current] = []
            elif not (line == "" or line.startswith("#") or FOLDER_SET.fullmatch(line)):
                raise Failure(f"{path}:{n}: not a line of the list: {line[:80]}")
        elif line == ")":
            current = None
        elif MEMBER.fullmatch(line):
            groups[current].append((n, MEMBER.fullmatch(line).group(1)))
        else:
            raise Failure(f"{path}:{n}: not a source of group {current}: {line[:80]}")
    if current is not None:
        raise Failure(f"{path}: group {current} is not closed")
    return groups


AGAIN = "make the list again: tools/unity_groups.py > tools/unity_groups.cmake"


def check(list_path, cache_path, refresh=False):
    """Every group of the list still safe for the sources as they are now;
    with REFRESH, the cache then takes the changed sources as they are, so
    that the next check parses none of them again."""
    groups = read_groups(list_path)
    cached = read_cache(cache_path)
    problems, group_of = [], {}
    for group, members in groups.items():
        for n, s in members:
            if not os.path.isfile(os.path.join(ROOT, s)):
                problems.append(f"{list_path}:{n}: {group} lists {s}, which no longer exists")
            elif s in group_of:
                problems.append(f"{list_path}:{n}: {group} lists {s}, which {group_of[s]} lists too")
            elif s not in cached:
                problems.append(f"{list_path}:{n}: {group} lists {s}, which the cache "
                                f"{cache_path} does not hold")
            group_of.setdefault(s, group)
    if problems:
        raise Failure("\n".join(problems + [AGAIN]))
    listed = sorted(group_of)
    changed = [s for s in listed if digest(s) != cached[s][0]]
    info = {s: cached[s][1] for s in listed}
    info.update(parse_all(changed))
    cache = {}
    words = {s: all_words(s, cache) for s in listed}
    for group, members in groups.items():
        srcs = [s for _, s in members]
        for i, a in enumerate(srcs):
            for b in srcs[i + 1:]:
                for owner, other, name in clashes(a, b, info, words):
                    if name.startswith("using namespace"):
                        problems.append(f"{group}: {a} and {b} differ in {name}")
                    else:
                        problems.append(f"{group}: {a} and {b}: {name} is local to {owner} "
                                        f"and a word of {other}")
    if problems:
        raise Failure("\n".join(["unity groups no longer safe:"] + problems + [AGAIN]))
    new = [s for s in sources() if s not in cached]
    if refresh and changed:
        kept = {s: cached[s][1] for s in cached}
        hashes = {s: cached[s][0] for s in cached}
        for s in changed:
            kept[s] = info[s]
            hashes[s] = digest(s)
        write_cache(cache_path, kept, hashes)
    print(f"unity groups: {len(groups)} groups of {len(listed)} sources safe "
          f"({len(changed)} changed since the list was made, parsed again; "
          f"{len(new)} new, compiled alone)")


def why(source, cache_path):
    """What keeps a source out of the groups of the other sources of its
    folder (the cache's names where a source has not changed)."""
    srcs = [s for s in sources() if s.split("/")[0] == source.split("/")[0]]
    if source not in srcs:
        raise Failure(f"{source}: not a library source")
    cached = read_cache(cache_path) if os.path.exists(cache_path) else {}
    info = {s: cached[s][1] for s in srcs if s in cached and digest(s) == cached[s][0]}
    info.update(parse_all([s for s in srcs if s not in info]))
    cache = {}
    words = {s: all_words(s, cache) for s in srcs}
    for t in srcs:
        if t != source:
            found = clashes(source, t, info, words)
            if found:
                print(f"{t}: {' '.join(name for _, _, name in found)}")


def make(cache_path):
    """The list on standard output and the cache beside it, from clang's
    syntax trees of all the sources."""
    srcs = sources()
    hashes = {s: digest(s) for s in srcs}
    info = parse_all(srcs)
    if any(digest(s) != hashes[s] for s in srcs):
        raise Failure("sources changed while they were parsed: make the list again")
    cache = {}
    words = {s: all_words(s, cache) for s in srcs}
    groups = make_groups(srcs, info, words)
    write_cache(cache_path, info, hashes)
    print_list(groups, sys.stdout)
    sys.stdout.flush()
    for f in FOLDERS:
        sizes = sorted((len(g) for g in groups[f]), reverse=True)
        print(f"{f}: {len(groups[f])} compiles for {sum(sizes)} sources {sizes}", file=sys.stderr)


class Arguments(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        print(f"{self.prog}: {message}", file=sys.stderr)
        sys.exit(1)


def main():
    global ROOT
    parser = Arguments(description="Groups the library sources for the unity build.")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true",
                      help="check that the groups of the list are still safe")
    mode.add_argument("--why", metavar="FILE", help="what keeps FILE apart from the others")
    parser.add_argument("--refresh", action="store_true",
                        help="with --check: the cache takes the changed sources once the groups are safe")
    parser.add_argument("--root", metavar="DIR", default=ROOT,
                        help="the tree of the sources (this script's own by default)")
    args = parser.parse_args()
    if args.refresh and not args.check:
        parser.error("--refresh goes with --check")
    ROOT = os.path.abspath(args.root)
    list_path = os.path.join(ROOT, "tools", "unity_groups.cmake")
    cache_path = os.path.join(ROOT, "tools", "unity_groups.tsv")
    try:
        if args.check:
            check(list_path, cache_path, args.refresh)
        elif args.why:
            why(os.path.normpath(args.why), cache_path)
        else:
            make(cache_path)
    except Failure as failure:
        print(failure, file=sys.stderr)
        sys.exit(1)

if __name__ == "__main__":
    main()
