#!/bin/sh
# Installs the Debian package into a scratch root (dpkg-deb -x, no root rights needed) and runs the
# installed qzd-cli from there with a scratch home: it must find its shipped data and plug-ins
# beside itself and keep the user's files under the user's data folder.
#
#   test-package.sh BUILD_DIR VERSION
#
# Takes the package of BUILD_DIR (package-of-build.sh makes it when it is missing or stale);
# exit 77 (skipped) where dpkg-deb or cpack is missing.
set -eu

build=$1
version=$2

deb=$("$(dirname "$0")/package-of-build.sh" "$build" "$version") || exit $?

root=$(mktemp -d "${TMPDIR:-/tmp}/qzd-package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "FAIL: $*"; exit 1; }

# What the package must hold.
for f in usr/bin/qzd-cli usr/share/qzd/sample/README.md usr/share/qzd/Soft/StatMod.htm \
         usr/lib/qzd/Com/Flt/LuaFilter.so usr/share/man/man1/qzd-cli.1.gz \
         usr/share/doc/qzd/copyright usr/share/doc/qzd/changelog.gz; do
    [ -f "$root/$f" ] || fail "$f is not in the package"
done
ls "$root/usr/share/qzd/Matrix/" | grep -q . || fail "no cover tables in the package"
if [ -f "$root/usr/bin/qzd" ]; then
    for f in usr/share/applications/qzd.desktop usr/share/icons/hicolor/256x256/apps/qzd.png usr/lib/qzd/MatchInfo.so \
             usr/share/man/man1/qzd.1.gz; do
        [ -f "$root/$f" ] || fail "$f is not in the package"
    done
fi
dpkg-deb -f "$deb" Depends | grep -q 'libsqlcipher' || fail "the package does not depend on the database library"

# The installed programs need no library path of their own.
for bin in "$root"/usr/bin/* "$root"/usr/lib/qzd/Com/Flt/*.so; do
    if ldd "$bin" | grep -q 'not found'; then fail "$bin: a library is not found"; fi
done

# Run from the scratch root with a scratch home and nothing of the build's environment.
home="$root/home"
mkdir -p "$home"
cli() { env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$root/usr/bin/qzd-cli" "$@"; }

[ "$(cli --version)" = "qzd-cli $version" ] || fail "--version says '$(cli --version)'"

cli --json db load-sample >"$root/load.json" || fail "db load-sample failed: $(cat "$root/load.json")"
cli --json db issues >"$root/issues.json" || fail "db issues failed"
grep -q '"count": *[1-9]' "$root/issues.json" || fail "no issues after loading the sample: $(head -c 300 "$root/issues.json")"

appdir="$home/.local/share/qzd"
[ -f "$appdir/Data/qzd.db" ] || fail "the database is not in the user's data folder"
ls "$appdir/Matrix/" | grep -q . || fail "the cover tables were not put into the application folder"
[ ! -e "$root/usr/bin/qzd.ini" ] && [ ! -e "$root/usr/bin/Data" ] || fail "files were written beside the program"

# The first start registered the script filter shipped in lib/qzd under its stored name.
grep -q 'LuaFilter.dll' "$appdir/qzd.ini" || fail "the first start did not register the shipped script filter"
cli --json plugins >"$root/plugins.json" || fail "plugins failed"
grep -q '"loaded": *true' "$root/plugins.json" || fail "the shipped script filter did not load: $(cat "$root/plugins.json")"
grep -q "$root/usr/lib/qzd/Com/Flt/LuaFilter.so" "$root/plugins.json" || fail "the script filter was not loaded from the package"

# The manual pages render without complaint.
if command -v man >/dev/null 2>&1; then
    for page in "$root"/usr/share/man/man1/*.1.gz; do
        warnings=$(MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null || true)
        [ -z "$warnings" ] || fail "$(basename "$page"): man page warnings: $warnings"
    done
fi
zcat "$root/usr/share/man/man1/qzd-cli.1.gz" | grep -q 'db load\\-sample' || fail "the man page lacks the command reference"

echo "package $(basename "$deb"): installed and ran"
