#!/usr/bin/env bash
# Checks a Debian package of r08: its files, its dependencies, and its programs run from where it is
# unpacked: r08 --help, and r08-host loading the unpacked module (not the build tree's) on a
# throw-away database. Usage: scripts/check-package.sh PACKAGE.deb. Stops at the first failure.
set -euo pipefail

deb=$(realpath "$1")
fail() { echo "check-package: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

listing=$(dpkg-deb -c "$deb")
for file in usr/bin/r08 usr/bin/r08-preview usr/bin/r08-host usr/lib/r08/libr08module.so usr/share/doc/r08/README.md \
            usr/share/doc/r08/architecture.md; do
  grep -q " \./$file\$" <<<"$listing" || fail "$file is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libsqlite3-0 libsodium23 libpq5 libxlsxwriter4 fonts-liberation2 fonts-dejavu-core \
               fonts-symbola; do
  grep -Eq "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin module=$root/usr/lib/r08/libr08module.so
for elf in "$bin/r08" "$bin/r08-preview" "$bin/r08-host" "$module"; do
  # A path of the build tree left in the file would load libraries from there, or from nowhere.
  ! readelf -d "$elf" | grep -Eq 'RPATH|RUNPATH' || fail "$elf carries an RPATH"
  ! env -u LD_LIBRARY_PATH ldd "$elf" | grep -q 'not found' || fail "$elf needs a library that is not installed"
done

# The report's layout, statements and glyph are resources inside the module, their names stored in
# UTF-16 big-endian.
resources=$(strings -e b "$module")
for name in ppRel.json Q_Relatorio.sql Q_Resumo.sql pesquisa.png; do
  grep -qF "$name" <<<"$resources" || fail "the module lacks the report's $name"
done

help=$(env -u LD_LIBRARY_PATH "$bin/r08" --help) || fail "r08 --help failed"
grep -q 'r08 report pdf' <<<"$help" || fail "r08 --help does not describe the commands"

# A throw-away database and its accounts, only for this run.
export R08_DB_USER=check R08_DB_PASSWORD=check-password R08_ROLE_PASSWORD=CHECK0ROLE0PASSWORD
env -u LD_LIBRARY_PATH "$bin/r08" db create "$root/check.db" --seed demo --carcasses 1 --days 1 \
  --password-cost minimum >/dev/null || fail "r08 db create failed"
loaded=$(cd "$root" && env -u LD_LIBRARY_PATH -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
  "$bin/r08-host" --server "$root/check.db" --user check --company 1 --close-when-shown 2>&1) ||
  fail "r08-host failed: $(grep -v '^ *[0-9]*:' <<<"$loaded")"
grep -q "file=$module " <<<"$loaded" || fail "r08-host did not load $module"
echo "check-package: $(basename "$deb") is sound"
