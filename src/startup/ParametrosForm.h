#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

class QWidget;

// Form-state files: a window keeps the values last typed or chosen in its boxes between runs in
// "<working folder>/<window name><suffix>.PRM", fixed records of 281 bytes in Windows-1252:
// control name (25), value (254), CR LF. Text boxes, check boxes, option buttons and combo boxes
// are kept; members of a control array are keyed by name and index ("TxtFields3"). With an empty
// suffix the window position follows as "Top", "Left", "Width", "Height" (twips).

struct ParametroForm {
    QString Nombre; // at most 25 characters once written
    QString Valor;  // at most 254 characters once written
};

constexpr int LargoNombreParametro = 25;
constexpr int LargoValorParametro = 254;
constexpr int LargoRegistroParametro = 281;

// Saves the window's control values; the file is written whole under a temporary name and then
// renamed, so a failure keeps the previous file. Shows nothing.
void GrabaParametros(QWidget *formulario, const QString &sufijo);

// Restores the saved values (only the control whose key equals `soloControl`, when not empty).
// Putting a value into a control fires its change handling, as a user's edit would. A failure
// ends the restore silently, leaving the controls restored so far.
void CargaParametros(QWidget *formulario, const QString &sufijo, const QString &soloControl = QString());

// Path of a window's form-state file; the suffix cannot lead outside the working folder.
QString RutaParametros(const QWidget *formulario, const QString &sufijo);

// The record codec, for the two operations and for tests.
QByteArray CodificaParametro(const ParametroForm &p);
ParametroForm DecodificaParametro(const QByteArray &registro);
// The records of a file's bytes: length / 281 whole records, a shorter tail ignored. Works on any
// bytes, without a file or a window.
QVector<ParametroForm> SeparaRegistrosParametros(const QByteArray &datos);
// A saved position or size in twips as pixels (the number at the start of the text, halves to even),
// clamped to what a window can take.
int PixelesDeTwips(const QString &texto);
