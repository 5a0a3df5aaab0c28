#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>

class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The composer's WhatsApp layout, the frame "Datos de Whatsapp": the number (with the account's own
// beside it), the text that carries the attachments' links, its copy to the clipboard, the number
// lookup among the account's contacts, and the picture that goes with the message (pasted or searched,
// previewed, thumbnailed and uploaded). While something uploads, the frame's "SUBIENDO ARCHIVO" panel
// floats over the window. The window shows the frame in place of its e-mail frames and tells it, as a
// `Ventana`, the little the frame needs of it.
class MarcoWhatsapp : public QGroupBox
{
    Q_OBJECT

public:
    // What the frame asks of the window it sits in.
    struct Ventana {
        std::function<void()> carga;      // the window's load, which the first use of a control runs
        std::function<bool()> silencioso; // the window's silent mode: no message boxes
        std::function<QString()> cuenta;  // the account of the message, whose contacts the lookup lists
        // The send address was opened, or could not be: the window logs the send and says so.
        std::function<void(bool abierto)> enviado;
        std::function<void()> salir; // the frame's exit button
    };

    // `parent` is the window: the waiting panel floats over it.
    MarcoWhatsapp(Ventana ventana, QWidget *parent);

    // The link text of the last upload (the attachments', the picture's, or the upload's error text),
    // which the WhatsApp text carries. The window's own uploads leave theirs here too.
    QString &LinkAdjuntoWeb() { return m_linkAdjuntoWeb; }
    // The hidden box with the picture's path: the window's box "RutaImagen".
    QLineEdit *RutaImagen() const { return m_rutaImagen; }
    // The number box, and the text box as it is typed (the log keeps both as they stand).
    QString Numero() const;
    QString Mensaje() const;
    // The account's own WhatsApp number, into the number box and beside it.
    void MuestraNumeroCuenta(const QString &numero);

    // The switch to this layout, in the steps the window runs one by one: the link cleared and the
    // waiting panel up; the attachments uploaded; the panel down; the text written from the e-mail's
    // message and subject.
    void ComienzaSubida();
    void SubeAdjuntos(const QString &adjuntos, const QString &TC, const QString &IdComprobante);
    void MuestraEspera(bool visible);
    void EscribeTexto(const QString &mensaje, const QString &asunto);

    // The picture: shown from a file; its thumbnail made and uploaded (see ::GeneraThumb).
    void AsignarFoto(const QString &Imagen);
    void GeneraThumb(QString &Tmp, const QString &id);

public slots:
    void cmdEnviarWhatsapp_Click();
    void CmdCopiar_Click();
    void cmdConsultarContacto_Click();
    void cmdPegar_Click();
    void CmdBuscar_Click();
    void imglogo_DblClick();

protected:
    // A double click on the picture opens the viewer.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construye();
    void ConstruyeEspera(QWidget *ventana);
    void Conecta();
    void GuardaTemporal(const QImage &imagen, const QString &tmp, const QString &origen);

    Ventana m_ventana;
    QString m_linkAdjuntoWeb;

    // Controls; tests and the window find each by its object name, the name of its member.
    QLineEdit *txtParaWhatsapp = nullptr;
    QLabel *LblMailWSapp = nullptr; // the account's own WhatsApp number
    QPlainTextEdit *txtMensajeWhatsapp = nullptr;
    QPushButton *CmdCopiar = nullptr;
    QLabel *lblAviso = nullptr; // "COPIADO"
    QPushButton *cmdEnviarWhatsapp = nullptr;
    QPushButton *cmdConsultarContacto = nullptr;
    QPushButton *cmdSalir = nullptr;
    QLabel *PicLogo = nullptr; // the preview, fitted
    QLabel *imglogo = nullptr; // the picture as it is, hidden
    QPushButton *cmdPegar = nullptr;
    QPushButton *CmdBuscar = nullptr;
    QPushButton *cmdAbrirImg = nullptr;
    QLineEdit *m_rutaImagen = nullptr;
    QGroupBox *frmEspera = nullptr; // "SUBIENDO ARCHIVO", a child of the window
};
