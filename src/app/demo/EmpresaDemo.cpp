/*
 * Builds a demo company in a new SQLite file: the schema is created in a temporary file, then one
 * transaction fills the configuration tables, one user, the articles, drivers with their trucks,
 * customers, and trips whose stops carry delivery notes, invoices, credit notes and receipts; the
 * file takes its final name only after it is closed. Generacion carries the state that these steps
 * share: a random source seeded from the options, so each draw's place in the sequence fixes the
 * data, the lists of plates and customers that the trips refer to, and the running document
 * numbers that ProximosNumeros writes into TA_CPTE at the end. Articulos, ChoferesYVehiculos and
 * Clientes must run before Viajes, which checks that their lists are filled. GenerarEstadisticas
 * creates a separate statistics database holding one configuration row.
 */
#include "EmpresaDemo.h"

#include "Comprobacion.h"
#include "ErrorSistema.h"
#include "EsquemaBase.h"
#include "ManejadoresSqlite.h"
#include "RecibosDemo.h"
#include "SqlDemo.h"
#include "SqliteFunctions.h"
#include "Utilidades.h"
#include "VentasDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <random>
#include <sqlite3.h>

namespace EmpresaDemo
{

namespace
{

// Pads the branch to 4 digits and the number to 8, then appends the letter: (2, 15, 'A') gives
// "000200000015A", 13 characters. Callers take mid(4, 8) for the number and back() for the letter.
QString IdComprobante(int sucursal, int numero, QChar letra)
{
    return QStringLiteral("%1%2")
               .arg(sucursal, 4, 10, QLatin1Char('0'))
               .arg(numero, 8, 10, QLatin1Char('0')) +
           letra;
}

// A catalogue entry; tipo is one of the TA_TIPOARTICULO codes inserted in Configuracion.
struct Articulo {
    const char *codigo;
    const char *descripcion;
    const char *tipo;
    double precio;  // per kilogram
    double kgPieza; // average kilograms of one piece
};

// Types: 0001 carcass (beef), 0002 ovine, 0003 pork, 0004 offal.
const Articulo kArticulos[] = {
    {"MRV", "Media res vacuno novillo", "0001", 5900, 115},
    {"MRVT", "Media res ternera", "0001", 6300, 85},
    {"MRVQ", "Media res vaquillona", "0001", 6100, 95},
    {"COR", "Cordero entero", "0002", 7800, 14},
    {"CAP", "Capón entero", "0002", 6900, 22},
    {"MRC", "Media res cerdo", "0003", 4300, 42},
    {"LEC", "Lechón entero", "0003", 6500, 11},
    {"PV", "Patitas vacunas", "0004", 900, 2},
    {"MN", "Mondongo", "0004", 2600, 5},
    {"HG", "Hígado vacuno", "0004", 1900, 6},
    {"LV", "Lengua vacuna", "0004", 5200, 1.6},
    {"CH", "Chinchulín", "0004", 4100, 3},
    {"RV", "Riñón vacuno", "0004", 2200, 0.8},
    {"SS", "Sesos", "0004", 3500, 0.5},
    {"QJ", "Quijada", "0004", 1200, 4},
    {"CV", "Corazón vacuno", "0004", 2100, 2.5},
    {"MND", "Mondongo desgrasado", "0004", 3100, 4},
    {"CL", "Cola vacuna", "0004", 4500, 1.8},
    {"PL", "Pulmón vacuno", "0004", 700, 3},
    {"LL", "Librillo", "0004", 2900, 3},
};

// Used both for customers' localities and for trip destinations, each drawn independently.
const char *kLocalidades[] = {"Santa Rosa",        "General Pico", "Realicó",   "Eduardo Castex",
                              "Intendente Alvear", "Toay",         "Macachín",  "Guatraché",
                              "Trenque Lauquen",   "Pehuajó",      "Victorica", "General Acha",
                              "Quemú Quemú",       "Winifreda",    "Catriló"};
// The apostrophes in two surnames are removed when Clientes builds an e-mail name.
const char *kApellidos[] = {
    "Fernández", "González", "Rodríguez", "López",  "Martínez", "García",  "Pérez",     "Sánchez",
    "Romero",    "Sosa",     "Álvarez",   "Torres", "Ruiz",     "Ramírez", "Flores",    "Benítez",
    "Acosta",    "Medina",   "Herrera",   "Suárez", "Aguirre",  "Giménez", "Gutiérrez", "Pereyra",
    "Molina",    "Castro",   "Ortiz",     "Silva",  "Núñez",    "Rojas",   "D'Angelo",  "O'Higgins"};
const char *kNombres[] = {"Juan",    "Carlos", "Jorge", "Luis",   "Miguel",  "Ricardo", "Daniel", "Sergio",
                          "Marcelo", "Walter", "Rubén", "Héctor", "Gustavo", "Claudio", "Raúl",   "Néstor"};
const char *kRubros[] = {"Carnicería",  "Autoservicio",        "Supermercado", "Almacén",
                         "Frigorífico", "Carnicería y Granja", "Parrilla",     "Restaurante"};

// Element count of a fixed array, computed at compile time; the draws use it as an inclusive
// bound, so Cantidad(kNombres) - 1 = 15 is the last index.
template <typename T, size_t N> constexpr int Cantidad(const T (&)[N])
{
    return int(N);
}

// Settings go in under group 'DATOS'; the TipoMatadero, TipoMataderoOvino, TipoMataderoPorcino and
// TipoMenudencias keys hold the type codes that kArticulos uses. The options are not read here.
void Configuracion(sqlite3 *db, const Opciones &op)
{
    Insercion cfg(db,
                  "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', ?, ?, '')");
    const char *valores[][2] = {
        {"NOMBRE", "Distribuidora La Pampeana S.R.L."},
        {"CALLE", "Av. San Martín"},
        {"NUMERO", "1450"},
        {"PISO", ""},
        {"Departamento", ""},
        {"LOCALIDAD", "General Pico, La Pampa"},
        {"cuit", "30-71234567-9"},
        {"CONDIVAEMPRESA", "1"},
        {"INICIOACTIVIDADES", "01/03/2004"},
        {"NROINGRESOSBRUTOS", "30-71234567-9"},
        {"TipoMatadero", "0001"},
        {"TipoMataderoOvino", "0002"},
        {"TipoMataderoPorcino", "0003"},
        {"TipoMenudencias", "0004"},
        {"TopConsArt", "1000"},
        {"UsaConsultaLike", "SI"},
        {"MostrarStockenConsultas", "SI"},
        {"CantidadDecimales", "2"},
        {"CFondo", "12648447"},
        {"CLetra", "0"},
        {"FECHAOPERHASTA", ""},
        {"NOM_PCLASE1", "Lista mayorista"},
        {"NOM_PCLASE2", "Lista minorista"},
        {"DATABASE_ID_WEB", "106"},
    };
    for (const auto &v : valores)
        cfg(v[0], v[1]);
    Q_UNUSED(op)

    Ejecuta(db, "INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, RAZON_SOCIAL, CUIT, PDV) VALUES "
                "('0001', 'Casa Central', 'Distribuidora La Pampeana S.R.L.', '30-71234567-9', '0001')");
    Ejecuta(db,
            "INSERT INTO TA_CONDIVA VALUES ('1', 'IVA Responsable Inscripto'), ('4', 'IVA Sujeto Exento'), "
            "('5', 'Consumidor Final'), ('6', 'Responsable Monotributo')");
    Ejecuta(db, "INSERT INTO TA_MONEDAS VALUES ('1', 'Pesos', '$'), ('2', 'Dólares', 'U$S')");
    // SIGNO is +1 for invoices, tickets and debit notes, -1 for credit notes and receipts, and 0
    // for trips, delivery notes and purchase documents. The last numbers are written later by
    // ProximosNumeros.
    Ejecuta(db,
            "INSERT INTO TA_CPTE (CODIGO, DESCRIPCION, SISTEMA, SIGNO) VALUES "
            "('VJ', 'Viaje', 'Ventas', 0), ('RM', 'Remito', 'Ventas', 0), ('FC', 'Factura', 'Ventas', 1), "
            "('FP', 'Factura Proforma', 'Ventas', 1), ('TK', 'Ticket', 'Ventas', 1), "
            "('TKFC', 'Ticket Factura', 'Ventas', 1), ('ND', 'Nota de Débito', 'Ventas', 1), "
            "('NC', 'Nota de Crédito', 'Ventas', -1), ('NCFP', 'Nota de Crédito Proforma', 'Ventas', -1), "
            "('CB', 'Recibo', 'Ventas', -1), ('CBCT', 'Recibo Contado', 'Ventas', -1), "
            "('CBFP', 'Recibo Proforma', 'Ventas', -1), ('OPG', 'Orden de Pago', 'Compras', 0), "
            "('FCC', 'Factura de Compra', 'Compras', 0)");
    Ejecuta(db,
            "INSERT INTO TA_COND_CPRA_VTA VALUES ('0001', 'Contado', 0, 1), ('0002', 'Cuenta corriente 15 "
            "días', 15, 0), "
            "('0003', 'Cuenta corriente 30 días', 30, 0)");
    Ejecuta(db,
            "INSERT INTO TA_VENDEDORES VALUES ('0001', 'Marcela Quiroga', 2), ('0002', 'Pablo Etchart', 2), "
            "('0003', 'Oscar Villarreal', 1.5), ('0004', 'Venta directa', 0)");
    Ejecuta(db, "INSERT INTO TA_TIPOARTICULO VALUES ('0001', 'Media res vacuna'), ('0002', 'Ovinos'), "
                "('0003', 'Porcinos'), ('0004', 'Menudencias')");
    Ejecuta(db, "INSERT INTO TA_FAMILIAS VALUES ('1', 'Carnes'), ('11', 'Vacunos'), ('12', 'Ovinos'), "
                "('13', 'Porcinos'), ('2', 'Subproductos'), ('21', 'Menudencias')");
    Ejecuta(db,
            "INSERT INTO TA_STATUS VALUES ('0001', 'Pendiente', 'VENTAS'), ('0002', 'Entregado', 'VENTAS'), "
            "('0003', 'Anulado', 'VENTAS')");
    Ejecuta(db, "INSERT INTO TA_UNIDAD VALUES ('KG', 'Kilogramos'), ('UN', 'Unidades')");
    Ejecuta(db, "INSERT INTO TA_DEPOSITO VALUES ('0001', 'Cámara principal', 'KG'), ('0002', 'Cámara "
                "menudencias', 'KG')");
    Ejecuta(db, "INSERT INTO TA_CLASIFICACIONES VALUES ('A', 'Cliente preferencial', '13434828'), "
                "('B', 'Cliente habitual', NULL), ('M', 'Moroso', '13421823')");
    Ejecuta(db, "INSERT INTO TA_MENU VALUES ('VJ01', 'reporte_viajes', 'Reporte de Viajes')");
}

// If Encripta throws ErrorSistema, a key file is created and the encryption is tried once more.
// The creation's error text is never read: if the retry also throws, the exception leaves
// GeneraEmpresa, and Generar removes the temporary file.
void Usuarios(sqlite3 *db, const Opciones &op)
{
    QString guardada;
    try {
        guardada = gUtilidades.Encripta(op.clave);
    } catch (const ErrorSistema &) {
        // A fresh installation has no key file yet: the demo creates it.
        QString error;
        Utilidades::CreaArchivoClave(Utilidades::RutaArchivoClave(), &error);
        guardada = gUtilidades.Encripta(op.clave);
    }
    Insercion u(db,
                "INSERT INTO TA_USUARIOS (NOMBRE, PASSWORD, SISTEMA, UNEGOCIO, NOMBRE_COMPLETO, EMAIL_DE) "
                "VALUES (?, ?, 'tq512hv', '0001', ?, ?)");
    u("OPERADOR", guardada, "Operador de la demostración", "ventas@lapampeana.com.ar");
    Ejecuta(db, "INSERT INTO TA_TAREAS VALUES ('OPERADOR', 'VJ01')");
}

// A customer of the demo, as the documents of its deliveries copy it.
struct Cliente {
    // condiva is "1" or "6", condicion runs from "0001" to "0003" (where "0001" is cash), and
    // vendedor from "0001" to "0004", as drawn in Clientes.
    QString codigo, nombre, localidad, condiva, condicion, vendedor;
};

// One line of a stop's load.
struct Linea {
    // a points into the static kArticulos. For whole pieces, cantidad and bl both count pieces;
    // for offal, cantidad is the weight in kg and bl is 0.
    const Articulo *a;
    double cantidad, bl, kg;
};

// Drivers 0001 to 0008, each with one truck; Viajes requires exactly this many plates.
constexpr int kChoferes = 8;
// Trips: about six a day, Monday to Saturday, going back from the last date.
constexpr int kViajesPorDia = 6;

// One run of the generator: the random source (one seed gives one company, so every draw keeps its
// place in the sequence), the masters the documents refer to and the last number of each document.
struct Generacion {
    // One seed and one set of options give the same sequence of draws. op is held by reference, so
    // a Generacion must not outlive the Opciones it was built from.
    Generacion(sqlite3 *base, const Opciones &opciones) : db(base), op(opciones), azar(opciones.semilla) {}

