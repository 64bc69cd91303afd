-- The enterprise database's server routines: a package routine PKG.F of schema S is the function
-- "S"."PKG.F". They run with the caller's rights: a session reaches them, and the tables they read,
-- only once it has enabled the application role. The session's company and language parameters
-- are settings of the session.

CREATE PROCEDURE "TALVO"."SET_NLS_PARAMETERS"() LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('r08.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('r08.nls_numeric_characters', ',.', false);
END $$;

CREATE PROCEDURE "TALVO"."PKG_TALVO.SET_EMPRESA"(p_empresa numeric) LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('r08.empresa', coalesce(p_empresa, 0)::text, false);
END $$;

CREATE FUNCTION "TALVO"."PKG_TALVO.GET_EMPRESA"() RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT coalesce(nullif(current_setting('r08.empresa', true), ''), '0')::numeric $$;

CREATE FUNCTION "TALVO"."PERMISSAO_EMPRESA"(p_empresa numeric) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN EXISTS (SELECT 1 FROM "TALVO"."USUARIO_EMPRESA"
                            WHERE "USUARIO" = session_user AND "CODIGO_EMPRESA" = p_empresa) THEN 1 ELSE 0 END::numeric $$;

CREATE FUNCTION "TALVO_PEC"."PKG_ORDEM_COMPRA_GADO.TOTAL_ABATIDO_RASTREADO"(p_linha numeric, p_data timestamp(0))
RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT count(*)::numeric FROM "TALVO_PEC"."REGISTRO_ABATE" AS r
   JOIN "TALVO_PEC"."LOTE_ABATE" AS l ON l."ID_LOTE_ABATE" = r."ID_LOTE_ABATE"
   JOIN "TALVO_PEC"."ORDEM_COMPRA_GADO" AS oc ON oc."ID_ORDEM_COMPRA_GADO" = l."ID_ORDEM_COMPRA_GADO"
   WHERE r."DATA_ABATE" = p_data AND oc."ID_LINHA_PRODUCAO" = p_linha $$;

-- The routines the report calls once per carcass side are written the way that measured fastest per
-- call: the server plans a SQL function's body once per calling statement but starts its whole plan
-- at every call, so a smaller plan is a cheaper call; a plpgsql body keeps its plans for the session
-- and runs only the statements a call reaches.

-- The codes of the destinations a side conforms to, by priority; NULL when there is none. A side
-- lists a destination at most once (the key), so the destinations are read through IN, without a
-- join whose hash table each call would build.
CREATE FUNCTION "TALVO_PEC"."PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA"(p_registro numeric, p_banda text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT string_agg(d."SIGLA", ',' ORDER BY d."PRIORIDADE", d."SIGLA") FROM "TALVO_PEC"."DESTINO_ABATE" AS d
   WHERE d."ID_DESTINO_ABATE" IN (SELECT c."ID_DESTINO_ABATE" FROM "TALVO_PEC"."REGISTRO_ABATE_CONFORMIDADE" AS c
                                  WHERE c."ID_REGISTRO_ABATE" = p_registro AND c."BANDA" = p_banda) $$;

-- The anomaly codes of a side found up to a control point (control points the view does not list
-- count as order 0), or past it (`p_past`). Most sides have no anomaly: a small test answers them
-- before the query that lists the codes.
CREATE FUNCTION "TALVO_PEC"."PKG_HISTORICO_ANOMALIA.CODIGOS_DO_LADO"(
  p_registro numeric, p_ponto text, p_banda text, p_past boolean)
RETURNS text LANGUAGE plpgsql STABLE PARALLEL SAFE AS
$$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM "TALVO_PEC"."HISTORICO_ANOMALIA" AS h
                 WHERE h."ID_REGISTRO_ABATE" = p_registro AND h."BANDA" = p_banda) THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT string_agg(codigo::text, ',' ORDER BY codigo) FROM (
     SELECT DISTINCT m."CODIGO" AS codigo FROM "TALVO_PEC"."HISTORICO_ANOMALIA" AS h
     JOIN "TALVO_PEC"."MOTIVO_DESCLASSIFICACAO" AS m ON m."CODIGO" = h."CODIGO_MOTIVO"
     LEFT JOIN "TALVO_PEC"."PONTO_CONTROLE" AS p ON p."PONTO_CONTROLE" = h."PONTO_CONTROLE"
     CROSS JOIN (SELECT coalesce(max("ORDEM"), 0) AS ordem FROM "TALVO_PEC"."PONTO_CONTROLE"
                 WHERE "PONTO_CONTROLE" = p_ponto) AS limite
     WHERE h."ID_REGISTRO_ABATE" = p_registro AND h."BANDA" = p_banda
       AND (coalesce(p."ORDEM", 0) > limite.ordem) = p_past) AS codes);
END $$;

-- Arguments 3 and 4 are not used. Each is one call of the function above, which the planner writes
-- into the calling statement in its place.
CREATE FUNCTION "TALVO_PEC"."PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL"(
  p_registro numeric, p_ponto text, p_a numeric, p_b numeric, p_banda text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT "TALVO_PEC"."PKG_HISTORICO_ANOMALIA.CODIGOS_DO_LADO"(p_registro, p_ponto, p_banda, false) $$;

CREATE FUNCTION "TALVO_PEC"."PKG_HISTORICO_ANOMALIA.CONCAT_ANOMALIAS_MAIOR_Q_PONTO"(
  p_registro numeric, p_ponto text, p_a numeric, p_b numeric, p_banda text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT "TALVO_PEC"."PKG_HISTORICO_ANOMALIA.CODIGOS_DO_LADO"(p_registro, p_ponto, p_banda, true) $$;

CREATE FUNCTION "TALVO_PEC"."PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"(p_lote numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT p."NOME"::text FROM "TALVO_PEC"."LOTE_ABATE" AS l
   JOIN "TALVO_PEC"."ORDEM_COMPRA_GADO" AS oc ON oc."ID_ORDEM_COMPRA_GADO" = l."ID_ORDEM_COMPRA_GADO"
   JOIN "TALVO_PEC"."PECUARISTA" AS p ON p."ID_PECUARISTA" = oc."ID_PECUARISTA"
   WHERE l."ID_LOTE_ABATE" = p_lote $$;

CREATE FUNCTION "TALVO_PEC"."PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE"(p_lote numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT p."NOME"::text FROM "TALVO_PEC"."LOTE_ABATE" AS l
   JOIN "TALVO_PEC"."ORDEM_COMPRA_GADO" AS oc ON oc."ID_ORDEM_COMPRA_GADO" = l."ID_ORDEM_COMPRA_GADO"
   JOIN "TALVO_PEC"."PROPRIEDADE_RURAL" AS p ON p."ID_PROPRIEDADE_RURAL" = oc."ID_PROPRIEDADE_RURAL"
   WHERE l."ID_LOTE_ABATE" = p_lote $$;
