#!/usr/bin/env bash
# Fails, naming each file and line, where a C++ file of the repository differs from what
# clang-format makes of it with the repository's .clang-format (Debian's clang-format, in
# dry-run mode: nothing is changed). `clang-format -i <file>` puts a file right.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find core platform ui tests bench main.cpp \
        \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format check: ${#files[@]} files as .clang-format makes them" >&2