    // Inclusive at both ends: entre(0, 3) can return 0, 1, 2 or 3.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); }
    // Half-open range [a, b).
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(azar); }

    sqlite3 *db;
    const Opciones &op;
    std::mt19937 azar;
    QStringList patentes;
    QVector<Cliente> clientes;
    // Each counter is incremented before use, so the first document gets number 1 and the counter
    // ends at the last number issued.
    int nroViaje = 0, nroRemito = 0, nroFacturaA = 0, nroFacturaB = 0, nroNc = 0, nroRecibo = 0;
};

void Articulos(Generacion &g)
{
    Insercion articulo(
        g.db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDTIPO, IDFAMILIA, UNIDAD, "
              "PRECIO1, PRECIO2, COSTO, TASAIVA, PUNTOPEDIDO, STOCK) VALUES (?,?,?,?,?,?,?,?,10.5,?,?)");
    for (const Articulo &a : kArticulos) {
        const QString tipo = QString::fromLatin1(a.tipo);
        const char *familia = tipo == u"0001" ? "11" : tipo == u"0002" ? "12" : tipo == u"0003" ? "13" : "21";
        articulo(a.codigo, a.descripcion, a.tipo, familia, "KG", a.precio, a.precio * 1.25, a.precio * 0.78,
                 double(g.entre(0, 400)), double(g.entre(-20, 2000)));
    }
}

// Driver i gets kNombres[i % 16] and kApellidos[(i * 7) % 32]; for i = 1 that is "Carlos Sánchez".
// The licence expiry falls in the year after op.hasta, with the day capped at 28 so that every
// month gives a valid date.
void ChoferesYVehiculos(Generacion &g)
{
    Insercion chofer(
        g.db,
        "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO, TELEFONO, CARNET_VENCE) VALUES (?,?,?,?,?)");
    Insercion vehiculo(g.db, "INSERT INTO MA_VEHICULOS (PATENTE, DESCRIPCION, MARCA, MODELO, CAPACIDAD_KG, "
                             "CHOFER) VALUES (?,?,?,?,?,?)");
    const char *camiones[][3] = {{"Mercedes-Benz", "Atego 1726", "9000"},
                                 {"Iveco", "Tector 170E28", "8500"},
                                 {"Ford", "Cargo 1723", "8000"},
                                 {"Volkswagen", "Delivery 11.180", "5500"}};
    for (int i = 1; i <= kChoferes; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        chofer(codigo,
               QString::fromUtf8(kNombres[i % Cantidad(kNombres)]) + u' ' +
                   QString::fromUtf8(kApellidos[(i * 7) % Cantidad(kApellidos)]),
               QString::number(20000000 + g.entre(0, 19999999)),
               QStringLiteral("02302-4%1").arg(g.entre(10000, 99999)),
               QDate(g.op.hasta.year() + 1, g.entre(1, 12), g.entre(1, 28)));
        // Seven characters: 'A', a letter, three digits from 100 to 999, then two letters. The
        // index of a plate in patentes is its driver's number minus one.
        const QString patente = QStringLiteral("A%1%2%3%4")
                                    .arg(QChar(u'A' + g.entre(0, 25)))
                                    .arg(g.entre(100, 999))
                                    .arg(QChar(u'A' + g.entre(0, 25)))
                                    .arg(QChar(u'A' + g.entre(0, 25)));
        g.patentes << patente;
        // The lookup shows the description first: the make and model, where typing searches, and the
        // fleet number, so that two trucks of one model are told apart before the plate.
        const auto &c = camiones[i % 4];
        vehiculo(patente,
                 QStringLiteral("%1 %2 térmico (unidad %3)")
                     .arg(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]))
                     .arg(i, 2, 10, QLatin1Char('0')),
                 c[0], c[1], QString::fromLatin1(c[2]).toDouble(), codigo);
    }
}

