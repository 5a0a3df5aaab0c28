#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

// The warnings logged while the object lives (a failed check's line among them), from any thread, in
// order; the handler that was in place comes back when it goes, whatever way the test ends.
class AvisosCapturados
{
public:
    AvisosCapturados() : m_anterior(qInstallMessageHandler(&Captura))
    {
        std::lock_guard l(s_m);
        s_avisos = &m_avisos;
    }
    ~AvisosCapturados()
    {
        qInstallMessageHandler(m_anterior);
        std::lock_guard l(s_m);
        s_avisos = nullptr;
    }
    AvisosCapturados(const AvisosCapturados &) = delete;
    AvisosCapturados &operator=(const AvisosCapturados &) = delete;

    QStringList lista() const
    {
        std::lock_guard l(s_m);
        return m_avisos;
    }

private:
    static void Captura(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
    {
        std::lock_guard l(s_m);
        if (tipo == QtWarningMsg && s_avisos)
            s_avisos->append(texto);
    }

    inline static std::mutex s_m;
    inline static QStringList *s_avisos = nullptr;
    QStringList m_avisos;
    QtMessageHandler m_anterior;
};
