// r08-preview ARCHIVE: shows a report archive in the preview window. `r08 report open` without
// --out starts it, so that the tool itself needs no widget library.
#include <QApplication>

#include <iostream>
#include <utility>

#include "forms/TCF_Preview7.h"
#include "platform/core/Exception.h"
#include "platform/report/output/ReportArchive.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: r08-preview ARCHIVE\n";
        return 2;
    }
    QApplication application(argc, argv);
    try {
        r08::report::Document document = r08::report::readArchive(QString::fromLocal8Bit(argv[1]));
        r08::forms::TCF_Preview7 preview;
        preview.ExecuteDocument(std::move(document));
    } catch (const r08::core::Exception &e) {
        std::cerr << "r08 report open: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
