#pragma once

#include "ReportLayout.h"

#include <QDateTime>
#include <QHash>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QPainter;
class QPrinter;

// What a report shows: the rows of its query and the formula values of the run. A saved report keeps
// exactly this, so it renders again without a database.
struct ReportData
{
    QStringList columnas;
    QVector<QVector<QVariant>> filas;
    QList<QPair<QString, QString>> formulas;   // name, value; the last of a name wins
    QDateTime impreso;                          // shown by {#Fecha} and {#Hora}

    int indice(const QString &campo) const;     // -1 when absent; case-insensitive
    QString formula(const QString &nombre) const;
};

// Lays a report out on pages (first pass: positions, page breaks, group sums) and paints the pages
// (second pass). Coordinates are tenths of a point; paintPage expects a painter set up for them.
class ReportRenderer
{
public:
    ReportRenderer(const ReportLayout &layout, const ReportData &data);
    ~ReportRenderer();

    // Resolves the layout's fields against the data and lays the pages out. False with a Spanish
    // message when the layout names a field that the data lacks.
    bool preparar(QString *error);

    int paginas() const;
    QPageLayout pageLayout() const;
    QSizeF tamanoPagina() const;   // tenths of a point

    // Paints page `pagina` (0-based) with the painter's current transform mapping tenths of a point.
    void pintarPagina(QPainter &painter, int pagina) const;
    // Paints on a device with the given resolution (dots per inch): sets the transform itself.
    void pintarPaginaEnDispositivo(QPainter &painter, int pagina, double dpi) const;

    bool escribirPdf(const QString &ruta, QString *error) const;
    bool imprimir(QPrinter &printer, QString *error) const;
    QString html() const;

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};
