#include "PdfTexto.h"

#include <QProcess>

namespace
{

QString Pdftotext(const QString &modo, const QString &rutaPdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {modo, QStringLiteral("-enc"), QStringLiteral("UTF-8"), rutaPdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString TextoDePdf(const QString &rutaPdf)
{
    return Pdftotext(QStringLiteral("-layout"), rutaPdf);
}

QString TextoDePdfEnOrden(const QString &rutaPdf)
{
    return Pdftotext(QStringLiteral("-raw"), rutaPdf);
}
