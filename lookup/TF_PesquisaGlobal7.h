#pragma once

#include <string>

#include "lookup/SearchDialog.h"
#include "platform/core/Variant.h"

namespace Ui {
class TF_PesquisaGlobal7;
}

namespace r08::lookup {

// The single-select search dialog: lists the rows of a caller's SELECT, lets the user narrow them
// by a search on one column and sort them by a column title, and returns one value of the row the
// user picks. Its queries run on the module's shared connection. The search text and the case
// option keep their state from one call to the next.
class TF_PesquisaGlobal7 : public SearchDialog {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows `SQL`'s rows modally and returns, when the user confirms, the value of column
    // `ResultField` (1-based over every result column, ROWID included) of the current row, NULL
    // when the result is empty; NULL when the user cancels. `DefaultField` (1-based over every
    // result column) and `DefaultOperator` (1-based in the operator list) choose the search bar's
    // entries; `OrderField` is a column alias for the first ORDER BY line, empty for none. Errors
    // of the statement reach the caller.
    core::Variant Open(const std::string &SQL, int ResultField, int DefaultField, int DefaultOperator,
                       pgStyle Style, const std::string &OrderField);

    // Open's work before the window is shown: the statement, the result, the search bar.
    void Prepare(const std::string &SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string &OrderField);

    // Handlers of this dialog, by the names the window's design binds (the shared ones are
    // SearchDialog's).
    void FormShow(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    void DBGrid1DblClick(QObject *Sender);
    void DBGrid1TitleClick(int Column);
    void cdsMainAfterOpen();

    ui::TDBGrid *DBGrid1;

protected:
    void titleClick(int column) override;
    void gridDoubleClick() override;

private:
    void openResult();

    Ui::TF_PesquisaGlobal7 *ui_;
    pgStyle style_ = pgStyle::pgWordSearch;
};

// The module's instance, made at load and released at unload.
inline TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

} // namespace r08::lookup
