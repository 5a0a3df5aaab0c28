#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QToolButton;

// The report toolbar: one button per key, each raising BotonPresionado with its key text.
//   "CONSULTAR" [F3]  lookup of the focused box (offered only while ConsultaHabilitada)
//   "PANTALLA"  [F5]  report to the screen
//   "IMPRESORA" [F6]  report to the printer
//   "MENSAJE"   [F7]  report to a file sent by e-mail or WhatsApp
//   "CERRAR"    [F10] close the window
// The filter boxes hand every key they receive to ProcesarTecla; the function keys above are the
// toolbar's own.
class TBarRep : public QWidget
{
    Q_OBJECT

public:
    explicit TBarRep(QWidget *parent = nullptr);
    ~TBarRep() override;

    bool ConsultaHabilitada() const;
    void setConsultaHabilitada(bool habilitada);

    // A key code typed in a box: a Qt key (Qt::Key_F5) or the suite's code (116 for F5). Raises
    // BotonPresionado and returns true when the key is one of the toolbar's shortcuts.
    bool ProcesarTecla(int keyCode);

    // Key of a shortcut ("PANTALLA" for F5...), empty for other keys.
    static QString ClaveDeTecla(int keyCode);

    // The button of a key, for tests and layout (nullptr for an unknown key).
    QToolButton *Boton(const QString &clave) const;

signals:
    void BotonPresionado(const QString &clave);

private:
    void pulsar(const QString &clave);

    QHash<QString, QToolButton *> m_botones;
    bool m_consultaHabilitada = true;
};
