#include "LargosDeclarados.h"

#include "ManejadoresSqlite.h"
#include "ReglasSqlServer.h"
#include "TiposCampo.h"

#include <QHash>
#include <QLoggingCategory>
#include <QVector>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcLargos, "suite.datos.largos")

namespace LargosDeclarados
{

namespace
{

constexpr char kFuncion[] = "suite_largo_excedido";
constexpr char kFiltro[] = "suite_largo_posible";
constexpr char kPrefijo[] = "suite_largos_";
// Our function takes the table and three arguments per column; SQLite allows 127 (MAX_FUNCTION_ARG),
// so a wide table's columns are measured in several calls.
constexpr int kColumnasPorLlamada = 40;

QString Nombre(const QString &n)
{
    QString s = n;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString Literal(const QString &t)
{
    QString s = t;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

struct Columna {
    QString nombre;
    QString tipo; // as declared: "VARCHAR(255)"
    Limite limite;
};

// How many units of `limite` the value takes: bytes of a binary, characters of a text as SQL Server
// counts them, in UTF-16 units (a character outside the basic plane takes two, in NVARCHAR and in a
// single-byte code page alike), trailing blanks left out (cutting them raises no error: CHAR pads with
// them anyway).
int Medida(sqlite3_value *v, const Limite &limite)
{
    if (limite.bytes || sqlite3_value_type(v) == SQLITE_BLOB)
        return sqlite3_value_bytes(v);
    const auto *p = static_cast<const char16_t *>(sqlite3_value_text16(v));
    int n = sqlite3_value_bytes16(v) / 2;
    while (n > 0 && p[n - 1] == u' ')
        --n;
    return n;
}

QString Texto(sqlite3_value *v)
{
    const auto *p = static_cast<const char16_t *>(sqlite3_value_text16(v));
    return QString::fromUtf16(p, sqlite3_value_bytes16(v) / 2);
}

// suite_largo_excedido(tabla, columna, tipo, valor, columna, tipo, valor...): called by the triggers
// when a value may be longer than its column allows; measures each one as SQL Server would.
void Excedido(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1)
        return;
    const QString tabla = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    for (int i = 1; i + 2 < argc; i += 3) {
        sqlite3_value *valor = argv[i + 2];
        if (sqlite3_value_type(valor) == SQLITE_NULL)
            continue;
        const QString tipo =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i + 1])));
        const std::optional<Limite> limite = LimiteDeTipo(tipo);
        if (!limite)
            continue;
        const int medida = Medida(valor, *limite);
        if (medida <= limite->largo)
            continue;
        const QString columna =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])));
        QString muestra = limite->bytes ? QString() : Texto(valor).left(60);
        if (!muestra.isEmpty())
            muestra = QStringLiteral(" Valor: '%1%2'.")
                          .arg(muestra, Texto(valor).size() > 60 ? QStringLiteral("...") : QString());
        // One pass of arg: a "%4" in a name or a value stays as it is.
        const QString texto =
            QStringLiteral("Los datos de cadena o binarios se truncarían en la tabla '%1', columna '%2' "
                           "(%3): el valor tiene %4 %5.%6")
                .arg(tabla, columna, tipo, QString::number(medida),
                     limite->bytes ? QStringLiteral("bytes") : QStringLiteral("caracteres"), muestra);
        const QString aviso =
            texto + QStringLiteral(" SQL Server no lo aceptaría; en este archivo se guarda completo.");
        if (!ReglasSqlServer::Aplica(lcLargos(), tabla.toUpper() + u'.' + columna.toUpper(), aviso, [&] {
                const QByteArray b = texto.toUtf8();
                sqlite3_result_error(ctx, b.constData(), int(b.size()));
            }))
            return;
    }
    sqlite3_result_null(ctx);
}

