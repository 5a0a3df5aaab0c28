#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What a report shows: the rows of its query and the formula values of the run. A saved report keeps
// exactly this, so it renders again without a database.
struct ReportData {
    QStringList columnas;
    QVector<QVector<QVariant>> filas;
    QList<QPair<QString, QString>> formulas; // name, value; the last of a name wins
    QDateTime impreso;                       // shown by {#Fecha} and {#Hora}

    int indice(const QString &campo) const; // -1 when absent; case-insensitive
    QString formula(const QString &nombre) const;
};

// One row of a report's query as the engine reads it: values by column number of the query (an
// invalid value past the last column). The value holds until the row moves on.
class FuenteFila
{
public:
    virtual ~FuenteFila() = default;
    virtual const QVariant &valor(int columna) const = 0;

protected:
    static const QVariant &ninguno()
    {
        static const QVariant vacio;
        return vacio;
    }
};

// A row of a table as a FuenteFila.
class FilaDeTabla : public FuenteFila
{
public:
    const QVector<QVariant> *fila = nullptr;
    const QVariant &valor(int columna) const override { return fila->at(columna); }
};
