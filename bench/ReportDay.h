#pragma once

// A demo day and the report form on it, made once per size and process: the report's phases (the data
// phase, the generation, the PDF) one at a time, the PDF as the tool writes it, and the inspector's own run
// from "Visualiza" to the preview's first page.
//
// The benchmarks run on the 5,000-carcass demo day; with R08_BENCH_BIG_DAYS=1 in the environment those
// that take a size also run on days of 20,000 and 50,000 carcasses (made at the start of the run, about
// a minute more per day on a loaded machine).

#include <QApplication>
#include <QCheckBox>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/DemoDay.h"
#include "bench/FormOnDemoDay.h"
#include "bench/ProcessEnd.h"
#include "forms/TCF_Preview7.h"
#include "platform/core/Exception.h"
#include "platform/report/layout/Document.h"
#include "platform/report/model/Components.h"
#include "platform/report/output/OutputFile.h"
#include "platform/report/output/PdfWriter.h"
#include "platform/report/view/TppViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TDBLookupComboBox.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TSpeedButton.h"
#include "reports/camara_resfriamento/TF_RMapeamentoCamaraResfriamentoV6.h"

namespace r08::bench {

// The sizes of day (carcasses) the sized benchmarks run on.
inline std::vector<int> daySizes() {
    if (qEnvironmentVariableIntValue("R08_BENCH_BIG_DAYS") != 0)
        return {5000, 20000, 50000};
    return {5000};
}

// `error` says why the report cannot be measured on the day.
struct ReportDay {
    int carcasses;
    std::unique_ptr<DemoDay> day;
    std::unique_ptr<FormOnDemoDay> form;
    data::TGlobal_Library *library = nullptr;
    QString pdf;
    std::size_t pages = 0;
    std::string error;

    // Opens a day already made (`path`), or makes one of `carcasses` when `path` is empty.
    explicit ReportDay(int size, const std::string &path = {}) : carcasses(size) {
        try {
            std::string database = path;
            if (database.empty()) {
                day = std::make_unique<DemoDay>("r08-bench-report-" + std::to_string(carcasses), carcasses);
                database = day->path();
            } else {
                database::registerEnterpriseDriver();
                data::registerConnectionTypeMapping();
            }
            form = std::make_unique<FormOnDemoDay>(database);
            // The form's own data module, which its constructor made current.
            library = data::Global_Library;
            // Beside the database: inside the day's folder, which goes with it, when made here.
            pdf = QString::fromStdString(
                (std::filesystem::path(database).parent_path() / "report.pdf").string());
            if (day)
                check();
        } catch (const std::exception &e) {
            error = e.what();
        }
    }
    ~ReportDay() {
        window_.reset();
        form.reset();
        day.reset();
    }
    ReportDay(const ReportDay &) = delete;
    ReportDay &operator=(const ReportDay &) = delete;

    const std::string &path() const { return day->path(); }

    reports::ReportJob &f() { return form->form(); }

    // The data phase: the options set before the data, the datasets opened, the switches that need
    // the data; the job does all three.
    void data() { form->run(); }

    // One generation as a freshly opened form makes it: the form keeps the company logo once
    // fetched, so the mark is cleared to fetch it again, as the inspector's one run does.
    report::Document layout() {
        asFreshlyOpened();
        return f().generate();
    }

    // The PDF as the tool writes it: one generation, freshly opened as for layout(), each page
    // painted into the file as it is finished; the page count.
    std::size_t write() {
        asFreshlyOpened();
        return f().write(report::FileKind::Pdf, pdf).pages.size();
    }

    // The document painted to the PDF file under the report's job name, as the form's own PDF does.
    void paint(const report::Document &document) {
        report::writePdf(document, pdf, QString::fromStdString(f().ppRel->settings().printJobName));
    }

