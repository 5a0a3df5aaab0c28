#include "TestDatabase.h"

#include "ConexionDatos.h"
#include "EsquemaBase.h"
#include "Globales.h"

#include <QDir>

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no se pudo crear la carpeta temporal");
        return;
    }
    const QString esquemas = EsquemaBase::CarpetaEsquemas();
    QString err;
    if (!EsquemaBase::CrearBase(archivoPrincipal(), esquemas + QStringLiteral("/schema.sql"), &err) ||
        !EsquemaBase::CrearBase(archivoEstadisticas(), esquemas + QStringLiteral("/schema_estadisticas.sql"),
                                &err)) {
        m_error = err;
        return;
    }
    struct Destino {
        ConexionDatos *cx;
        const char *base;
    };
    for (const Destino &x :
         {Destino{&gConexion, "PRUEBA"}, Destino{&gConexionEstadisticas, "SV_ESTADISTICAS"}}) {
        x.cx->Desconectar();
        x.cx->setServidorBase(servidor());
        x.cx->setBaseDatos(QString::fromLatin1(x.base));
        x.cx->setUsuarioBase(QStringLiteral("sa"));
        x.cx->setClaveBase(QString());
        if (!x.cx->ConectarBase(false, 3, QString(), true, false)) {
            m_error = x.cx->Conexion().Errors.isEmpty() ? QStringLiteral("no conecta")
                                                        : x.cx->Conexion().Errors.Item(0).Description;
            return;
        }
    }
}

TestDatabase::~TestDatabase()
{
    gConexion.Desconectar();
    gConexionEstadisticas.Desconectar();
}

QString TestDatabase::archivoPrincipal() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("PRUEBA.sqlite"));
}

QString TestDatabase::archivoEstadisticas() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("SV_ESTADISTICAS.sqlite"));
}

void TestDatabase::ejecutar(const QString &sql)
{
    if (!gConexion.Ejecutar(sql)) {
        const auto &errs = gConexion.Conexion().Errors;
        ADD_FAILURE() << "No se pudo ejecutar: " << sql.toStdString() << "\n"
                      << (errs.isEmpty() ? std::string() : errs.Item(0).Description.toStdString());
    }
}

QVariant TestDatabase::escalar(const QString &sql)
{
    Recordset rs;
    gConexion.AbrirRecordset(sql, rs);
    const QVariant v = rs.Eof() ? QVariant() : rs.Valor(0);
    gConexion.CerrarRecordset(rs);
    return v;
}
