#pragma once

#include "Formatos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// Builders of INSERT / UPDATE texts from (column, SQL literal) pairs, the transactional script runner,
// the condition-list builder and the engine adaptations. SQL stays in SQL Server's dialect; the data
// layer adapts it to the connected engine.

struct CampoValor
{
    QString Campo; // column name
    QString Valor; // the value already written as a SQL literal ('text', 12.5, Null)
};

// The one shared pair list; a caller builds one statement at a time.
extern QVector<CampoValor> gCamposValores;

// Adds (campo, literal of valor) to gCamposValores; with `nuevo` the list is started again. The value is
// written by ValorSQL with the marker ("'" text, "@" number): apostrophes inside stay, doubled. A value
// "NULL" in any case becomes Null.
void AgregaCampoValor(const QString &campo, const QString &valor, const QString &marcador, bool nuevo);

// Appends an UPDATE (actualizar) or an INSERT over `campos` to `sentencias`. An update condition without
// "WHERE" gets " WHERE " in front (in the caller's variable too). Unless mantenerCampos, `campos` is
// reset to one empty pair, so the next statement starts with AgregaCampoValor(..., true).
void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, QString &condicion, bool mantenerCampos = false);
// Same, for a condition the caller does not need back.
void ArmaSentenciaSQL(QVector<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
                      bool actualizar, const QString &condicion = QString(), bool mantenerCampos = false);

// Appends "(c1,c2) VALUES (v1,v2)" to `sql`; with `limpiar` the list is emptied.
void ArmaCamposValores(QString &sql, QVector<CampoValor> &campos, bool limpiar);

// Runs the non-blank statements as one transaction on gConexion. On any failure the transaction is
// rolled back, an AUX_ERR row written and, with `mostrarMensaje`, the operator told ("Aviso al
// Operador!"); otherwise it is committed. `error` and `numeroNativo` tell the outcome; `script` receives
// the batch as sent, `mensaje` the error lines. A list of blank statements runs nothing and leaves the
// out texts and number as they were.
void GActualizarDatoScript(const QStringList &sentencias, bool &error, long &numeroNativo,
                           bool avisoClaveDuplicada, bool avisoRestriccion, QString &script,
                           QString &mensaje, bool mostrarMensaje);
// Convenience form: true when the script was committed (or had nothing to run).
bool GActualizarDatoScript(const QStringList &sentencias, bool mostrarMensaje = true);

// field operator 'v0' connector field operator 'v1' ... (blank values after the first skipped with
// soloNoVacios; "connector field is null " appended with incluirNulos; the quote mark doubled inside
// values). An empty value list raises ErrorSistema to the caller, never a filter that lets all through.
QString ArmaCondicionLista(const QString &campo, const QString &operador, const QStringList &valores,
                           const QString &conector, const QString &comilla, bool incluirNulos,
                           bool soloNoVacios);

// Adapts one statement for an Oracle connection (TOP n * -> * ... WHERE ROWNUM <= n; LEN -> LENGTH);
// unchanged on other engines. A "top " without "*" after it raises ErrorSistema.
QString AdaptaSQLMotor(const QString &sql);
// Same, deciding by the given connection text (gConexion's in the one-argument form).
QString AdaptaSQLMotor(const QString &sql, const QString &cadenaConexion);

// The database server's date and time to the second; when the server gives none, the configured
// "FECHAOPERHASTA" (with the date-of-day setting) or the station clock.
QDateTime FechaServidor();
