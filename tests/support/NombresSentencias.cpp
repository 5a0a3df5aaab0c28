#include "NombresSentencias.h"

#include "EsquemaBase.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QDir>
#include <QSet>
#include <sqlite3.h>

namespace
{

using Nombre = NombresSentencias::Nombre;

// What the authorizer hears while one statement compiles (one thread compiles at a time).
thread_local QVector<Nombre> *tOidos = nullptr;

// SQLite asks before it lets a statement touch a table or a column: every question is a name the
// statement uses. `interno` names the view or trigger that asks on its own behalf.
int Oye(void *, int accion, const char *tabla, const char *columna, const char *, const char *interno)
{
    if (!tOidos || interno || !tabla || QByteArray(tabla).startsWith("sqlite_"))
        return SQLITE_OK;
    switch (accion) {
    case SQLITE_READ:
    case SQLITE_UPDATE:
        tOidos->append({QString::fromUtf8(tabla).toUpper(), QString::fromUtf8(columna).toUpper()});
        break;
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        tOidos->append({QString::fromUtf8(tabla).toUpper(), QString()});
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

QString SinMarcas(const SqlDialect::Token &t)
{
    if (t.tipo == SqlDialect::Token::Corchete || t.tipo == SqlDialect::Token::Comillas)
        return t.texto.mid(1, t.texto.size() - 2);
    return t.texto;
}

// The words a statement spells, upper-cased: names in brackets or quotes without their marks.
QSet<QString> Palabras(const QVector<SqlDialect::Token> &t)
{
    QSet<QString> palabras;
    for (const auto &x : t)
        if (x.tipo == SqlDialect::Token::Palabra || x.tipo == SqlDialect::Token::Corchete ||
            x.tipo == SqlDialect::Token::Comillas)
            palabras.insert(SinMarcas(x).toUpper());
    return palabras;
}

// The columns an INSERT lists, with its table: SQLite's authorizer names only the table.
QVector<Nombre> ColumnasDeInsert(const QVector<SqlDialect::Token> &todos)
{
    QVector<SqlDialect::Token> t;
    for (const auto &x : todos)
        if (x.tipo != SqlDialect::Token::Espacio && x.tipo != SqlDialect::Token::Comentario)
            t.append(x);
    QVector<Nombre> nombres;
    const auto es = [&](int i, const char *palabra) {
        return i < t.size() && t[i].texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
    };
    for (int i = 0; i < t.size(); ++i) {
        if (!es(i, "INSERT"))
            continue;
        int k = i + 1;
        if (es(k, "INTO"))
            ++k;
        // The table is the last part of "dbo.TABLA".
        QString tabla = k < t.size() ? SinMarcas(t[k]) : QString();
        for (++k; es(k, ".") && k + 1 < t.size(); k += 2)
            tabla = SinMarcas(t[k + 1]);
        if (tabla.isEmpty() || !es(k, "("))
            continue;
        for (++k; k < t.size() && !es(k, ")"); ++k)
            if (!es(k, ","))
                nombres.append({tabla.toUpper(), SinMarcas(t[k]).toUpper()});
    }
    return nombres;
}

} // namespace

NombresSentencias::NombresSentencias()
{
    const QString archivo = QDir(m_dir.path()).filePath(QStringLiteral("esquema.sqlite"));
    if (!EsquemaBase::CrearBase(archivo, QDir(EsquemaBase::CarpetaEsquemas()).filePath("schema.sql"),
                                &m_error))
        return;
    int rc = SQLITE_OK;
    m_base = Sqlite::Abre(archivo.toUtf8().constData(), SQLITE_OPEN_READONLY, &rc);
    m_db = m_base.get();
    if (rc != SQLITE_OK || !SqliteFunctions::Registrar(m_db)) {
        m_error =
            QStringLiteral("no se abre la base del esquema: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return;
    }
    sqlite3_set_authorizer(m_db, &Oye, nullptr);
}

NombresSentencias::~NombresSentencias() = default;

std::optional<QVector<NombresSentencias::Nombre>> NombresSentencias::De(const QString &sql, QString *error)
{
    QVector<Nombre> nombres;
    for (const QString &sentencia : SqlDialect::DividirLote(sql)) {
        QVector<Nombre> oidos;
        const QByteArray texto = SqlDialect::ASqlite(SqlDialect::ResolverPrefijoAdmin(sentencia)).toUtf8();
        tOidos = &oidos;
        int rc = SQLITE_OK;
        const char *resto = nullptr;
        Sqlite::PreparaPrimera(m_db, texto.constData(), int(texto.size()), &resto, &rc);
        tOidos = nullptr;
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return std::nullopt;
        }
        const auto fichas = SqlDialect::Tokenizar(sentencia);
        const QSet<QString> palabras = Palabras(fichas);
        for (Nombre n : std::as_const(oidos)) {
            // A column the statement does not spell came from a "*": the table alone is named.
            if (!n.columna.isEmpty() && !palabras.contains(n.columna.toUpper()))
                n.columna.clear();
            if (!nombres.contains(n))
                nombres.append(n);
        }
        for (const Nombre &n : ColumnasDeInsert(fichas))
            if (!nombres.contains(n))
                nombres.append(n);
    }
    return nombres;
}

QStringList NombresSentencias::Columnas(const QString &objeto) const
{
    QStringList columnas;
    if (const Sqlite::Sentencia st = Sqlite::Prepara(m_db, "SELECT name FROM pragma_table_info(?1)")) {
        const QByteArray n = objeto.toUtf8();
        sqlite3_bind_text(st.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            columnas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)))
                            .toUpper();
    }
    return columnas;
}
