#pragma once

#include <QString>
#include <QVariant>

// The configuration store: rows of TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux, PoliticaNegocio)
// on the main database (gConexion) and, with the same layout, on the statistics database
// (gConexionEstadisticas). Keys, groups and values always travel as bound parameters.
//
// A missing key reads as one blank " "; an empty text means an empty stored value, a closed
// connection or a failed read. The group "DATOS" (any case) puts no condition on Grupo.

// Value of a key on the main database. `valorAux`, when given, receives the row's ValorAux ("" when
// the key is missing; untouched when the connection is closed). A blank "THEME" reads as "1".
// Read failures go to ReportaError ("Cfg"): Ignore goes on, any other answer (Retry too) gives "".
QString Cfg(const QString &clave, QString *valorAux = nullptr,
            const QString &grupo = QStringLiteral("DATOS"));
QString Cfg(const QString &clave, QString &valorAux, const QString &grupo = QStringLiteral("DATOS"));

// ValorAux of a key; with a non-empty `valor` the row's Valor must also equal it. " " when missing.
QString CfgAux(const QString &clave, const QString &valor = QString());

// Value of a key on the statistics database (table TA_CONFIGURACION, no group condition).
// Read failures go to ReportaError ("CfgSV"); there Retry repeats the failing step.
QString CfgSV(const QString &clave, QString *valorAux = nullptr);
QString CfgSV(const QString &clave, QString &valorAux);

// Writes the row of a key on the main database, adding it when missing, or deletes it (`borrar`).
// The key is stored trimmed and upper-cased and looked up the same way; the row ends in `grupo`.
// An empty `valorAux` leaves the stored ValorAux as it was. A failed write is reported to the
// operator (ReportaError, "GrabaDfg") and gives false.
bool GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
              bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
              bool recortar = true, bool borrar = false);

// The same on the statistics database; never deletes, and always trims a non-empty ValorAux.
bool GrabaCfgSV(const QString &clave, const QVariant &valor, const QString &valorAux = QString(),
                bool politicaNegocio = false, const QString &grupo = QStringLiteral("DATOS"),
                bool recortar = true);
