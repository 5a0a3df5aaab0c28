#pragma once

#include "ErrorSistema.h"

#include <QDateTime>
#include <QString>

// How failures reach the operator and the error log file. None of these raise to the caller: a log
// that cannot be written is passed over. The database's logs are in RegistrosBase.h.

// Shows "Ha ocurrido el Siguiente Error (n) description" with the given buttons (18: Abort, Retry,
// Ignore with the stop icon), titled with the error's source, " - " and the procedure name, appends one
// line to SVERR.LOG in the temporary folder and returns the answer (Respuesta::). An error numbered 0
// shows nothing and returns 0.
int ReportaError(const ErrorSistema &error, int botones = 18, const QString &procedimiento = {});

// Appends to SVERR.LOG the line of an error the operator was told of in a box of its own (not through
// ReportaError): date, time, routine and message, with no answer. A log that cannot be written is
// passed over.
void AnotaError(const QString &procedimiento, const QString &mensaje);

// The text contains an apostrophe.
bool ContieneApostrofe(const QString &texto);

// Name of the button the operator pressed, as the error log writes it ("Reintentar", "Ignorar"...);
// empty for OK and unknown answers.
QString NombreRespuesta(int respuesta);

// The log line of one answered error, without its CR LF.
QString LineaLogError(const QDateTime &momento, const QString &procedimiento, const QString &mensaje,
                      int respuesta);

// Masks what must not reach a log, a table or a message: the values of PWD=, Password=, "@Password="
// and similar keys of connection texts and command lines.
QString OcultaSecretos(const QString &texto);
