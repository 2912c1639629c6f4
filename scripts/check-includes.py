#!/usr/bin/env python3
"""Checks that the first include block of every source file follows the order in
CONTRIBUTING.md; with --fix, rewrites the blocks that do not. Exits 1 when a file is
out of order (and --fix was not given)."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ['src', 'tests', 'bench', 'tools', 'fuzz']
PROJECT = {d for d in os.listdir(os.path.join(ROOT, 'src')) if os.path.isdir(os.path.join(ROOT, 'src', d))}
STANDARD = set('''algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
cinttypes climits clocale cmath compare complex concepts condition_variable csignal cstddef cstdint
cstdio cstdlib cstring ctime cwchar cwctype deque exception execution filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator limits list
locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
regex scoped_allocator set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version'''.split())
INCLUDE = re.compile(r'#include ([<"])([^>"]+)[>"]\s*(//.*)?$')


def group(path, quote, name):
    """The group of CONTRIBUTING.md's list an include belongs to (1 to 8)."""
    if quote == '"':
        base = os.path.splitext(os.path.basename(path))[0]
        if path.endswith('.cpp') and name.endswith('.h') and os.path.splitext(os.path.basename(name))[0] == base \
                and (name == base + '.h' or name.split('/')[0] in PROJECT):
            return 1
        if '/' not in name:
            return 2
        if name.startswith('.'):
            return 3
        if name.startswith('support/'):
            return 4
        return 5
    if name.startswith('Q'):
        return 6
    return 8 if name in STANDARD else 7


def ordered(path, block):
    entries = sorted({(group(path, *INCLUDE.match(line).group(1, 2)), INCLUDE.match(line).group(2), line)
                      for line in block if line.startswith('#include')})
    result = []
    for index, (rank, _, line) in enumerate(entries):
        if index and rank != entries[index - 1][0]:
            result.append('')
        result.append(line)
    return result


def main():
    fix = '--fix' in sys.argv[1:]
    wrong = []
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding='utf-8') as file:
                    lines = file.read().split('\n')
                starts = [i for i, line in enumerate(lines) if line.startswith('#include')]
                if not starts:
                    continue
                start = end = starts[0]
                i = start
                while i < len(lines) and (lines[i].startswith('#include') or not lines[i].strip()):
                    if lines[i].startswith('#include'):
                        end = i
                    i += 1
                block = lines[start:end + 1]
                if not all(INCLUDE.match(line) for line in block if line.strip()):
                    continue
                want = ordered(path, block)
                if want == block:
                    continue
                wrong.append(os.path.relpath(path, ROOT))
                if fix:
                    lines[start:end + 1] = want
                    with open(path, 'w', encoding='utf-8') as file:
                        file.write('\n'.join(lines))
    for path in wrong:
        print(('reordered ' if fix else 'includes out of order: ') + path)
    return 0 if fix or not wrong else 1


if __name__ == '__main__':
    sys.exit(main())