void Clientes(Generacion &g)
{
    // Clamped to the range 40..600: 936 trips give 9, which is raised to 40; 20000 trips give 200;
    // 100000 give 1000, which is capped at 600.
    const int nClientes = qBound(40, g.op.viajes / 100, 600);
    Insercion cuenta(g.db,
                     "INSERT INTO MA_CUENTAS (CODIGO, TIPO, DESCRIPCION, RAZON_SOCIAL, CONTACTO, "
                     "DOMICILIO, LOCALIDAD, PROVINCIA, TELEFONO, CELULAR, EMAIL, CUIT, CONDIVA, IDVENDEDOR, "
                     "IDCOND_CPRA_VTA, CLASIFICACION) VALUES (?,'C',?,?,?,?,?,'La Pampa',?,?,?,?,?,?,?,?)");
    for (int i = 1; i <= nClientes; ++i) {
        Cliente c;
        c.codigo = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString apellido = QString::fromUtf8(kApellidos[g.entre(0, Cantidad(kApellidos) - 1)]);
        c.nombre = QString::fromUtf8(kRubros[g.entre(0, Cantidad(kRubros) - 1)]) + u' ' + apellido;
        c.localidad = QString::fromUtf8(kLocalidades[g.entre(0, Cantidad(kLocalidades) - 1)]);
        // A draw of 0 out of 4 makes the customer a monotributista ("6"); all the others are "1",
        // and FacturaYCobro gives those letter A.
        c.condiva = g.entre(0, 3) == 0 ? QStringLiteral("6") : QStringLiteral("1");
        c.condicion = QStringLiteral("%1").arg(g.entre(1, 3), 4, 10, QLatin1Char('0'));
        c.vendedor = QStringLiteral("%1").arg(g.entre(1, 4), 4, 10, QLatin1Char('0'));
        const QString contacto =
            QString::fromUtf8(kNombres[g.entre(0, Cantidad(kNombres) - 1)]) + u' ' + apellido;
        QString mail = apellido.toLower();
        mail.remove(u'\'');
        // NFD splits accented letters into a base letter and a combining mark. toLatin1 turns the
        // mark into '?', which is then removed, so "núñez" becomes "nunez".
        mail = QString::fromLatin1(mail.normalized(QString::NormalizationForm_D).toLatin1()).remove(u'?');
        cuenta(c.codigo, c.nombre, c.nombre, contacto,
               QStringLiteral("Calle %1 N° %2").arg(g.entre(1, 40)).arg(g.entre(100, 2500)), c.localidad,
               QStringLiteral("02954-4%1").arg(g.entre(10000, 99999)),
               QStringLiteral("2954%1").arg(g.entre(100000, 999999)),
               g.entre(0, 2) ? QStringLiteral("%1%2@correo.com.ar").arg(mail).arg(i) : QString(),
               QStringLiteral("%1-%2-%3")
                   .arg(g.entre(0, 1) ? 20 : 30)
                   .arg(g.entre(10000000, 39999999))
                   .arg(g.entre(0, 9)),
               c.condiva, c.vendedor, c.condicion,
               g.entre(0, 5) == 0 ? QStringLiteral("M") : QStringLiteral("B"));
        g.clientes.append(c);
    }
}

