#!/usr/bin/env python3
"""Checks that no private include (#include "...") of a tracked source
points up the project's floors, and prints every one that does.

The library's floors, lowest first: foundation/ (needs nothing of ours),
util/ and idl/ (the generated stubs, whose tests read what they carry with
util's readers), core/wire/, core/ itself (the toolkit), core/units/,
core/objects/, core/events/, events/, then the domain folders wells/,
seismic/, shapes/ and interpretation/, of which only interpretation/
includes another (shapes/). tests/ and bench/ mirror these folders: a test
or benchmark stands on the floor of the folder it mirrors, and includes
what that floor may. A header of tests/<folder>/ serves that folder only;
headers shared across folders live in tests/support/, which stands on the
highest floor of what it includes. tests/domain/, the tests of the domain
families' shared fixture (tests/support/DomainTest.h), stands above every
domain folder.

The testbed's floors: its framework (the files at its top, client/,
idlgen/), core/units/, core/objects/, core/events/, then shapes/, whose
models every geometry and sampled dataset shares, then wells/, seismic/,
interpretation/ and adapters/, none of which includes another. The control
interface (testbed/Control.cpp) reaches into every folder.

    scripts/check-includes.py        (exit status 1 when an include points up)
"""
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

LIBRARY_FLOORS = [
    ('foundation', 0), ('idl', 1), ('util', 1), ('core/wire', 2), ('core/units', 4), ('core/objects', 5),
    ('core/events', 6), ('core', 3), ('events', 7),
    ('wells', 8), ('seismic', 8), ('shapes', 8), ('interpretation', 8),
]
DOMAIN_FLOOR = 8
# The domain folders one may include besides its own.
DOMAIN_INCLUDES = {'interpretation': {'shapes'}}

TESTBED_FLOORS = [
    ('core/units', 1), ('core/objects', 2), ('core/events', 3), ('shapes', 4),
    ('wells', 5), ('seismic', 5), ('interpretation', 5), ('adapters', 5),
]
TESTBED_DOMAIN_FLOOR = 5
# Files that may include from any folder of their tree.
COMPOSITION_ROOTS = {'testbed/Control.cpp'}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def tracked():
    out = subprocess.run(['git', 'ls-files', '*.cpp', '*.h', '*.cc', '*.hh'], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line]


def folder_floor(path, floors):
    """(folder, floor) of `path`, relative to its tree, or (None, 0)."""
    for folder, floor in floors:
        if path == folder or path.startswith(folder + '/'):
            return folder, floor
    return None, 0


class Place:
    """Where a file stands: its tree and its floor there."""

    def __init__(self, tree, folder, floor):
        self.tree, self.folder, self.floor = tree, folder, floor


def place(path, support_floor):
    if path.startswith('testbed/') and not path.startswith('testbed/tests/'):
        folder, floor = folder_floor(path[len('testbed/'):], TESTBED_FLOORS)
        return Place('testbed', folder, floor)
    if path.startswith('tests/support/'):
        return Place('support', None, support_floor(path))
    if path.startswith('tests/domain/'):
        return Place('tests', 'domain', DOMAIN_FLOOR + 1)
    for prefix in ('tests/', 'bench/'):
        if path.startswith(prefix):
            folder, floor = folder_floor(path[len(prefix):], LIBRARY_FLOORS)
            return Place(prefix[:-1], folder, floor)
    if path.startswith(('testbed/tests/', 'fuzz/', 'examples/')):
        return Place('top', None, None)
    folder, floor = folder_floor(path, LIBRARY_FLOORS)
    return Place('library', folder, floor)


def resolve(source, spelled, files):
    """The tracked file an include names, searched as the compiler does."""
    bases = [os.path.dirname(source), '', 'include', 'testbed/client', 'testbed', 'testbed/idlgen']
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, spelled))
        if candidate in files:
            return candidate
    return None


def main():
    files = set(tracked())
    includes = {}
    for path in files:
        with open(os.path.join(ROOT, path), encoding='utf-8', errors='replace') as text:
            found = []
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match:
                    target = resolve(path, match.group(1), files)
                    if target:
                        found.append((number, match.group(1), target))
            includes[path] = found

    support_floors = {}

    def support_floor(path, seen=()):
        if path not in support_floors:
            floor = 0
            for _, _, target in includes.get(path, []):
                if target in seen:
                    continue
                if target.startswith('tests/support/'):
                    floor = max(floor, support_floor(target, seen + (path,)))
                elif not target.startswith(('testbed/', 'include/')):
                    floor = max(floor, place(target, support_floor).floor or 0)
            support_floors[path] = floor
        return support_floors[path]

    def library_reason(where, target, there):
        if there.floor > where.floor and there.tree == 'support':
            floor = '/, '.join(folder for folder, floor in LIBRARY_FLOORS if floor == there.floor)
            return f'{target} includes from a higher floor ({floor}/)'
        if there.floor > where.floor:
            return f'{target} stands on a higher floor ({there.folder}/)'
        if (where.floor == DOMAIN_FLOOR and there.floor == DOMAIN_FLOOR and where.folder != there.folder and
                there.folder not in DOMAIN_INCLUDES.get(where.folder, set())):
            return f'{where.folder}/ includes no other domain folder ({there.folder}/)'
        return None

    def reason(path, target):
        where = place(path, support_floor)
        there = place(target, support_floor)
        if where.tree == 'top' or path in COMPOSITION_ROOTS or target.startswith('include/'):
            return None
        if where.tree == 'testbed':
            if there.tree != 'testbed':
                return 'the testbed includes nothing of the library or its tests'
            if there.floor > where.floor:
                return f'{target} stands on a higher floor ({there.folder}/)'
            if (where.floor == TESTBED_DOMAIN_FLOOR and there.floor == TESTBED_DOMAIN_FLOOR and
                    where.folder != there.folder):
                return f'{where.folder}/ includes no other domain folder ({there.folder}/)'
            return None
        if there.tree == 'testbed':
            return None if where.tree in ('tests', 'bench', 'support') else 'the library includes nothing of the testbed'
        if where.tree == 'library' and there.tree != 'library':
            return 'the library includes nothing of its tests'
        if there.tree in ('tests', 'bench') and os.path.dirname(target) != os.path.dirname(path):
            return f'{target} serves its own folder: a header shared across folders belongs in tests/support/'
        if where.tree == 'support':
            return None  # its floor is what it includes
        if where.tree in ('tests', 'bench') and where.folder is None and there.floor:
            return f'{os.path.dirname(path)}/ mirrors no source folder, so it may include only the lowest floor'
        return library_reason(where, target, there)

    failures = []
    for path in sorted(includes):
        for number, spelled, target in includes[path]:
            why = reason(path, target)
            if why:
                failures.append(f'{path}:{number}: #include "{spelled}": {why}')
    if failures:
        print('check-includes: includes that point up:', file=sys.stderr)
        for failure in failures:
            print('  ' + failure, file=sys.stderr)
        return 1
    print(f'check-includes: {sum(len(found) for found in includes.values())} private includes in '
          f'{len(includes)} files point down')
    return 0


if __name__ == '__main__':
    sys.exit(main())