// suite_largo_posible(limite, valor, limite, valor...): 1 when a value's bytes, as CAST(valor AS BLOB)
// gives them (a text's UTF-8, a number's text), pass its limit, else 0. One call a row instead of a
// length() and a CAST per column: a row of twenty-six bounded columns paid some 7 µs for those.
void Posible(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i + 1 < argc; i += 2)
        if (sqlite3_value_type(argv[i + 1]) != SQLITE_NULL &&
            sqlite3_value_bytes(argv[i + 1]) > sqlite3_value_int64(argv[i])) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

// The WHEN of a trigger: a value whose UTF-8 bytes pass the limit may be too long (a text never has
// more UTF-16 units than UTF-8 bytes), so the function runs only for those.
// The texts of the triggers are put together, never filled in with QString::arg: a column may be
// called "%1".
QString Condicion(const QVector<Columna> &columnas)
{
    QStringList llamadas;
    for (int desde = 0; desde < columnas.size(); desde += kColumnasPorLlamada) {
        QStringList args;
        for (int i = desde; i < columnas.size() && i < desde + kColumnasPorLlamada; ++i)
            args << QString::number(columnas[i].limite.largo)
                 << QStringLiteral("NEW.") + Nombre(columnas[i].nombre);
        llamadas << QLatin1String(kFiltro) + u'(' + args.join(QStringLiteral(", ")) + u')';
    }
    return llamadas.join(QStringLiteral(" OR "));
}

QString Llamadas(const QString &tabla, const QVector<Columna> &columnas)
{
    QString cuerpo;
    for (int desde = 0; desde < columnas.size(); desde += kColumnasPorLlamada) {
        QStringList args{Literal(tabla)};
        for (int i = desde; i < columnas.size() && i < desde + kColumnasPorLlamada; ++i)
            args << Literal(columnas[i].nombre) << Literal(columnas[i].tipo)
                 << QStringLiteral("NEW.") + Nombre(columnas[i].nombre);
        cuerpo += QStringLiteral(" SELECT ") + QLatin1String(kFuncion) + u'(' +
                  args.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    return cuerpo;
}

// The two triggers of a table, each as the text after "CREATE TEMP TRIGGER", keyed by name.
QHash<QString, QString> Disparadores(const QString &tabla, const QVector<Columna> &columnas)
{
    QStringList nombres;
    for (const Columna &c : columnas)
        nombres << Nombre(c.nombre);
    const QString cuando = Condicion(columnas);
    const QString llamadas = Llamadas(tabla, columnas);
    const QString alta = QLatin1String(kPrefijo) + QStringLiteral("alta_") + tabla;
    const QString cambio = QLatin1String(kPrefijo) + QStringLiteral("cambio_") + tabla;
    const QString cuerpo = QStringLiteral(" ON main.") + Nombre(tabla) + QStringLiteral(" WHEN ") + cuando +
                           QStringLiteral(" BEGIN") + llamadas + QStringLiteral(" END");
    return {
        {alta, Nombre(alta) + QStringLiteral(" BEFORE INSERT") + cuerpo},
        {cambio,
         Nombre(cambio) + QStringLiteral(" BEFORE UPDATE OF ") + nombres.join(QStringLiteral(", ")) + cuerpo},
    };
}

// Every table of the main schema with its bounded columns (a virtual table takes no trigger).
QHash<QString, QVector<Columna>> TablasAcotadas(sqlite3 *h, bool *ok)
{
    QHash<QString, QVector<Columna>> tablas;
    const Sqlite::Sentencia st = Sqlite::Prepara(h, "SELECT m.name, p.name, p.type FROM main.sqlite_schema m "
                                                    "JOIN pragma_table_info(m.name, 'main') p "
                                                    "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' "
                                                    "ESCAPE '\\' AND m.sql NOT LIKE 'CREATE VIRTUAL%' "
                                                    "ORDER BY m.name, p.cid");
    *ok = st != nullptr;
    while (*ok && sqlite3_step(st.get()) == SQLITE_ROW) {
        const auto texto = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), c)));
        };
        const QString tipo = texto(2);
        if (const std::optional<Limite> limite = LimiteDeTipo(tipo))
            tablas[texto(0)].append({texto(1), tipo, *limite});
    }
    return tablas;
}

