#include "Lib_ClsCons3.h"

#include <QCoreApplication>

Lib_ClsCons3 gConsulta;

namespace {
QString &carpetaConsultas()
{
    static QString carpeta;
    return carpeta;
}
} // namespace

Lib_ClsCons3::Lib_ClsCons3()
    : StkNivel1(0), StkNivel2(0), StkNivel3(0), StkNivel4(0), Valores(QStringList())
{
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

void Lib_ClsCons3::LeeConfiguracion()
{
    m_configuracionLeida = true;
}

QString Lib_ClsCons3::CheckOpciones(const QString &, QStringList *, const QStringList &)
{
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString &, const QStringList &)
{
    return QString();
}

void Lib_ClsCons3::ConsultaSearch(const QString &, QStringList *CmpsDevueltos, const QString &, QString *,
                                  QString *, const QString &, bool, const QString &)
{
    if (CmpsDevueltos)
        CmpsDevueltos->clear();
    CampoDevuelto.clear();
    Checks = false;
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &, const QString &, const QString &)
{
    return QString();
}

bool ConfiguraConsultas(const QString &carpetaPrograma, QString *)
{
    setCarpetaProgramaConsultas(carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath()
                                                          : carpetaPrograma);
    return true;
}

bool AgregaConsultasPredeterminadas(QString *)
{
    return true;
}

QString CarpetaProgramaConsultas()
{
    return carpetaConsultas().isEmpty() ? QCoreApplication::applicationDirPath() : carpetaConsultas();
}

void setCarpetaProgramaConsultas(const QString &carpeta)
{
    carpetaConsultas() = carpeta;
}
