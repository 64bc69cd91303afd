#!/usr/bin/env bash
# For a person at a desktop: the stand-in for the enterprise program on the demo database, from which
# the menu "Relatórios" opens the report window. Creates the demo database first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/demo/enterprise.db ] || scripts/demo.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target r08-host r08module

# Demo accounts: settings of this demo database only (the same as scripts/demo.sh), never of a real one.
export R08_DB_PASSWORD="${R08_DB_PASSWORD:-demo-password}"
export R08_ROLE_PASSWORD="${R08_ROLE_PASSWORD:-DEMO0ROLE0PASSWORD0000000000X}"
exec build/default/host/r08-host --server build/demo/enterprise.db --user "${R08_DB_USER:-demo}" --company 1 "$@"
