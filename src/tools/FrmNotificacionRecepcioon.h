#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The reception window: a title, an information line, the progress in megabytes and a progress bar.
// One process-wide instance, created hidden the first time something writes to it; the FTP session
// fills it instead of FrmMsg when asked to keep its messages quiet. Nobody shows it by itself.
class FrmNotificacionRecepcioon : public QWidget
{
    Q_OBJECT
public:
    static FrmNotificacionRecepcioon *Instancia();
    static bool Cargada();

    // Applies the skin of the station's user and database to `Formulario`, as the shared routine
    // does; a step that fails leaves the window as it looks.
    void CargarSkin(QWidget *Formulario);

    QLabel *LblTitulo = nullptr;
    QLabel *LblInfo = nullptr;
    QLabel *LblProgreso = nullptr;
    QProgressBar *pb = nullptr;

private:
    explicit FrmNotificacionRecepcioon(QWidget *parent = nullptr);
    void Form_Load();
};
