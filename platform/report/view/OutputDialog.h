#pragma once

#include <map>
#include <optional>
#include <string>

#include <QDialog>
#include <QString>

#include "platform/report/output/OutputFile.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace r08::report {

// The print dialog of the preview: where the report goes, the printer (whose own dialog follows)
// or a file, PDF, archive or spreadsheet, under a name that starts as the kind's default in the
// user's documents folder and can be typed or browsed for. Each kind keeps the name given to it
// while the dialog is open. Without file output allowed only the printer is offered.
class OutputDialog : public QDialog {
    Q_OBJECT

public:
    OutputDialog(const std::string &pdfName, bool filesAllowed, QWidget *parent = nullptr);

    // None for the printer.
    std::optional<FileKind> fileKind() const;
    QString fileName() const;
    void choose(std::optional<FileKind> kind);

    QRadioButton *printerButton;
    QRadioButton *pdfButton;
    QRadioButton *archiveButton;
    QRadioButton *spreadsheetButton;
    QLineEdit *fileEdit;
    QPushButton *browseButton;

private:
    void kindChanged();
    void browse();

    QButtonGroup *group_;
    std::map<FileKind, QString> names_;
    std::optional<FileKind> shown_; // the kind whose name the field holds
};

} // namespace r08::report
