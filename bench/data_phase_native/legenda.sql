-- The qualification legend, written by hand for SQLite: the destinations of type 'P' whose code is
-- staged under key 5 of the session's staging table, with their pH limit written with a decimal comma.
SELECT DISTINCT A.SIGLA AS CLASSIFICACAO_RASTREABILIDADE, A.SIGLA || ' - ' || A.DESCRICAO AS DESCRICAO,
       '<= ' || coalesce(replace(CAST(A.LIMITE_PH AS TEXT), '.', ','), '') AS PH, A.LIMITE_PH
FROM "TALVO_PEC.DESTINO_ABATE" A
WHERE A.SIGLA IN (SELECT CARACTER FROM temp.clausula WHERE CHAVE = 5) AND A.TIPO_DESTINO = 'P'
