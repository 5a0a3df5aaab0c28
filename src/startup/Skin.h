#pragma once

#include <QString>

class QWidget;

// Window skins: Qt style sheets chosen by the style number that the suite's INI file keeps for the
// station user and database (section "<USER>_<DATABASE>Styles", key "Styles", default 4).

// Style number of the last CargarSkin (0 before the first).
extern int gEstiloSkin;

struct ArchivoSkin {
    QString hojaEstilo; // style sheet file name in the skins folder
    QString ajustes;    // companion settings of the style (kept for style 4)
};

// The skin of a style number: 1 Vista, 2 WinXP.Luna, 3 WinXP.Royale, 4 iTunes, any other Office2007.
ArchivoSkin SkinDeEstilo(int estilo);

// Folder of the style sheets: "skins" beside the installed program (the build copies it beside the
// built one). Without it the windows keep Qt's own look.
QString CarpetaSkins();

// Section of the INI file that keeps the style of the station user and the current database.
QString SeccionSkin();

// Reads the style number and applies its style sheet to the window. A missing style file, an
// unreadable INI file or no window leave the window as it looks; no message.
void CargarSkin(QWidget *Formulario);

// Applies one style sheet file to the window; false (window unchanged) when it cannot be read.
bool AplicaHojaEstilo(QWidget *formulario, const QString &ruta);
