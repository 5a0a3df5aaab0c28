#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// Operator notice: a title, a message and either the Aceptar button or a wait of `Espera` seconds
// after which the box hides itself (ending a modal exec()), the event loop running meanwhile.
class FrmMsgBox : public QDialog
{
    Q_OBJECT
public:
    explicit FrmMsgBox(QWidget *parent = nullptr);
    ~FrmMsgBox() override;

    QString Titulo;
    QString Mensaje;
    qint16 Espera = 0; // seconds; 0 or less waits for Aceptar
    qint16 Boton = 0;  // kept with the box

    // Puts Titulo and Mensaje on the box again, for a caller that changes them while it is up.
    void ActualizarLeyenda();

    QLabel *LblMensaje = nullptr;
    QPushButton *CmdAceptar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void CmdAceptar_Click();
    void EsperaCumplida();

private:
    QTimer *m_espera = nullptr;
};

// Shows a notice modally with these texts and returns when it closes.
void MuestraMsgBox(const QString &titulo, const QString &mensaje, int espera = 0);
