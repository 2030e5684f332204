#!/usr/bin/env python3
"""Per folder, the headers of other folders that its non-test sources include.

Usage: floor_includes.py [ROOT] [--upward]
Tests, test support, roads (*_e2e_main.cpp), fuzz targets and benchmarks are left out. With
--upward only the includes that point up the floors are listed: platform, then the shell
services and core, then view, then play, players and netplay, and on top the entry and main loop
(shell/program_entry.cpp, shell/program_rooms.cpp, shell/main_loop.cpp, shell/lexadore_main.cpp).
"""
import os, re, sys
from collections import defaultdict

root = next((a for a in sys.argv[1:] if not a.startswith('--')), '.')
upward_only = '--upward' in sys.argv
FOLDERS = ['platform', 'shell', 'core', 'view', 'play', 'players', 'netplay']
FLOOR = {'platform': 0, 'shell': 1, 'core': 1, 'view': 2, 'play': 3, 'players': 3, 'netplay': 3}
TOP = {'shell/program_entry.cpp', 'shell/program_rooms.cpp', 'shell/main_loop.cpp', 'shell/lexadore_main.cpp'}

def is_test(path):
    name = os.path.basename(path)
    return ('/fuzz/' in path or name.endswith('_test.cpp') or name.endswith('_test_support.h')
            or name.endswith('_e2e_main.cpp') or name == 'absent.cpp')

def floor_of(path):
    return 4 if path in TOP else FLOOR[path.split('/')[0]]

includes = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
table = defaultdict(lambda: defaultdict(list))
for folder in FOLDERS:
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in files:
            if not f.endswith(('.cpp', '.h', '.inc')):
                continue
            path = os.path.relpath(os.path.join(dirpath, f), root)
            if is_test(path):
                continue
            text = open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
            for header in includes.findall(text):
                other = header.split('/')[0]
                if other == folder or other not in FLOOR:
                    continue
                if upward_only and FLOOR[other] <= floor_of(path):
                    continue
                table[folder][header].append(path)

for folder in FOLDERS:
    if not table[folder]:
        continue
    print(f'{folder}/ ({sum(len(v) for v in table[folder].values())} includes of {len(table[folder])} headers)')
    for header in sorted(table[folder]):
        users = table[folder][header]
        print(f'  {header}  <- {len(users)}: ' + ', '.join(sorted(u.split("/", 1)[1] for u in users)))
