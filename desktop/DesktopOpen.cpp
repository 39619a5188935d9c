#include "desktop/DesktopOpen.h"

#include "desktop/DesktopClipboard.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace {

// The opener's words about its failure are a line or two; what a program it
// started writes there is not kept beyond this.
constexpr qsizetype kKeptErrorBytes = 4096;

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

    // Parentless: a running opener must outlive a closed window, as a
    // destroyed QProcess would end it.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(uri)});
    process->setStandardOutputFile(QProcess::nullDevice());
    auto errors = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        errors->append(process->readAllStandardError());
        if (errors->size() > kKeptErrorBytes)
            errors->remove(0, errors->size() - kKeptErrorBytes);
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, errors, AFailed = std::move(AFailed)](int AExitCode, QProcess::ExitStatus AStatus) {
                         errors->append(process->readAllStandardError());
                         if ((AStatus != QProcess::NormalExit || AExitCode != 0) && AFailed)
                             AFailed(LastLine(*errors));
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}