// The statements of the trips and their documents, prepared once.
struct SentenciasViaje {
    // All three statements are prepared once per run. USUARIO is fixed at 'OPERADOR' and the
    // document business unit at '0001'.
    explicit SentenciasViaje(sqlite3 *db)
        : viaje(db,
                "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CHOFER, VEHICULO, "
                "DESTINO, KM_SALIDA, KM_REGRESO, ANULADA, USUARIO) VALUES "
                "('VJ',?,?,?,?,?,?,?,?,?,?,?,'OPERADOR')"),
          cpte(db,
               "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
               "LOCALIDAD, CONDIVA, IDVENDEDOR, IDCOND_CPRA_VTA, CHOFER, VEHICULO, TCVIAJE, IDVIAJE, NETO, "
               "IVA, IMPORTE, SALDO, BL, KG, UNEGOCIO, ANULADA, USUARIO) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'0001',?,'OPERADOR')"),
          linea(
              db,
              "INSERT INTO MV_CPTEINSUMOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, CANTIDAD, "
              "CANT_BL, CANT_KG, PRECIO, IMPORTE, TASAIVA, IVA, COSTO) VALUES (?,?,?,?,?,?,?,?,?,?,10.5,?,?)")
    {
    }
    Insercion viaje, cpte, linea;
};

