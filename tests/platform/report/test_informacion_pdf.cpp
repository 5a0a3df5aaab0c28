// The document information of a PDF as a reader shows it in the file's properties: the title as it was
// written, whatever characters it holds.

#include "PaginasDePrueba.h"
#include "ReportPainter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

ReportPages UnaPagina(const QString &titulo)
{
    ReportData d;
    d.columnas = {QStringLiteral("T")};
    d.filas.append({QStringLiteral("fila")});
    ReportPages p =
        PaginasDePrueba(QStringLiteral("[Reporte]\nLetra = 10\nTotal =\n[Consulta]\nSELECT T FROM t "
                                       "WHERE {Seleccion}\n[Columnas]\nColumna = Texto | T | 10\n"),
                        d, QStringLiteral("informacion"));
    p.titulo = titulo;
    return p;
}

// The title as `pdfinfo` (poppler-utils) reads it.
QString TituloLeido(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("(pdfinfo falló: %1)").arg(QString::fromUtf8(p.readAllStandardError()));
    for (const QString &linea : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (linea.startsWith(QLatin1String("Title:")))
            return linea.mid(6).trimmed();
    return QString();
}

TEST(InformacionPdf, ElTituloSeLeeComoSeEscribio)
{
    const QString titulos[] = {
        QStringLiteral(u"Ventas – enero… €"),
        QStringLiteral(u"Resumido (chofer 2) \\ ñandú"), // what a literal string escapes
        QStringLiteral(u"Pedido שלום 😀"),                // beyond Windows-1252, and beyond 16 bits
    };
    QTemporaryDir dir;
    for (const QString &titulo : titulos) {
        const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
        QString error;
        ASSERT_TRUE(EscribePdf(UnaPagina(titulo), pdf, &error)) << error.toStdString();
        EXPECT_EQ(TituloLeido(pdf).toStdString(), titulo.toStdString());
    }
}

} // namespace
