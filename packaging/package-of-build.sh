#!/bin/sh
# Prints the path of the Debian package of a build folder, making it (cpack) when there is none or
# it is older than something that goes into it: the programs, the generated manual pages and
# documents, the install rules. The package tests share it.
#
#   package-of-build.sh BUILD_DIR VERSION
#
# Exit 77 (a test's "skipped") where dpkg-deb, or cpack when the package must be made, is missing.
set -eu

build=$1
version=$2

command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is missing: skipped" >&2; exit 77; }

find_deb() { ls -t "$build"/qzd_"$version"_*.deb 2>/dev/null | head -n 1; }

stale() {
    [ -n "$1" ] || return 0
    for input in "$build/cli/qzd-cli" "$build/gui/qzd" "$build/packaging/"*.gz "$build/packaging/copyright" \
                 "$build/packaging/cmake_install.cmake" "$build/CPackConfig.cmake"; do
        [ -e "$input" ] && [ "$input" -nt "$1" ] && return 0
    done
    return 1
}

deb=$(find_deb)
if stale "$deb"; then
    command -v cpack >/dev/null 2>&1 || { echo "cpack is missing: skipped" >&2; exit 77; }
    (cd "$build" && cpack -G DEB >/dev/null) || { echo "FAIL: cpack could not make the package" >&2; exit 1; }
    deb=$(find_deb)
fi
[ -n "$deb" ] || { echo "FAIL: no package was made" >&2; exit 1; }
echo "$deb"
