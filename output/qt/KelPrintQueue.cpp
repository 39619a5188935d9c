#include "output/qt/KelPrintQueue.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Where Qt keeps the print dialog's CUPS options on the engine.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string Local8(const QString& AText)
{
    return AText.toLocal8Bit().toStdString();
}

} // namespace

std::string SubmitToPrintQueue(const TPrintQueueJob& AJob)
{
    std::vector<cups_option_t> options;
    options.reserve(AJob.Options.size());
    for (const auto& [name, value] : AJob.Options)
        options.push_back(cups_option_t{const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
    const int job = cupsPrintFile(AJob.Printer.c_str(), AJob.File.c_str(), AJob.Title.c_str(),
                                  static_cast<int>(options.size()), options.empty() ? nullptr : options.data());
    if (job > 0)
        return {};
    const char* error = cupsLastErrorString();
    return error && *error ? error : "print job not accepted";
}

TPrintQueueSubmit& PrintQueueSubmitter()
{
    static TPrintQueueSubmit submitter = SubmitToPrintQueue;
    return submitter;
}

std::string PrintQueueOf(QPrinter& APrinter)
{
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine || !engine->property(QPrintEngine::PPK_OutputFileName).toString().isEmpty())
        return {};
    // An instance ("queue/instance") only chose the settings; the job goes to the queue.
    return Local8(engine->property(QPrintEngine::PPK_PrinterName).toString().section(u'/', 0, 0));
}

TPrintQueueJob PrintQueueJobOf(QPrinter& APrinter, const std::string& AFile)
{
    QPrintEngine* engine = APrinter.printEngine();
    TPrintQueueJob job;
    job.File = AFile;
    job.Printer = Local8(engine->property(QPrintEngine::PPK_PrinterName).toString().section(u'/', 0, 0));
    job.Title = Local8(engine->property(QPrintEngine::PPK_DocumentName).toString());
    // The options Qt's CUPS engine sends with a job, in its order.
    const QPageLayout layout = engine->property(QPrintEngine::PPK_QPageLayout).value<QPageLayout>();
    job.Options.emplace_back("media", Local8(layout.pageSize().key()));
    const int copies = engine->property(QPrintEngine::PPK_CopyCount).toInt();
    if (copies > 1) {
        job.Options.emplace_back("copies", std::to_string(copies));
        if (engine->property(QPrintEngine::PPK_CollateCopies).toBool())
            job.Options.emplace_back("Collate", "True");
    }
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (QPrinter::DuplexMode(engine->property(QPrintEngine::PPK_Duplex).toInt())) {
    case QPrinter::DuplexNone: job.Options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        job.Options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide: job.Options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: job.Options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (landscape)
        job.Options.emplace_back("landscape", "");
    // The dialog's own choices (page range, page set, colour, ...) come in name, value pairs.
    const QStringList cupsOptions = engine->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < cupsOptions.size(); i += 2)
        job.Options.emplace_back(Local8(cupsOptions[i]), Local8(cupsOptions[i + 1]));
    return job;
}

void ResetPageSelection(QPrinter& APrinter)
{
    APrinter.setPrintRange(QPrinter::AllPages);
    APrinter.setPageRanges(QPageRanges());
    APrinter.setCopyCount(1);
    QPrintEngine* engine = APrinter.printEngine();
    if (!engine)
        return;
    // The dialog sets these only when chosen, so an earlier choice would stay.
    const QStringList options = engine->property(kCupsOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2)
        if (options[i] != u"page-ranges" && options[i] != u"page-set")
            kept << options[i] << options[i + 1];
    if (kept.size() != options.size())
        engine->setProperty(kCupsOptions, kept);
}

std::string PrintQueueFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

std::string CreatePrintQueueFile()
{
    std::string path = PrintQueueFolder() + "/dorvane-print-XXXXXX.pdf";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}
