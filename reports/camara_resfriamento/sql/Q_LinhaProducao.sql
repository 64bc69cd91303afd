select /*PRG#8425*/ *
from(
select l.id_linha_producao,
l.codigo_empresa,
l.descricao descricao,
decode(l.codigo_empresa, TALVO.PKG_TALVO.Get_Empresa, 1, 2) campo_ordem
from talvo_pcp.linha_producao l,
talvo_fis.empresa e
where l.codigo_empresa = e.codigo_empresa
AND l.Ativa=1
AND TALVO.PERMISSAO_EMPRESA( e.codigo_empresa) = 1
AND l.tipo_processo = 'M'
)order by campo_ordem, descricao
