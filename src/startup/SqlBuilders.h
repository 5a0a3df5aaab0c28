#pragma once

#include "Formatos.h"
#include "RegistrosBase.h"
#include "SqlTextos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The transactional script runner and the engine adaptation of one statement. SQL stays in SQL
// Server's dialect; the data layer adapts it to the connected engine. The text builders (SqlTextos.h)
// and the database logs (RegistrosBase.h) come with this header for its callers.

// Runs the non-blank statements as one transaction on gConexion. On any failure the transaction is
// rolled back, an AUX_ERR row written and, with `mostrarMensaje`, the operator told ("Aviso al
// Operador!"); otherwise it is committed. `error` and `numeroNativo` tell the outcome; `script` receives
// the batch as sent, `mensaje` the error lines. A list of blank statements runs nothing and leaves the
// out texts and number as they were.
void GActualizarDatoScript(const QStringList &sentencias, bool &error, long &numeroNativo,
                           bool avisoClaveDuplicada, bool avisoRestriccion, QString &script, QString &mensaje,
                           bool mostrarMensaje);
// Convenience form: true when the script was committed (or had nothing to run).
bool GActualizarDatoScript(const QStringList &sentencias, bool mostrarMensaje = true);

// Adapts one statement for an Oracle connection (TOP n * -> * ... WHERE ROWNUM <= n; LEN -> LENGTH);
// unchanged on other engines. A "top " without "*" after it raises ErrorSistema.
QString AdaptaSQLMotor(const QString &sql);
// Same, deciding by the given connection text (gConexion's in the one-argument form).
QString AdaptaSQLMotor(const QString &sql, const QString &cadenaConexion);
