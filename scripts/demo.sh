#!/usr/bin/env bash
# The main job: builds the command-line tool, creates the demo enterprise database (one slaughter day
# of 5,000 carcasses), prints a sample of that day through the report's own statements, in a session
# prepared as the report module prepares it, and writes the day's cold-chamber mapping report to PDF.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target r08
r08=build/default/tools/r08/r08

# Demo accounts: settings of this demo database only, never of a real one.
export R08_DB_USER="${R08_DB_USER:-demo}"
export R08_DB_PASSWORD="${R08_DB_PASSWORD:-demo-password}"
export R08_ROLE_PASSWORD="${R08_ROLE_PASSWORD:-DEMO0ROLE0PASSWORD0000000000X}"

db=build/demo/enterprise.db
rm -f "$db" "$db-wal" "$db-shm"
mkdir -p "$(dirname "$db")"
"$r08" db create "$db" --seed demo --carcasses 5000

sql=reports/camara_resfriamento/sql
echo "=== production lines (Q_LinhaProducao)"
"$r08" db sql --server "$db" --company 1 --file "$sql/Q_LinhaProducao.sql"
line=$("$r08" db sql --server "$db" --company 1 --format csv --statement \
  "select oc.id_linha_producao from talvo_pec.registro_abate r, talvo_pec.lote_abate l, talvo_pec.ordem_compra_gado oc
   where r.id_lote_abate = l.id_lote_abate and l.id_ordem_compra_gado = oc.id_ordem_compra_gado
   and oc.codigo_empresa = 1 and r.data_abate = '14/12/2025' group by oc.id_linha_producao order by count(*) desc" |
  sed -n 2p)
params=(--param "ID_LINHA_PRODUCAO=float:$line" --param "DATA_ABATE=date:14/12/2025"
        --param "FILTRARPROCEDENCIA=float:0" --param "FILTRARLOTE=float:0")
echo "=== chambers of line $line on 14/12/2025 (Q_Relatorio)"
"$r08" db sql --server "$db" --company 1 --file "$sql/Q_Relatorio.sql" "${params[@]}" --param "FILTRAR_TIPO_CAMARA=float:1"
out=build/demo/output.txt
echo "=== first carcasses (Q_Classificado, 15 of them)"
"$r08" db sql --server "$db" --company 1 --file "$sql/Q_Classificado.sql" "${params[@]}" > "$out"
head -n 17 "$out"
echo "=== summary (Q_Resumo, 15 rows)"
"$r08" db sql --server "$db" --company 1 --file "$sql/Q_Resumo.sql" "${params[@]}" --param "FILTRAR_TIPO_CAMARA=float:1" > "$out"
head -n 17 "$out"
echo "=== the report of line $line on 14/12/2025"
"$r08" report pdf --server "$db" --company 1 --line "$line" --date 14/12/2025 --signatures \
  --out build/demo/R08-mapeamento-camaras.pdf
