-- The anomaly legend, written by hand for SQLite: the reasons whose code is staged under key 6.
SELECT M.CODIGO, M.CODIGO || ' - ' || M.DESCRICAO AS DESCRICAO
FROM "TALVO_PEC.MOTIVO_DESCLASSIFICACAO" M
WHERE M.CODIGO IN (SELECT NUMERO FROM temp.clausula WHERE CHAVE = 6)
ORDER BY M.CODIGO
