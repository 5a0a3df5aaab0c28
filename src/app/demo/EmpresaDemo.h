#pragma once

#include <QDate>
#include <QString>

// The demo company: a meat distributor of La Pampa with its settings, operator, drivers, trucks,
// customers, articles (carcass, ovine, pork, offal) and some months of trips with their delivery
// notes, invoices, credit notes and receipts. The number of trips makes large databases for
// benchmarks.
namespace EmpresaDemo
{

struct Opciones {
    int viajes = 480;
    QDate hasta = QDate::currentDate().addDays(-1); // date of the last trip
    unsigned semilla = 20260101;
    QString clave = QStringLiteral("demo"); // the operator's password, stored with Encripta
};

// Creates the company database `archivo` from db/schema.sql, writing it under a temporary name and
// renaming it when complete. `archivo` must not exist. Creates the installation's key file when
// there is none yet. False with the reason in `error` on failure.
bool Generar(const QString &archivo, const Opciones &opciones, QString *error = nullptr);

// Creates the statistics database `archivo` (command time-out 90) when it does not exist.
bool GenerarEstadisticas(const QString &archivo, QString *error = nullptr);

} // namespace EmpresaDemo
