#include "desktop/DesktopOpen.h"

#include "desktop/DesktopClipboard.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

namespace {

// The opener's words about its failure are a line or two; of what a program
// it started writes there, no more than this is read.
constexpr qsizetype kKeptErrorBytes = 4096;

// The last kKeptErrorBytes of what the opener wrote.
QByteArray TailOf(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kKeptErrorBytes)
        file.seek(file.size() - kKeptErrorBytes);
    return file.read(kKeptErrorBytes);
}

std::string LastLine(QByteArray AText)
{
    const QList<QByteArray> lines = AText.trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

} // namespace

bool OpenWithItsProgram(const std::string& APath, std::function<void(const std::string& AReason)> AFailed)
{
    const QByteArray uri = QByteArray::fromStdString(FilePathToUri(APath));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromEncoded(uri));

    // The opener's error output goes to a file of its own, not a pipe: a
    // program it starts inherits that output and must be able to write to it
    // after the opener has ended.
    auto errors = std::make_shared<QTemporaryFile>();
    if (!errors->open())
        return QDesktopServices::openUrl(QUrl::fromEncoded(uri));
    errors->close();
    // Parentless: a running opener must outlive a closed window, as a
    // destroyed QProcess would end it.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(uri)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors->fileName());
    QObject::connect(process, &QProcess::finished, process,
                     [process, errors, AFailed = std::move(AFailed)](int AExitCode, QProcess::ExitStatus AStatus) {
                         if ((AStatus != QProcess::NormalExit || AExitCode != 0) && AFailed)
                             AFailed(LastLine(TailOf(errors->fileName())));
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

std::string OpenFailureText(const std::string& AIntro, const std::string& APath, const std::string& AReason)
{
    std::string text = AIntro + "\r\n\r\n" + APath;
    if (!AReason.empty())
        text += "\r\n\r\n" + AReason;
    return text;
}