// The trip a stop belongs to, as its documents copy it.
struct Viaje {
    QDate fecha;
    QString chofer, patente, id;
    // A voided trip voids the delivery note of each of its stops.
    bool anulado = false;
};

// The load of one stop: carcass halves, sometimes ovine or pork, and offal.
QVector<Linea> CargaDeParada(Generacion &g)
{
    QVector<Linea> lineas;
    // One to four lines per stop.
    const int nLineas = g.entre(1, 4);
    for (int l = 0; l < nLineas; ++l) {
        // The first line is drawn only from indices 0..6 (beef, ovine and pork), so every load has
        // at least one whole piece; later lines may be any article, offal included.
        const Articulo &a = kArticulos[l == 0 ? g.entre(0, 6) : g.entre(0, Cantidad(kArticulos) - 1)];
        const bool entero = QString::fromLatin1(a.tipo) != u"0004";
        const double piezas = entero ? g.entre(1, 8) : g.entre(2, 30);
        // Rounded to 0.1 kg. Two MRV halves at 115 kg with a factor of 1.0 give 230.0. The
        // smallest offal weight, two pieces of SS at 0.5 kg with a factor of 0.85, rounds to 0.9,
        // so the weight is never zero.
        const double kg = std::round(piezas * a.kgPieza * g.real(0.85, 1.15) * 10) / 10;
        lineas.append({&a, entero ? piezas : kg, entero ? piezas : 0, kg});
    }
    return lineas;
}

