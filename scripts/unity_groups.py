#!/usr/bin/env python3
"""Writes the unity-build groups of a folder's sources: batches in which no two files
declare the same name at file scope (anonymous-namespace and static names, type aliases,
macros, using-declarations, and the names a using-directive brings in). Such folders
cannot be batched blindly, and a batch compiles in about the time of two or three of its
files alone. Needs ctags (universal-ctags).

usage: scripts/unity_groups.py <folder> <target> <batch size> <header folder>...
       > <folder>/UnityGroups.cmake
"""
import json
import os
import re
import subprocess
import sys


def tags(path):
    output = subprocess.run(
        ["ctags", "-f", "-", "--output-format=json", "--fields=+sKZEf", "--c++-kinds=+l-m",
         "--extras=-q", path], capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in output.splitlines()]


def namespace_members(header_folders):
    """name of a namespace -> the names declared directly in it by the headers."""
    members = {}
    for folder in header_folders:
        for root, _, names in os.walk(folder):
            for name in names:
                if not name.endswith(".h"):
                    continue
                path = os.path.join(root, name)
                for tag in tags(path):
                    if tag.get("scopeKind") == "namespace" and tag.get("kind") not in ("local", "parameter"):
                        members.setdefault(tag["scope"].split("::")[-1], set()).add(tag["name"])
                # ctags leaves out a namespace's using-declarations.
                current = None
                with open(path, encoding="utf-8") as header:
                    for line in header:
                        opened = re.match(r"namespace\s+(\w+)\s*\{", line)
                        if opened:
                            current = opened.group(1)
                        elif line.startswith("}"):
                            current = None
                        declaration = re.match(r"using\s+[\w:]+::(\w+)\s*;", line)
                        if declaration and current:
                            members.setdefault(current, set()).add(declaration.group(1))
    return members


def declared_names(path, members):
    """name -> where it comes from: this file, or a namespace a using-directive opened."""
    names = {}
    for tag in tags(path):
        kind = tag.get("kind", "")
        if kind in ("local", "parameter", "namespace"):
            continue
        scope = tag.get("scope", "")
        anonymous = scope.startswith("__anon") and tag.get("scopeKind") == "namespace"
        top_level = "scope" not in tag
        if kind == "macro" or anonymous or (top_level and (tag.get("file") or kind in ("typedef", "alias"))):
            names[tag["name"]] = path
    with open(path, encoding="utf-8") as source:
        for line in source:
            directive = re.match(r"using\s+namespace\s+([\w:]+)\s*;", line)
            if directive:
                namespace = directive.group(1).split("::")[-1]
                for member in members.get(namespace, ()):
                    names.setdefault(member, "namespace " + namespace)
                continue
            declaration = re.match(r"using\s+([\w:]+)::(\w+)\s*;", line)
            if declaration:
                names[declaration.group(2)] = path
    return names


def clash(group, names):
    return any(name in group and (group[name] != origin or not origin.startswith("namespace "))
               for name, origin in names.items())


def main():
    folder, target, size, header_folders = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    members = namespace_members(header_folders)
    sources = sorted(
        os.path.relpath(os.path.join(root, name), folder)
        for root, _, names in os.walk(folder) for name in names if name.endswith(".cpp"))
    groups = []
    for source in sources:
        names = declared_names(os.path.join(folder, source), members)
        for group in groups:
            if len(group["files"]) < size and not clash(group["names"], names):
                group["files"].append(source)
                group["names"].update(names)
                break
        else:
            groups.append({"files": [source], "names": dict(names)})
    print("# Written by scripts/unity_groups.py: batches of this folder's sources that declare")
    print("# no name twice at file scope. A source listed in none compiles on its own.")
    print(f"set_target_properties({target} PROPERTIES UNITY_BUILD_MODE GROUP)")
    for number, group in enumerate(groups):
        print("set_source_files_properties(")
        for source in group["files"]:
            print(f"  ${{CMAKE_CURRENT_SOURCE_DIR}}/{source}")
        print(f"  PROPERTIES UNITY_GROUP {target}_{number})")


main()
