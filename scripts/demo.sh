#!/usr/bin/env bash
# The main job as far as the project goes today: builds the command-line tool and translates the
# report's statements from the enterprise database's dialect into the embedded database's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target r08
for f in reports/camara_resfriamento/sql/*.sql; do
  echo "=== $f"
  build/default/tools/r08/r08 db translate --file "$f"
done