// Writes one detail row per load line, numbering RENGLON from 1. The amount is kg × price × signo,
// with VAT at 10.5% of it. Every call shown here passes a signo of 1.
void LineasDe(Insercion &linea, const char *tc, const QString &id, const QVector<Linea> &lineas, double signo)
{
    int renglon = 0;
    for (const Linea &l : lineas) {
        // COSTO is the cost of one unit of CANTIDAD; the margin views multiply it back.
        const double importe = l.kg * l.a->precio * signo;
        // Unit cost is 0.78 × price × kg / cantidad. For offal, cantidad equals kg, so this is
        // 0.78 × price. For two MRV halves of 230 kg it is 4602 × 115 = 529230 per half. cantidad
        // is never zero, as CargaDeParada shows.
        linea(tc, id, ++renglon, l.a->codigo, l.a->descripcion, l.cantidad * signo, l.bl * signo,
              l.kg * signo, l.a->precio, importe, importe * 0.105, l.a->precio * 0.78 * l.kg / l.cantidad);
    }
}

// The invoice of a delivery, A for registered taxpayers, B for the others; sometimes a credit note for
// goods returned, and the receipt when it is paid by the last date.
void FacturaYCobro(Generacion &g, SentenciasViaje &s, const Viaje &v, const Cliente &c,
                   const QVector<Linea> &lineas, double neto, double iva, double bl, double kg)
{
    // Letter A invoices and letter B invoices have separate counters, both at branch 2.
    const bool letraA = c.condiva == u"1";
    const QString factura =
        IdComprobante(2, letraA ? ++g.nroFacturaA : ++g.nroFacturaB, letraA ? u'A' : u'B');
    const double total = neto + iva;
    double saldo = total;
    // Cash customers pay the driver on delivery; the others mostly pay within their term.
    const bool contado = c.condicion == u"0001";
    // This draw is made even for cash customers. It comes before the credit-note draw, and that
    // order keeps the sequence fixed.
    const bool pagada = contado || g.entre(0, 9) < 7;
    double credito = 0;
    // A credit note is drawn 1 time in 30. It covers 5% to 30% of the total, rounded to cents. Its
    // net is credito / 1.105, its VAT is the remainder, BL is 1, and KG is prorated: 100 on a
    // total of 1000 for 300 kg gives 30 kg. One counter numbers A and B notes alike.
    if (g.entre(0, 29) == 0) { // goods returned: a credit note for part of the load
        // Pieces and kilograms as quantities: the credit-note type gives the sign.
        credito = std::round(total * g.real(0.05, 0.3) * 100) / 100;
        const QString nc = IdComprobante(2, ++g.nroNc, letraA ? u'A' : u'B');
        s.cpte("NC", nc, "0002", nc.mid(4, 8), QString(nc.back()), v.fecha, c.codigo, c.nombre, c.localidad,
               c.condiva, c.vendedor, c.condicion, v.chofer, v.patente, "VJ", v.id, credito / 1.105,
               credito - credito / 1.105, credito, 0.0, 1.0, kg * credito / total, 0);
    }
    saldo -= credito;
    if (pagada) {
        // Cash is paid on the delivery day; term customers pay 1 to 25 days later. A payment that
        // would fall after op.hasta writes no receipt, and the invoice keeps its balance.
        const QDate fechaPago = contado ? v.fecha : v.fecha.addDays(g.entre(1, 25));
        if (fechaPago <= g.op.hasta) {
            const QString recibo = IdComprobante(1, ++g.nroRecibo, u'X');
            // The receipt is for the balance left after any credit note. Only a cash receipt
            // (CBCT) carries the driver, truck and trip. CB and CBCT share one counter.
            s.cpte(contado ? "CBCT" : "CB", recibo, "0001", recibo.mid(4, 8), "X", fechaPago, c.codigo,
                   c.nombre, c.localidad, c.condiva, c.vendedor, c.condicion, contado ? v.chofer : QString(),
                   contado ? v.patente : QString(), contado ? "VJ" : "", contado ? v.id : QString(), saldo,
                   0.0, saldo, 0.0, 0.0, 0.0, 0);
            saldo = 0;
        }
    }
    // The invoice goes in after its credit note and receipt, with the balance left: a total of
    // 1000 with a credit of 100 gives SALDO 0 if paid and 900 if not.
    s.cpte("FC", factura, "0002", factura.mid(4, 8), QString(factura.back()), v.fecha, c.codigo, c.nombre,
           c.localidad, c.condiva, c.vendedor, c.condicion, v.chofer, v.patente, "VJ", v.id, neto, iva, total,
           saldo, bl, kg, 0);
    LineasDe(s.linea, "FC", factura, lineas, 1);
}

