-- The "Conforme Para" legend, written by hand for SQLite: the destinations of any type staged under key 7,
-- and the rendering row when "GRAX" is staged.
SELECT DISTINCT A.SIGLA AS CLASSIFICACAO_RASTREABILIDADE, A.SIGLA || ' - ' || A.DESCRICAO AS DESCRICAO
FROM "TALVO_PEC.DESTINO_ABATE" A
WHERE A.SIGLA IN (SELECT CARACTER FROM temp.clausula WHERE CHAVE = 7)
UNION ALL
SELECT 'GRAX', 'GRAX - GRAXARIA' WHERE 'GRAX' IN (SELECT CARACTER FROM temp.clausula WHERE CHAVE = 7)