// Our triggers as they stand in the connection: name and text after "CREATE TRIGGER".
QHash<QString, QString> Existentes(sqlite3 *h)
{
    QHash<QString, QString> existentes;
    const Sqlite::Sentencia st =
        Sqlite::Prepara(h, "SELECT name, substr(sql, 16) FROM temp.sqlite_schema "
                           "WHERE type = 'trigger' AND name LIKE 'suite\\_largos\\_%' ESCAPE '\\'");
    while (st && sqlite3_step(st.get()) == SQLITE_ROW)
        existentes.insert(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0))),
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))));
    return existentes;
}

bool Ejecutar(sqlite3 *h, const QString &sql, QString *error)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error->isEmpty())
        *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(h));
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

} // namespace

std::optional<Limite> LimiteDeTipo(const QString &declarado)
{
    if (!declarado.contains(u'('))
        return std::nullopt;
    const TipoDeclarado t = TipoDeDeclaracion(declarado.toUtf8());
    switch (t.tipo) {
    case TipoCampo::Char:
    case TipoCampo::WChar:
    case TipoCampo::VarChar:
    case TipoCampo::VarWChar:
        return Limite{int(t.largo), false};
    case TipoCampo::VarBinary:
        return Limite{int(t.largo), true};
    case TipoCampo::LongVarBinary:
        // BINARY(n) reads as a long binary; only (MAX) and IMAGE are unbounded.
        if (declarado.trimmed().startsWith(QLatin1String("BINARY"), Qt::CaseInsensitive) &&
            t.largo < 2147483647L)
            return Limite{int(t.largo), true};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void Instalar(sqlite3 *h)
{
    // The functions first: a trigger that calls them must find them.
    if (sqlite3_create_function_v2(h, kFuncion, -1, SQLITE_UTF8, nullptr, Excedido, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, kFiltro, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Posible,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        qCWarning(lcLargos).noquote() << QStringLiteral("No se pudo preparar el control de largos: %1")
                                             .arg(QString::fromUtf8(sqlite3_errmsg(h)));
        return;
    }
    Renovar(h);
}

void Renovar(sqlite3 *h)
{
    bool ok = false;
    const QHash<QString, QVector<Columna>> tablas = TablasAcotadas(h, &ok);
    if (!ok) {
        qCWarning(lcLargos).noquote() << QStringLiteral("No se pudieron leer las columnas de la base: %1")
                                             .arg(QString::fromUtf8(sqlite3_errmsg(h)));
        return;
    }
    QHash<QString, QString> queridos;
    for (auto it = tablas.cbegin(); it != tablas.cend(); ++it)
        queridos.insert(Disparadores(it.key(), it.value()));
    const QHash<QString, QString> existentes = Existentes(h);
    if (queridos == existentes)
        return;

    // All or nothing, also inside the caller's transaction: a savepoint, not BEGIN.
    QString error;
    if (!Ejecutar(h, QStringLiteral("SAVEPOINT suite_largos"), &error)) {
        qCWarning(lcLargos).noquote() << error;
        return;
    }
    bool hecho = true;
    for (auto it = existentes.cbegin(); hecho && it != existentes.cend(); ++it)
        if (queridos.value(it.key()) != it.value())
            hecho =
                Ejecutar(h, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(Nombre(it.key())), &error);
    for (auto it = queridos.cbegin(); hecho && it != queridos.cend(); ++it)
        if (existentes.value(it.key()) != it.value())
            hecho = Ejecutar(h, QStringLiteral("CREATE TEMP TRIGGER ") + it.value(), &error);
    if (!hecho) {
        qCWarning(lcLargos).noquote()
            << QStringLiteral("No se pudieron preparar los controles de largo de las columnas: %1")
                   .arg(error);
        Ejecutar(h, QStringLiteral("ROLLBACK TO suite_largos"), &error);
    }
    Ejecutar(h, QStringLiteral("RELEASE suite_largos"), &error);
}

} // namespace LargosDeclarados
