#pragma once

#include <QDateTime>
#include <QString>

// What the program writes to the database's logs, and the database's clock. None of these raise to
// the caller: a step that fails (table missing, connection lost) is passed over and the next one runs.

// One row of the action log V_MV_CPTEACCIONES. Type "ER" when esError, else "A" for an addition, "M"
// for a change, "B" otherwise (the deletion flag is not consulted). Empties gCamposValores.
void RegistrarAccion(const QString &tc, const QString &idComprobante, const QString &idComplemento, bool alta,
                     bool modificacion, bool baja, const QString &descripcion, const QString &cuenta,
                     bool esError);

// One row of the failed-SQL log AUX_ERR. An empty process name becomes the program's name.
void GrabaErrorSQL(const QString &sql, const QString &proceso, long numeroNativo, const QString &descripcion);

// The database server's date and time to the second; when the server gives none, the configured
// "FECHAOPERHASTA" (with the date-of-day setting) or the station clock.
QDateTime FechaServidor();
