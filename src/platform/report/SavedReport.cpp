#include "SavedReport.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray kFirma("REPORTE-GUARDADO\n");
constexpr quint32 kVersion = 1;

} // namespace

bool SavedReport::guardar(const QString &ruta, QString *error) const
{
    QByteArray cuerpo;
    {
        QDataStream s(&cuerpo, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << reporte << layoutTexto << data.impreso << qint32(data.formulas.size());
        for (const auto &f : data.formulas)
            s << f.first << f.second;
        s << data.columnas << qint32(data.filas.size());
        for (const auto &fila : data.filas) {
            for (const QVariant &v : fila)
                s << v;
        }
    }
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, f.errorString());
        return false;
    }
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    f.write(kFirma);
    s << kVersion << qCompress(cuerpo, 6);
    if (s.status() != QDataStream::Ok || !f.commit()) {
        *error = QStringLiteral("No se pudo guardar el archivo %1: %2").arg(ruta, f.errorString());
        return false;
    }
    return true;
}

bool SavedReport::leer(const QString &ruta, QString *error)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se encontró el Reporte: %1").arg(ruta);
        return false;
    }
    const QString noEs = QStringLiteral("El archivo %1 no es un reporte guardado o está dañado.").arg(ruta);
    if (f.read(kFirma.size()) != kFirma) {
        *error = noEs;
        return false;
    }
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    QByteArray comprimido;
    s >> version >> comprimido;
    if (s.status() != QDataStream::Ok || version != kVersion) {
        *error = version > kVersion ? QStringLiteral("El reporte %1 fue guardado por una versión más nueva del programa.").arg(ruta)
                                    : noEs;
        return false;
    }
    const QByteArray cuerpo = qUncompress(comprimido);
    if (cuerpo.isEmpty()) {
        *error = noEs;
        return false;
    }
    QDataStream c(cuerpo);
    c.setVersion(QDataStream::Qt_6_0);
    qint32 nFormulas = 0, nFilas = 0;
    c >> reporte >> layoutTexto >> data.impreso >> nFormulas;
    if (c.status() != QDataStream::Ok || nFormulas < 0) {
        *error = noEs;
        return false;
    }
    data.formulas.clear();
    for (qint32 i = 0; i < nFormulas && c.status() == QDataStream::Ok; ++i) {
        QString n, v;
        c >> n >> v;
        data.formulas.append({n, v});
    }
    c >> data.columnas >> nFilas;
    if (c.status() != QDataStream::Ok || nFilas < 0) {
        *error = noEs;
        return false;
    }
    const int nCol = int(data.columnas.size());
    data.filas.clear();
    data.filas.reserve(nFilas);
    for (qint32 i = 0; i < nFilas; ++i) {
        QVector<QVariant> fila(nCol);
        for (int j = 0; j < nCol; ++j)
            c >> fila[j];
        if (c.status() != QDataStream::Ok) {
            *error = noEs;
            return false;
        }
        data.filas.append(std::move(fila));
    }
    return true;
}
