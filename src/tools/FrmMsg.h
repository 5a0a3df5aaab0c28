#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The general transfer window: two centred lines and a progress bar. One process-wide instance,
// created hidden the first time something writes to it; the FTP session fills its bar and, after a
// refusal of the server, shows the server's reply in Label1. Nobody shows it by itself.
class FrmMsg : public QDialog
{
    Q_OBJECT
public:
    // The process-wide window, created (hidden, skin applied) on first use.
    static FrmMsg *Instancia();
    // True once the window exists.
    static bool Cargada();

    QLabel *lbllinea1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *pb = nullptr;

private:
    explicit FrmMsg(QWidget *parent = nullptr);
    void Form_Load();
};

// Progress bars count in whole numbers; a byte count above their range is shown in proportion, with
// the same scale for the maximum and the value so that the bar stays in range. The minimum is 0.
void FijaMaximoProgreso(QProgressBar *barra, qint64 maximo);
void FijaValorProgreso(QProgressBar *barra, qint64 valor, qint64 maximo);
