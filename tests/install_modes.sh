#!/bin/sh
# Installs the build into a scratch prefix under the loosest umask (0) and checks that every
# installed folder and file is writable by its owner only, and that nothing is set-user-ID or
# set-group-ID. Lists what it installed with its mode.
#
#   install_modes.sh <build folder>
#
# Installs the default component so that the build's own install_manifest.txt (used to
# uninstall a real install) is left alone.
set -eu
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix" "$build/install_manifest_Unspecified.txt"' EXIT
chmod 755 "$prefix"
(umask 0 && cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null)

find "$prefix" -mindepth 1 -printf '%m %P\n' | sort -k2
status=0
if [ ! -x "$prefix/lib/numora/numora" ] || [ ! -f "$prefix/lib/numora/numora.chm" ]; then
    echo "the program or its help file is missing from lib/numora" >&2
    status=1
fi
loose="$(find "$prefix" -mindepth 1 \( -perm /022 -o -perm /6000 \) -printf '%m %P\n')"
if [ -n "$loose" ]; then
    echo "writable by others than the owner, or set-ID:" >&2
    echo "$loose" >&2
    status=1
fi
exit $status