// One stop of a trip: the delivery note of its load and, unless voided, its invoice.
void Parada(Generacion &g, SentenciasViaje &s, const Viaje &v)
{
    // Any customer can be drawn for any stop, with no link to the trip's destination.
    const Cliente &c = g.clientes[g.entre(0, g.clientes.size() - 1)];
    const QVector<Linea> lineas = CargaDeParada(g);
    double neto = 0, bl = 0, kg = 0;
    for (const Linea &l : lineas) {
        neto += l.kg * l.a->precio;
        bl += l.bl;
        kg += l.kg;
    }
    // The same 10.5% rate that LineasDe applies to each line.
    const double iva = neto * 0.105;
    // Inherited from the trip, or voided by a draw of 0 out of 100.
    const bool anulado = v.anulado || g.entre(0, 99) == 0;
    // A voided delivery note still takes a number and writes its lines, with ANULADA = 1, but gets
    // no invoice.
    const QString remito = IdComprobante(1, ++g.nroRemito, u'R');
    s.cpte("RM", remito, "0001", remito.mid(4, 8), "R", v.fecha, c.codigo, c.nombre, c.localidad, c.condiva,
           c.vendedor, c.condicion, v.chofer, v.patente, "VJ", v.id, neto, iva, neto + iva, 0.0, bl, kg,
           anulado ? 1 : 0);
    LineasDe(s.linea, "RM", remito, lineas, 1);
    if (!anulado)
        FacturaYCobro(g, s, v, c, lineas, neto, iva, bl, kg);
}

// The working days that hold op.viajes trips, the last one the last date.
QVector<QDate> FechasDeViaje(const Opciones &op)
{
    // Rounds up: 936 trips need 156 days, and 20000 need 3334. Zero trips give no dates.
    const int dias = (op.viajes + kViajesPorDia - 1) / kViajesPorDia;
    QVector<QDate> fechas;
    // Walks back from op.hasta, skipping Sundays, and prepends each day so the list ends up in
    // ascending order. If op.hasta is itself a Sunday, the last date is the Saturday before it.
    for (QDate f = op.hasta; fechas.size() < dias; f = f.addDays(-1))
        if (f.dayOfWeek() != Qt::Sunday)
            fechas.prepend(f);
    return fechas;
}

void Viajes(Generacion &g)
{
    // SUITE_CHECK is given `return` as its action, so the trips are only generated when there are
    // 8 plates and at least one customer.
    SUITE_CHECK(g.patentes.size() == kChoferes && !g.clientes.isEmpty(), return );
    SentenciasViaje s(g.db);
    const QVector<QDate> fechas = FechasDeViaje(g.op);
    for (int i = 0; i < g.op.viajes; ++i) {
        SUITE_CHECK(i / kViajesPorDia < fechas.size(), return );
        Viaje v;
        // Six consecutive trips share a day: trips 0 to 5 take fechas[0], trip 6 takes fechas[1].
        v.fecha = fechas[i / kViajesPorDia];
        // The index ranges over 0..7: trip 7 on a 14th gives 1 + 2 = 3, which means driver "0004"
        // and patentes[3], that driver's own truck. Driver and truck always come from the same
        // index.
        const int ch = i % kViajesPorDia + (v.fecha.day() % 3);
        v.chofer = QStringLiteral("%1").arg(ch % kChoferes + 1, 4, 10, QLatin1Char('0'));
        v.patente = g.patentes[ch % kChoferes];
        v.id = IdComprobante(1, ++g.nroViaje, u'X');
        v.anulado = g.entre(0, 199) == 0;
        // Evaluated as (i × 37) % 200000: trip 10 leaves at 40370 km and returns 60 to 480 km
        // later.
        const int km = 40000 + i * 37 % 200000;
        const QString destino = QString::fromUtf8(kLocalidades[g.entre(0, Cantidad(kLocalidades) - 1)]);
        s.viaje(v.id, "0001", v.id.mid(4, 8), "X", v.fecha, v.chofer, v.patente, destino, km,
                km + g.entre(60, 480), v.anulado ? 1 : 0);
        // Two to four stops per trip, each drawing its own customer and load.
        const int paradas = g.entre(2, 4);
        for (int p = 0; p < paradas; ++p)
            Parada(g, s, v);
    }
}

// The next numbers of each document type and letter.
void ProximosNumeros(const Generacion &g)
{
    // Stores the next number for each letter, with 1 for letters a type does not use. NC gets
    // nroNc + 1 for both A and B because one counter serves both letters. CB's X number also
    // covers the CBCT receipts.
    Insercion siguiente(g.db, "UPDATE TA_CPTE SET A_ULTIMO_NRO = ?, B_ULTIMO_NRO = ?, R_ULTIMO_NRO = ?, "
                              "X_ULTIMO_NRO = ? WHERE CODIGO = ?");
    siguiente(1, 1, 1, g.nroViaje + 1, "VJ");
    siguiente(1, 1, g.nroRemito + 1, 1, "RM");
    siguiente(g.nroFacturaA + 1, g.nroFacturaB + 1, 1, 1, "FC");
    siguiente(g.nroNc + 1, g.nroNc + 1, 1, 1, "NC");
    siguiente(1, 1, 1, g.nroRecibo + 1, "CB");
}

