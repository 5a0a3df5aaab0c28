#pragma once

#include "AlMostrarse.h"
#include "Configuracion.h"
#include "ConfiguracionPrueba.h"
#include "ControlCampos.h"
#include "FrmEnviar.h"
#include "FrmMsgBox.h"
#include "Globales.h"
#include "InstallationSettings.h"
#include "ServidorHttpsPrueba.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

// While it lives, no file of this process may grow past `bytes`: a write past it fails as on a full
// disk (EFBIG, the signal ignored). Only the soft limit moves, so it comes back.
class LimiteDeArchivos
{
public:
    explicit LimiteDeArchivos(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nuevo = m_antes;
        nuevo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    ~LimiteDeArchivos()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_senal);
    }
    LimiteDeArchivos(const LimiteDeArchivos &) = delete;
    LimiteDeArchivos &operator=(const LimiteDeArchivos &) = delete;

private:
    rlimit m_antes{};
    void (*m_senal)(int) = SIG_DFL;
};

// A control of the composer by its object name (the name of its member in the window).
template <class T> T *ControlDe(const FrmEnviar &f, const char *nombre)
{
    T *c = f.findChild<T *>(QString::fromLatin1(nombre));
    EXPECT_NE(c, nullptr) << "no hay control " << nombre;
    return c;
}

// The option "Email" (0) or "Whatsapp" (1) of the frame "Método de envío".
inline QRadioButton *OpcionMetodo(const FrmEnviar &f, int indice)
{
    auto *o = qobject_cast<QRadioButton *>(
        ControlCampos::Control(ControlCampos::Arreglo(&f, QStringLiteral("optMetodoEnvio")), indice));
    EXPECT_NE(o, nullptr) << "no hay opcion " << indice;
    return o;
}

// Settings of a station that uploads to the test server: host, its certificate authority, uploads
// enabled and the client code. Needs a private installation (ConfiguracionPrueba) and a test database.
inline bool ConfiguraSubidas(const ServidorHttpsPrueba &servidor, const QString &codigoCliente)
{
    InstallationSettings::setValue("ServidorSubidas", servidor.host());
    InstallationSettings::setValue("CertificadosCA", servidor.certificadoCA());
    InstallationSettings::setValue("SubidaWebHabilitada", "SI");
    return GrabaCfgSV("FTP_CODIGOCTA", codigoCliente);
}

// A test database, a private installation and, for the whole test suite, one HTTPS test server that
// this station uploads to (client code "C123").
class ConServidorSubidas : public ConBaseDePrueba
{
protected:
    static void SetUpTestSuite() { servidor = new ServidorHttpsPrueba; }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(servidor->ok()) << servidor->error().toStdString();
        servidor->responder(200, "OK");
        ASSERT_TRUE(ConfiguraSubidas(*servidor, "C123"));
    }

    static inline ServidorHttpsPrueba *servidor = nullptr;
    ConfiguracionPrueba config{false};
};

// The composer's surroundings for a window test: TEMP, TMP and the working folder in `carpeta`, the
// user "ANA". On destruction the composer is unloaded and the environment restored.
class EntornoComposer
{
public:
    explicit EntornoComposer(const QString &carpeta)
    {
        for (const char *v : {"TEMP", "TMP"}) {
            m_env.push_back({v, qEnvironmentVariableIsSet(v), qgetenv(v)});
            qputenv(v, QFile::encodeName(carpeta));
        }
        InstallationSettings::setValue("CarpetaTrabajo", carpeta);
        gUsuario = "ANA";
    }

    ~EntornoComposer()
    {
        if (m_composer)
            m_composer->Descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto &e : m_env) {
            if (e.habia)
                qputenv(e.nombre, e.valor);
            else
                qunsetenv(e.nombre);
        }
    }

    EntornoComposer(const EntornoComposer &) = delete;
    EntornoComposer &operator=(const EntornoComposer &) = delete;

    FrmEnviar &composer()
    {
        FrmEnviar &f = FrmEnviar::Instancia();
        m_composer = &f;
        return f;
    }

private:
    struct Variable {
        const char *nombre;
        bool habia;
        QByteArray valor;
    };
    std::vector<Variable> m_env;
    QPointer<FrmEnviar> m_composer;
};

// While it lives, every timed notice (an FrmMsgBox that closes itself after some seconds) is recorded
// as it shows, `alMostrarse` runs with it up, and it closes at once: the tests do not wait its seconds
// out. Notices that wait for Aceptar are left alone.
class AvisosTemporizados : public QObject
{
public:
    struct Aviso {
        QString titulo, mensaje;
        int espera = 0;
    };

    AvisosTemporizados() { qApp->installEventFilter(this); }
    ~AvisosTemporizados() override { qApp->removeEventFilter(this); }

    QList<Aviso> vistos;
    std::function<void()> alMostrarse;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *aviso = evento->type() == QEvent::Show ? qobject_cast<FrmMsgBox *>(objeto) : nullptr;
        if (aviso && aviso->Espera > 0) {
            vistos.append({aviso->Titulo, aviso->Mensaje, aviso->Espera});
            QTimer::singleShot(0, this, [this, p = QPointer<FrmMsgBox>(aviso)] {
                if (alMostrarse)
                    alMostrarse();
                if (p)
                    p->hide();
            });
        }
        return false;
    }
};
