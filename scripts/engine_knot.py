#!/usr/bin/env python3
"""The engine's largest include-and-call knot: the files of core/ iso/ motion/ io/ as nodes; an
edge for each project include, from a header to the sources that define what it declares (its
classes' members, or a free function it declares defined in a source of its folder that includes
it: a call of it reaches them), and from a file that names g_CNC to core/CNC.h. Prints the size
of the largest strongly connected set of files (-v: its files). Usage: engine_knot.py [ROOT] [-v]"""
import os, re, sys
from collections import defaultdict

root = next((a for a in sys.argv[1:] if not a.startswith('-')), '.')
folders = ['core', 'iso', 'motion', 'io']
files = []
for f in folders:
    for d, _, names in os.walk(os.path.join(root, f)):
        for n in names:
            if n.endswith(('.h', '.cpp')):
                files.append(os.path.relpath(os.path.join(d, n), root))
fileset = set(files)
text = {f: open(os.path.join(root, f), errors='replace').read() for f in files}
inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = defaultdict(set)
for f in files:
    for m in inc.findall(text[f]):
        if m in fileset: edges[f].add(m)
        else:
            cand = os.path.normpath(os.path.join(os.path.dirname(f), m))
            if cand in fileset: edges[f].add(cand)
    if re.search(r'\bg_CNC\b', text[f]) and f != 'core/CNC.h':
        edges[f].add('core/CNC.h')
# header -> defining sources: same folder and stem (Stem.cpp, Stem_*.cpp), or a source that
# defines a member of a class the header declares.
classes = {}
for f in files:
    if f.endswith('.h'):
        classes[f] = set(re.findall(r'^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]', text[f], re.M))
sources = [f for f in files if f.endswith('.cpp')]
# Names of the functions a header declares, and of those a source defines (a definition starts
# in the first column and does not end in ';').
call = re.compile(r'\b([A-Za-z_]\w*)\s*\(')
keywords = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'static_cast', 'defined', 'decltype'}
declared = {h: {n for line in text[h].splitlines() if line.rstrip().endswith(';')
                for n in call.findall(line.split('//')[0])} - keywords for h in classes}
# (A member defined as Class::name is no free function.)
defined = {s: {m.group(1) for line in text[s].splitlines()
               if line[:1].isalpha() and not line.rstrip().endswith(';')
               for m in [call.search(line)] if m and line[m.start() - 2:m.start()] != '::'}
           - keywords for s in sources}
for h in classes:
    d, stem = os.path.dirname(h), os.path.basename(h)[:-2]
    for s in sources:
        sd, ss = os.path.dirname(s), os.path.basename(s)[:-4]
        if sd == d and (ss == stem or ss.startswith(stem + '_')):
            edges[h].add(s); continue
        if any(re.search(r'^[^\s/#].*\b' + c + r'::~?\w+\s*\(', text[s], re.M) for c in classes[h]):
            edges[h].add(s)
        elif sd == d and h in edges[s] and declared[h] & defined[s]:
            edges[h].add(s)  # defines a free function the header declares
# Tarjan (iterative)
index = {}; low = {}; onstack = set(); stack = []; sccs = []; counter = [0]
for v0 in files:
    if v0 in index: continue
    work = [(v0, iter(sorted(edges[v0])))]
    index[v0] = low[v0] = counter[0]; counter[0] += 1; stack.append(v0); onstack.add(v0)
    while work:
        v, it = work[-1]
        for w in it:
            if w not in index:
                index[w] = low[w] = counter[0]; counter[0] += 1; stack.append(w); onstack.add(w)
                work.append((w, iter(sorted(edges[w])))); break
            elif w in onstack:
                low[v] = min(low[v], index[w])
        else:
            work.pop()
            if work: low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop(); onstack.discard(w); comp.append(w)
                    if w == v: break
                sccs.append(comp)
sccs.sort(key=len, reverse=True)
big = sccs[0]
print('engine files', len(files), 'largest knot', len(big), 'next', [len(c) for c in sccs[1:4]])
by = defaultdict(int)
for f in big: by[f.split('/')[0]] += 1
print(dict(by))
if '-v' in sys.argv:
    for f in sorted(big): print(' ', f, 'g_CNC' if re.search(r'\bg_CNC\b', text[f]) else '')
