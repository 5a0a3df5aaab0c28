#pragma once

#include <QString>

// The composer's send in progress, from the press of its send button (the operator's, or
// VerificaeMail's without them) to its outcome. The window owns it while the send runs (FrmEnviar::Envia
// makes one for each send); the send writes here what the log adds for it and how it ended, and the
// window's one ending (FrmEnviar::TerminaEnvio) acts on that: the "Estado" frame, the log of an
// automatic send that did not leave, who hears the outcome, and the window's close.
struct EnvioEnCurso {
    explicit EnvioEnCurso(bool automatico) : automatico(automatico) {}

    // VerificaeMail sends without the operator: a send that does not leave is logged however it
    // ended, and the window stays, filled, for the operator to put it right.
    const bool automatico;
    // The log's "Para" when it is not the box's text: the addresses that took the message after a
    // lookup chose several.
    QString paraRegistro;
    // Added to the log's "OK": the recipients the server refused.
    QString notaRegistro;
    // The worker talks to the mail server: keys, the close box and the boxes wait for it.
    bool esperandoServidor = false;
    // The window was unloaded meanwhile (the success notice runs an event loop): it goes when the
    // send is over, not under the send's feet.
    bool borrarVentana = false;

    // How it ended, told once by the send before the window ends it.
    struct Fin {
        bool enviado = false;     // the mail server took the message
        QString motivo;           // why it did not leave
        bool registrado = false;  // the log has the send's row already
        bool conServidor = false; // the send talked to the mail server: the window closes after it
        bool intentado = false;   // the message was made and handed to the mail component
    } fin;
};