    // "Visualiza" pressed with the busiest line and the day in the boxes (sequestration chambers left
    // out), until the preview window shows its first page painted; the window is closed then.
    void previewFirstPage() {
        data::Global_Library = library;
        if (!window_) {
            window_ = std::make_unique<reports::TF_RMapeamentoCamaraResfriamentoV6>();
            window_->FormShow(window_.get()); // opens the line list once, as the window's showing does
        }
        reports::TF_RMapeamentoCamaraResfriamentoV6 &w = *window_;
        w.DBLookupComboBoxLinha->setKeyValue(core::Variant::fromDouble(form->line()));
        w.cxDateEditDataAbate->setDate(core::encodeDate(2025, 12, 14));
        w.chkIncluirCamaraSequestro->setChecked(false);
        w.setOutput(reports::TF_RMapeamentoCamaraResfriamentoV6::Output::Screen);
        w.job().ppRel->component<report::TppImage>("ppImage2").tag = 0;
        quietPreviewWarning();
        std::string message;
        ui::setMessageHandler([&](const ui::Message &m) { message = m.text.toStdString(); });
        bool shown = false;
        std::function<void()> watch = [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview || !preview->executed() || preview->ppViewer1->pageCount() == 0) {
                QTimer::singleShot(0, watch);
                return;
            }
            preview->ppViewer1->grab(); // the page in view, painted
            shown = true;
            preview->reject();
        };
        QTimer::singleShot(0, watch);
        w.B_Visualiza->Click();
        ui::setMessageHandler({});
        if (!shown)
            throw core::Exception("the preview showed no page" + (message.empty() ? "" : ": " + message));
    }

private:
    // The day's data module made current, the logo to be fetched again.
    void asFreshlyOpened() {
        data::Global_Library = library;
        f().ppRel->component<report::TppImage>("ppImage2").tag = 0;
    }

    // The offscreen platform warns at every showing of the maximised preview that it cannot pass the
    // window's size hints on; the benchmark's output would be that line many times over.
    static void quietPreviewWarning() {
        static QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (type == QtWarningMsg &&
                    text.contains(QLatin1String("does not support propagateSizeHints")))
                    return;
                if (previous)
                    previous(type, context, text);
                else
                    fprintf(stderr, "%s\n", qPrintable(text));
            });
    }

    // The run must make pages, the same ones again when the datasets stand as a run left them, as
    // many written page by page, and a PDF file.
    void check() {
        data();
        const report::Document first = layout();
        pages = first.pages.size();
        if (pages == 0)
            throw core::Exception("the report of the demo day has no page");
        if (layout().pages.size() != pages)
            throw core::Exception("a second generation on the same data gives another page count");
        if (write() != pages)
            throw core::Exception("the PDF written page by page has another page count");
        std::ifstream in(pdf.toStdString(), std::ios::binary);
        std::string head(5, '\0');
        if (!in.read(head.data(), 5) || head != "%PDF-")
            throw core::Exception("the report's PDF file was not written");
    }

    // The report's window, made at the first preview: the other phases run the job alone.
    std::unique_ptr<reports::TF_RMapeamentoCamaraResfriamentoV6> window_;
};

namespace detail {

// The days made, released last made first: the first form made owns the application the others use.
struct Days {
    std::vector<std::unique_ptr<ReportDay>> made;
    void release() {
        while (!made.empty())
            made.pop_back();
    }
    ~Days() { release(); }
};

inline Days &days() {
    static Days days;
    static const bool registered = (atProgramEnd([] { days.release(); }), true);
    (void)registered;
    return days;
}

} // namespace detail

// The day of `carcasses`, made at its first use and kept until the benchmarks are over (bench/ProcessEnd.h).
inline ReportDay &reportDay(int carcasses = 5000) {
    for (const auto &day : detail::days().made)
        if (day->carcasses == carcasses)
            return *day;
    return *detail::days().made.emplace_back(std::make_unique<ReportDay>(carcasses));
}

} // namespace r08::bench
