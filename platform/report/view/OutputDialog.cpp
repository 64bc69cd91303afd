/*
 * Builds the print dialog: a button group whose ids are the FileKind values plus kPrinter, a file
 * name field and a Browse button. Checking a button runs kindChanged. It saves the field's text
 * under the kind shown so far and loads the new kind's name, so each file kind keeps its own name.
 * After the dialog closes, fileKind and fileName read the choice back.
 */
#include "platform/report/view/OutputDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace r08::report {

namespace {

// The printer's id is negative, as is the id QButtonGroup reports when no button is checked, so
// fileKind() treats both as the printer.
constexpr int kPrinter = -1;

// The save dialog's filter for a kind; empty for a value outside the three kinds.
QString filterOf(FileKind kind) {
    switch (kind) {
    case FileKind::Pdf:
        return QStringLiteral("PDF files (*.pdf)");
    case FileKind::Archive:
        return QStringLiteral("Report archives (*.raf)");
    case FileKind::Spreadsheet:
        return QStringLiteral("Spreadsheets (*.xlsx)");
    }
    return {};
}

} // namespace

OutputDialog::OutputDialog(const std::string &pdfName, bool filesAllowed, QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print"));
    printerButton = new QRadioButton(QStringLiteral("&Printer"), this);
    pdfButton = new QRadioButton(QStringLiteral("P&DF file"), this);
    archiveButton = new QRadioButton(QStringLiteral("&Archive file"), this);
    spreadsheetButton = new QRadioButton(QStringLiteral("&Spreadsheet (.xlsx)"), this);
    fileEdit = new QLineEdit(this);
    fileEdit->setMinimumWidth(360);
    browseButton = new QPushButton(QStringLiteral("&Browse..."), this);

    group_ = new QButtonGroup(this);
    group_->addButton(printerButton, kPrinter);
    // fileKind() casts the checked id back to FileKind, so each kind's value must stay distinct
    // from kPrinter.
    group_->addButton(pdfButton, static_cast<int>(FileKind::Pdf));
    group_->addButton(archiveButton, static_cast<int>(FileKind::Archive));
    group_->addButton(spreadsheetButton, static_cast<int>(FileKind::Spreadsheet));
    for (FileKind kind : {FileKind::Pdf, FileKind::Archive, FileKind::Spreadsheet})
        names_[kind] = defaultFileName(kind, pdfName);
    // Without file output only the printer can be checked, because choose() checks only an enabled
    // button.
    for (QRadioButton *file : {pdfButton, archiveButton, spreadsheetButton})
        file->setEnabled(filesAllowed);

    auto *fileRow = new QGridLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("&File:"), this), 0, 0);
    fileRow->addWidget(fileEdit, 0, 1);
    fileRow->addWidget(browseButton, 0, 2);
    // The label is fetched back from the grid to give it its buddy, so its mnemonic moves focus to
    // the name field.
    static_cast<QLabel *>(fileRow->itemAtPosition(0, 0)->widget())->setBuddy(fileEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Print to:"), this));
    for (QRadioButton *button : {printerButton, pdfButton, archiveButton, spreadsheetButton})
        layout->addWidget(button);
    layout->addLayout(fileRow);
    layout->addWidget(buttons);

    // idToggled fires for the button unchecked and for the one checked. Acting only on `checked`
    // runs kindChanged once per switch.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            kindChanged();
    });
    connect(browseButton, &QPushButton::clicked, this, &OutputDialog::browse);
    // OK closes the dialog only for the printer or a non-empty trimmed name; otherwise the dialog
    // stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!fileKind() || !fileName().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Starts on the printer. kindChanged also runs directly from choose, so the field is set up
    // even when no toggle fires.
    choose(std::nullopt);
}

std::optional<FileKind> OutputDialog::fileKind() const {
    const int id = group_->checkedId();
    if (id == kPrinter || id < 0)
        return std::nullopt;
    return static_cast<FileKind>(id);
}

QString OutputDialog::fileName() const {
    // Trimmed, and empty whenever the printer is chosen.
    return fileKind() ? fileEdit->text().trimmed() : QString();
}

void OutputDialog::choose(std::optional<FileKind> kind) {
    QAbstractButton *button = kind ? group_->button(static_cast<int>(*kind)) : printerButton;
    // Choosing a disabled kind leaves the current choice checked.
    if (button->isEnabled())
        button->setChecked(true);
    kindChanged();
}

void OutputDialog::kindChanged() {
    // The edited text is saved under the kind being left. Type a.pdf under PDF, switch to Archive
    // and back, and a.pdf returns.
    if (shown_)
        names_[*shown_] = fileEdit->text();
    shown_ = fileKind();
    // The name field and Browse are usable only for a file kind.
    fileEdit->setEnabled(shown_.has_value());
    browseButton->setEnabled(shown_.has_value());
    fileEdit->setText(shown_ ? names_[*shown_] : QString());
}

void OutputDialog::browse() {
    const std::optional<FileKind> kind = fileKind();
    if (!kind)
        return;
    // Starts from the current text and the kind's filter. A cancelled dialog returns an empty name
    // and leaves the field as it was.
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Print to file"), fileEdit->text(),
                                                      filterOf(*kind));
    if (!name.isEmpty())
        fileEdit->setText(name);
}

} // namespace r08::report
