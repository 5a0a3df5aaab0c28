#pragma once

#include "FichasTds.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A SQL Server reduced to what a test needs of it, listening on 127.0.0.1 (a port of the system's
// choice), one thread per connection: it answers the pre-login saying it does not support encryption,
// so a client that requires encryption stops there and one that allows clear text sends its login.
// How it answers the login is the test's choice: not at all, with SQL Server's errors (a refused
// login), or accepting it, naming itself as SQL Server does ("Microsoft SQL Server", collation
// SQL_Latin1_General_CP1).
//
// In an accepted session every batch, procedure call and attention is recorded. A request is answered
// by what the test set for it (rows, a held answer, a dropped connection), else by its far end (a
// function the test gives, run on the session's thread), else with an empty success. A prepared
// statement (sp_prepexec, sp_prepare) gets its handle back, so that the driver runs it again with
// sp_execute as it would on SQL Server.
class ServidorTdsPrueba
{
public:
    enum class Login { SinRespuesta, Rechazado, Aceptado };

    // One request as it arrived.
    struct Pedido {
        enum class Tipo { Lote, Llamada, Atencion };
        int sesion = 0; // the connection it came on: 1 for the first
        Tipo tipo = Tipo::Lote;
        int procedimiento = 0; // a call's (FichasTds::Llamada)
        QString texto; // a batch's text, or the statement a call runs (the prepared one for sp_execute)
        QString declaraciones; // the declared parameters a call runs with ("@P1 VARCHAR(8000),@P2 INT")
        QVariantList valores;  // a call's values for the statement
    };

    // What a request is answered with: rows (columns, then rows), or the rows it changed, or SQL
    // Server's refusal.
    struct Respuesta {
        QVector<FichasTds::Columna> columnas;
        QVector<QVariantList> filas;
        long afectadas = -1; // -1: not told
        int error = 0;
        QString mensaje;
        // The error comes after the rows, from a later statement of the same request.
        bool errorTrasFilas = false;
        // The answers of the request's later statements, in order (a request of several).
        std::vector<Respuesta> siguientes;
    };
    // The far end of one session, made on the session's thread when the login is accepted, for the
    // database the login names.
    using Fondo = std::function<Respuesta(const Pedido &)>;
    using FabricaFondo = std::function<Fondo(const QString &base)>;

    // `errores`: the numbers and messages of a refused login, in order.
    explicit ServidorTdsPrueba(Login login = Login::SinRespuesta,
                               std::vector<std::pair<int, QString>> errores = {});
    ~ServidorTdsPrueba();
    ServidorTdsPrueba(const ServidorTdsPrueba &) = delete;
    ServidorTdsPrueba &operator=(const ServidorTdsPrueba &) = delete;

    int puerto() const { return m_puerto; }
    int conexiones() const { return m_conexiones; }
    bool recibioPrelogin() const { return m_prelogin; }
    bool recibioLogin() const { return m_login; }

    // What the last login carried, as the driver sent it (the password unscrambled).
    struct DatosLogin {
        QString usuario;
        QString clave;
        QString base;
        QString servidor;
    };
    DatosLogin ultimoLogin() const;

    // Before the first connection.
    void fijarFondo(FabricaFondo fabrica);
    // Requests whose statement contains `texto` are answered `respuesta`, every time.
    void responder(const QString &texto, Respuesta respuesta);
    // Batches whose text contains `texto` are answered with the rows, already in packets: the far end
    // then costs nothing but the sending (a benchmark's server that serves ready bytes). Not recorded.
    void responderListo(const QString &texto, const QVector<FichasTds::Columna> &columnas,
                        const QVector<QVariantList> &filas);
    // The next request whose statement contains `texto` is not answered until the client gives up
    // (its attention), which is then acknowledged.
    void retener(const QString &texto);
    // The next request whose statement contains `texto` finds the connection closed.
    void cortar(const QString &texto);
    // The next request whose statement contains `texto` runs at the far end, and then the connection
    // closes before its answer goes.
    void cortarTrasEjecutar(const QString &texto);
    // Sessions answer as under SET NOCOUNT ON (a server whose user options set it): no count of the
    // rows a statement changed or read. A session's own SET NOCOUNT ON or OFF changes it for that
    // session.
    void sinCuentas(bool sin);
    // Every answer waits this long before it goes, as over a network whose round trip it is.
    void fijarDemora(int milisegundos) { m_demora = milisegundos; }

    QVector<Pedido> pedidos() const;
    void vaciar();
    // The texts of the batches received, in order.
    QStringList lotes() const;
    // The procedure of each call received.
    QVector<int> procedimientos() const;

private:
    struct Preparada {
        QString texto;
        QString declaraciones;
    };
    struct Sesion;

    void atender();
    void sesion(int s, int numero);
    // The answer to a login, as the test chose; false when there is none.
    bool responderLogin(Sesion &ses, const FichasTds::Bytes &m, FichasTds::Bytes *fichas);
    // The answer to a batch or a call; false when the connection must close.
    bool responderPedido(Sesion &ses, Pedido p, FichasTds::Bytes *fichas);
    Pedido pedidoDeLlamada(Sesion &ses, const FichasTds::Bytes &m, size_t desde);
    void anotar(const Pedido &p);
    // What the test set for `p`: true with *r filled in; *retener, *cortar and *cortarTras (run it,
    // then close) for the others.
    bool preparado(const Pedido &p, Respuesta *r, bool *retener, bool *cortar, bool *cortarTras);

    const Login m_modo;
    const std::vector<std::pair<int, QString>> m_errores;
    int m_escucha = -1;
    int m_puerto = 0;
    std::thread m_hilo;
    std::atomic<bool> m_fin{false};
    std::atomic<int> m_conexiones{0};
    std::atomic<bool> m_login{false};
    std::atomic<bool> m_prelogin{false};
    std::atomic<int> m_demora{0};
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_sesiones;
    FabricaFondo m_fabrica;
    QVector<std::pair<QString, Respuesta>> m_respuestas;
    QVector<std::pair<QString, std::shared_ptr<const FichasTds::Bytes>>> m_listos;
    QStringList m_retenidos;
    QStringList m_cortes;
    QStringList m_cortesTras;
    std::atomic<bool> m_sinCuentas{false};
    QVector<Pedido> m_pedidos;
    DatosLogin m_ultimoLogin;
};
