#pragma once

// A small enterprise database for the search dialogs (destinations, chambers and lots of company 1
// on 14/12/2025), the shared data module on it, the statements the report's pickers send, and the
// way tests drive a modal dialog: actions queued before Open run inside its modal loop.

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"

namespace r08::testing {

inline void exec(sqlite3 *db, const std::string &sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << (error ? error : "?") << " in " << sql;
        sqlite3_free(error);
    }
}

inline void fillLookupFixture(sqlite3 *db) {
    exec(db, R"(INSERT INTO "TALVO_PEC.DESTINO_ABATE"
        (ID_DESTINO_ABATE, SIGLA, DESCRICAO, LIMITE_PH, TIPO_DESTINO, PRIORIDADE, ATIVO) VALUES
        (1, 'SIF', 'Mercado Interno', 6.0, 'P', 1, 1),
        (2, 'UE', 'União Européia', 5.8, 'P', 2, 1),
        (3, 'CHN', 'China', 6.0, 'P', 3, 0),
        (4, 'HLT', 'Cota Hilton', 5.8, 'P', 4, 1),
        (5, 'BDA', 'Boi D''Água', 6.2, 'P', 5, 1),
        (6, 'EUA', 'Estados Unidos', 5.9, 'P', 6, 0),
        (7, 'XX', 'Outro tipo', 6.0, 'N', 7, 1))");
    exec(db, R"(INSERT INTO "TALVO_MAT.CAMARA"
        (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, ATIVO, TIPO_CAMARA) VALUES
        (10, 12, 12, 'Câmara 12 Maturação', 1, 'C'),
        (11, 13, 13, 'Câmara 13', 1, 'C'),
        (12, 14, 14, 'Câmara 14 Desativada', 0, 'C'),
        (13, 90, 90, 'Sequestro', 1, 'S'),
        (14, 15, 15, 'Câmara 15 sem abertura', 1, 'C'))");
    exec(db, R"(INSERT INTO "TALVO_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (1, 1))");
    exec(db, R"(INSERT INTO "TALVO_MAT.ENDERECO_ALMOXARIFADO" (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA,
        CODIGO_ALMOXARIFADO) VALUES (100, 10, 1), (101, 11, 1), (102, 12, 1), (103, 13, 1), (104, 14, 1))");
    exec(db, R"(INSERT INTO "TALVO_PEC.HISTORICO_ABERTURA_CAMARA" (ID_HISTORICO_ABERTURA_CAMARA, ID_CAMARA,
        DATA_ABATE, MATURACAO) VALUES (1, 10, '2025-12-14 00:00:00', 0), (2, 11, '2025-12-14 00:00:00', 0),
        (3, 12, '2025-12-14 00:00:00', 0), (4, 13, '2025-12-14 00:00:00', 0))");
    exec(
        db,
        R"(INSERT INTO "TALVO_PEC.PECUARISTA" (ID_PECUARISTA, NOME) VALUES (1, 'João da Silva'), (2, 'Maria Souza'))");
    exec(
        db,
        R"(INSERT INTO "TALVO_PEC.PROPRIEDADE_RURAL" (ID_PROPRIEDADE_RURAL, ID_PECUARISTA, NOME, MUNICIPIO, UF)
        VALUES (1, 1, 'Fazenda Boa Vista', 'Campo Grande', 'MS'), (2, 2, 'Sítio Alegre', 'Dourados', 'MS'))");
    exec(
        db,
        R"(INSERT INTO "TALVO_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
        ID_PECUARISTA, ID_PROPRIEDADE_RURAL) VALUES (1, 1, 1, 1, 1), (2, 1, 1, 2, 2), (3, 2, 1, 1, 1))");
    exec(db,
         R"(INSERT INTO "TALVO_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SEQUENCIA, DATA) VALUES
        (1, 1, 5, '2025-12-14 00:00:00'), (2, 2, 7, '2025-12-14 00:00:00'), (3, 1, 9, '2025-12-14 00:00:00'),
        (4, 3, 11, '2025-12-14 00:00:00'), (5, 1, 6, '2025-12-13 00:00:00'))");
}

// The statements the report's pickers send (company 1, 14/12/2025), as the report tests keep them.
inline std::string moduleStatement(const std::string &name) {
    std::ifstream in(std::string(R08_SOURCE_DIR) + "/tests/fixtures/sql/module_statements.sql",
                     std::ios::binary);
    std::string line, text;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("-- @statement ", 0) == 0) {
            if (inside)
                break;
            inside = line.substr(14) == name;
        } else if (inside) {
            text += (text.empty() ? "" : "\n") + line;
        }
    }
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// Runs `steps` inside the next modal loop, once the dialog is on screen and active. The steps end
// by closing the dialog; one that is still open afterwards is a failure and is cancelled.
inline void whenShown(QDialog *dialog, std::function<void()> steps) {
    QTimer::singleShot(0, dialog, [dialog, steps = std::move(steps)] {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        steps();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->reject();
        }
    });
}

inline void typeIn(QWidget *widget, const QString &text) {
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

} // namespace r08::testing