// The whole company in one transaction on an open database; raises ErrorSistema.
void GeneraEmpresa(sqlite3 *db, const Opciones &op)
{
    // Journaling and syncing are off because a failed run leaves only the temporary file, which
    // Generar deletes; the file gets its name only after success.
    Ejecuta(db, "PRAGMA journal_mode = OFF");
    Ejecuta(db, "PRAGMA synchronous = OFF");
    // One transaction holds every insert, so an ErrorSistema thrown at any step leaves no partial
    // company behind a committed row.
    Ejecuta(db, "BEGIN");
    Configuracion(db, op);
    Usuarios(db, op);
    // Built after the configuration and user, so the seed's draws start with the articles.
    Generacion g(db, op);
    Articulos(g);
    ChoferesYVehiculos(g);
    Clientes(g);
    Viajes(g);
    ProximosNumeros(g);
    AgregaVentas(db, op);
    AgregaRecibos(db, op);
    Ejecuta(db, "COMMIT");
    // Run after the commit so the query planner gets statistics on the full data.
    Ejecuta(db, "ANALYZE");
}

} // namespace

// An existing file is left untouched and counts as success. Otherwise the file is created from
// schema_estadisticas.sql and given a TimeOut setting of 90.
bool GenerarEstadisticas(const QString &archivo, QString *error)
{
    if (QFileInfo::exists(archivo))
        return true;
    if (!EsquemaBase::CrearBase(
            archivo, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema_estadisticas.sql"), error))
        return false;
    int rc = SQLITE_OK;
    const Sqlite::Base db =
        Sqlite::Abre(archivo.toUtf8().constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
    // The insert is attempted only if the file opened; either failure yields the same message.
    const bool ok =
        rc == SQLITE_OK && sqlite3_exec(db.get(),
                                        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) "
                                        "VALUES ('DATOS', 'TimeOut', '90', '')",
                                        nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && error)
        *error = QStringLiteral("No se pudo escribir la base %1.").arg(archivo);
    return ok;
}

// Generates the company under a temporary name and renames it into place only once it is complete.
// On each failure the temporary file is removed and the message is written to *error when error is
// given.
bool Generar(const QString &archivo, const Opciones &op, QString *error)
{
    auto fallar = [&](const QString &motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    // Zero trips pass this check and produce a company with no trips.
    if (op.viajes < 0 || !op.hasta.isValid())
        return fallar(QStringLiteral("Cantidad de viajes o fecha no válidas."));
    // Unlike GenerarEstadisticas, an existing file is an error here, never reused.
    if (QFileInfo::exists(archivo))
        return fallar(QStringLiteral("La base %1 ya existe.").arg(archivo));
    const QString temporal = archivo + QStringLiteral(".nueva");
    // Removes any file of that name already there, which CrearBase would otherwise meet.
    QFile::remove(temporal);
    QString motivo;
    if (!EsquemaBase::CrearBase(temporal, EsquemaBase::CarpetaEsquemas() + QStringLiteral("/schema.sql"),
                                &motivo))
        return fallar(motivo);

    int rc = SQLITE_OK;
    Sqlite::Base db =
        Sqlite::Abre(temporal.toUtf8().constData(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
    if (rc != SQLITE_OK) {
        // The handle is closed before the file is removed.
        db.reset();
        QFile::remove(temporal);
        return fallar(QStringLiteral("No se puede abrir %1.").arg(temporal));
    }
    // The program's SQL functions and collation are registered on the connection before any
    // insert.
    SqliteFunctions::Registrar(db.get());
    try {
        GeneraEmpresa(db.get(), op);
    } catch (const ErrorSistema &e) {
        db.reset();
        QFile::remove(temporal);
        return fallar(QStringLiteral("No se pudo generar la base de demostración: ") + e.Descripcion);
    }
    // Closed before it takes its name: the file is whole when it appears.
    db.reset();
    // QFile::rename does not overwrite an existing target, so a file that appeared under that name
    // since the check makes this fail.
    if (!QFile::rename(temporal, archivo)) {
        QFile::remove(temporal);
        return fallar(QStringLiteral("No se pudo dejar la base en %1.").arg(archivo));
    }
    return true;
}

} // namespace EmpresaDemo
