#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

// A serial line to a device such as a ticket printer: 9600 baud, 8 data bits, no parity, 1 stop bit,
// no handshaking, bytes written as they are. Opened for one job and closed after it.
class PuertoSerie
{
public:
    PuertoSerie();
    ~PuertoSerie();
    PuertoSerie(const PuertoSerie &) = delete;
    PuertoSerie &operator=(const PuertoSerie &) = delete;

    // The device of the suite's port name "COMn" (any case, n from 1 to 255): the installation setting
    // "PuertosSerie/COMn" when present, else the n-th serial port of the machine, "/dev/ttyS<n-1>".
    // Empty when the name is not a port name.
    static QString Dispositivo(const QString &nombrePuerto);

    // Opens the device. False, with the reason in `error`, when it cannot be opened or set up.
    bool Abrir(const QString &dispositivo, QString *error = nullptr);
    bool Abierto() const;
    // Writes every byte, waiting at most `esperaMs` milliseconds for the device to take them. False,
    // with the reason in `error`, on a failure or when the time runs out.
    bool Escribir(const QByteArray &bytes, int esperaMs, QString *error = nullptr);
    void Cerrar();

    // Milliseconds a write may wait: the installation setting "PuertosSerie/EsperaEscrituraMs", else
    // 5000.
    static int EsperaEscritura();

private:
    std::unique_ptr<QSerialPort> m_puerto;
};
