#!/bin/sh
# Debian's package checker on the package of the build folder: every error or warning it reports
# fails the test (informational notes do not).
#
#   test-lintian.sh BUILD_DIR VERSION
#
# Exit 77 (skipped) where lintian is missing (scripts/install-deps.sh brings it).
set -eu

command -v lintian >/dev/null 2>&1 || { echo "lintian is missing: skipped"; exit 77; }
deb=$("$(dirname "$0")/package-of-build.sh" "$1" "$2") || exit $?

if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    echo "FAIL: lintian on $(basename "$deb"):"
    echo "$report"
    exit 1
fi
echo "lintian on $(basename "$deb"): no errors or warnings"
[ -z "$report" ] || echo "$report"
