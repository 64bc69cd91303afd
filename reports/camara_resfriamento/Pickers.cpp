// The three pickers of the report form: each stages what its box already holds, so the search
// dialog leaves those out, then appends the values the user ticks.

#include <QCheckBox>
#include <QPlainTextEdit>

#include "data/ServerHelpers.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FloatConvert.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::reports {

namespace {

// A text as a SQL string literal: in single quotes, any single quote inside doubled.
std::string literal(const std::string &text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The multi-select dialog over `sql`: the ticked values in statement order, or nothing on cancel.
std::optional<std::vector<std::string>> escolher(const std::string &sql) {
    lookup::TF_PesquisaGlobal7Report *dialog = lookup::F_PesquisaGlobal7Report;
    if (!dialog)
        throw core::Exception("the search dialog does not exist");
    dialog->parametrosPesquisa.Sql = sql;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    return dialog->Open();
}

} // namespace

std::string TF_RMapeamentoCamaraResfriamentoV6::empresaDaLinha() {
    dataset::ClientDataSet &linhas = job_.cds_LinhaProducao;
    return core::floatToStr(linhas.active() ? linhas.fieldByName("CODIGO_EMPRESA").asFloat() : 0.0);
}

void TF_RMapeamentoCamaraResfriamentoV6::acrescentar(
    QPlainTextEdit *box, const std::vector<std::string> &textos,
    void (TF_RMapeamentoCamaraResfriamentoV6::*exit)(QObject *)) {
    for (const std::string &texto : textos)
        box->appendPlainText(QString::fromStdString(texto));
    box->setFocus();
    (this->*exit)(box);
}

void TF_RMapeamentoCamaraResfriamentoV6::b_pesquisaDestinoClick(QObject *) {
    data::ClearInClause(3);
    for (const std::string &linha : linhas(edtDestinos))
        data::AddInClause(3, core::Variant::fromUnicodeString(linha));
    const std::string sql =
        "select 0 SEL       ,d.sigla \"Destino\"       ,d.descricao \"Descrição\"       ,d.ativo "
        "from talvo_pec.destino_abate d  where d.tipo_destino = 'P'    and not exists (select 1 from "
        "talvo.clausula_in c where c.chave = 3 and c.caracter = d.sigla)  order by prioridade ";
    if (const auto textos = escolher(sql))
        acrescentar(edtDestinos, *textos, &TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit);
}

void TF_RMapeamentoCamaraResfriamentoV6::btnCamaraClick(QObject *) {
    // The button takes no focus: a day typed but not yet checked is checked here.
    if (!cxDateEditDataAbate->ValidateEdit())
        return;
    data::ClearInClause(1);
    stageNumbers(1, linhas(edtCamara));
    const core::TDateTime dia = static_cast<double>(static_cast<long long>(cxDateEditDataAbate->Date()));
    std::string sql =
        "SELECT 0 SEL,        C.CODIGO_CAMARA \"Código\",        C.DESCRICAO \"Descrição\",        "
        "C.ATIVO FROM TALVO_MAT.CAMARA C  WHERE C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM "
        "TALVO.CLAUSULA_IN C WHERE C.CHAVE = 1) ";
    if (!chkIncluirCamaraSequestro->isChecked())
        sql += "AND C.TIPO_CAMARA = 'C'";
    sql += "   AND EXISTS (SELECT 1  "
           "                 FROM TALVO_MAT.ENDERECO_ALMOXARIFADO E "
           "                     ,TALVO_MAT.ALMOXARIFADO A "
           "                WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
           "                  AND A.CODIGO_EMPRESA = ";
    sql += empresaDaLinha();
    sql += "                  AND E.ID_CAMARA = C.ID_CAMARA) "
           "  AND EXISTS (SELECT 1  "
           "                FROM TALVO_PEC.HISTORICO_ABERTURA_CAMARA H "
           "               WHERE H.ID_CAMARA   =  C.ID_CAMARA  "
           "                 AND H.DATA_ABATE  =  ";
    sql += literal(core::formatDateTime("dd/mm/yyyy", dia));
    sql += ")";
    sql += " ORDER BY C.CODIGO_CAMARA ASC   ";
    if (const auto textos = escolher(sql))
        acrescentar(edtCamara, *textos, &TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit);
}

void TF_RMapeamentoCamaraResfriamentoV6::btnLoteClick(QObject *) {
    if (!cxDateEditDataAbate->ValidateEdit())
        return;
    if (!(cxDateEditDataAbate->Date() > 0)) {
        ui::showMessage(QString::fromUtf8("Atenção! Informe a Data do Abate antes de informar o Lote. "),
                        ui::MessageIcon::Warning, this);
        return;
    }
    data::ClearInClause(4);
    stageNumbers(4, linhas(edtLote));
    std::string sql =
        "select 0 SEL       ,l.sequencia \"Sequência\"       ,'( '||l.sequencia||' )'||"
        "talvo_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||"
        "talvo_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\"  "
        "from talvo_pec.lote_abate l       ,talvo_pec.ordem_compra_gado o  where l.id_ordem_compra_gado = "
        "o.id_ordem_compra_gado    and o.codigo_empresa = ";
    sql += empresaDaLinha();
    sql += "   and l.data =  ";
    sql += literal(cxDateEditDataAbate->Text().toStdString());
    sql +=
        "   and not exists (select 1 from talvo.clausula_in c where c.chave = 4 and c.numero = l.sequencia) ";
    sql += " order by l.sequencia ";
    if (const auto textos = escolher(sql))
        acrescentar(edtLote, *textos, &TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit);
}

} // namespace r08::reports
