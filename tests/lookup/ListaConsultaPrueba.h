/*
 * Shared fixture for the lookup-list window tests: each test gets the test database, a temporary
 * folder as the lookup program folder, reset lookup globals and five drivers, one named with an
 * apostrophe. CargaChoferes swaps those rows for a numbered batch, EsperaLista waits for a
 * window's rows and order, and Columna reads one model column as text.
 */
#pragma once

#include "ConfiguracionPrueba.h"
#include "Globales.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "ModeloConsulta.h"
#include "TestDatabase.h"
#include "Transaccion.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The lookup list over the test company's drivers: what the tests of the list window share.
class ListaConsulta : public ConBaseDePrueba
{
protected:
    void SetUp() override
    {
        ConBaseDePrueba::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        qputenv("SUITE_PROGRAM_DIR", carpeta.path().toUtf8());
        setCarpetaProgramaConsultas(carpeta.path());
        // gConsulta is global and outlives each test, so its settings and returned field are reset
        // every time.
        gConsulta.gUsarMascarasConsultas = false;
        gConsulta.Checks = false;
        gConsulta.CampoDevuelto.clear();
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('1', 'PEREZ JUAN', '20')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('2', 'GOMEZ ANA', '30')");
        // The doubled apostrophe stores O'BRIEN LUIS, a name holding a quote.
        base.ejecutar(
            "INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('3', 'O''BRIEN LUIS', '40')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('4', 'OBRA NORA', '50')");
        base.ejecutar("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE, DOCUMENTO) VALUES ('5', 'PAZ OSCAR', '60')");
    }

    // `filas` drivers: codes 0000.. and names "CHOFER <filas - 1 - code>"; read in reverse code order
    // when `alReves`.
    void CargaChoferes(int filas, bool alReves)
    {
        base.ejecutar("DELETE FROM MA_CHOFERES");
        QStringList lote;
        for (int k = 0; k < filas; ++k) {
            // With alReves codes go descending: filas = 3 inserts 0002 as CHOFER 0000, then 0001,
            // then 0000 as CHOFER 0002.
            const int i = alReves ? filas - 1 - k : k;
            lote << QString("INSERT INTO MA_CHOFERES (CODIGO, NOMBRE) VALUES ('%1', 'CHOFER %2')")
                        .arg(i, 4, 10, QChar('0'))
                        .arg(filas - 1 - i, 4, 10, QChar('0'));
        }
        // The inserts run as one batch in one transaction; the test stops if it cannot commit.
        Transaccion transaccion(gConexion);
        base.ejecutar(lote.join("\r\n"));
        ASSERT_TRUE(transaccion.Confirmar());
    }

    // Lets the window read the rest of its rows and take its own order.
    static void EsperaLista(Lib_FrmCons3 &w)
    {
        // At most 5000 one-millisecond waits; only ListaCompleta is asserted after.
        for (int i = 0; i < 5000 && !(w.ListaCompleta() && w.Modelo()->IndicesListos()); ++i)
            QTest::qWait(1);
        ASSERT_TRUE(w.ListaCompleta());
    }

    static QStringList Columna(Lib_FrmCons3 *w, const QString &cabecera)
    {
        QStringList r;
        // IndiceColumna's result is lowered by one to index Celda.
        const int c = w->IndiceColumna(cabecera) - 1;
        for (int i = 0; i < w->Modelo()->rowCount(); ++i)
            r << w->Modelo()->Celda(i, c);
        return r;
    }

    QTemporaryDir carpeta;
};

inline constexpr const char *kChoferes = "SELECT CODIGO, NOMBRE, DOCUMENTO FROM MA_CHOFERES ORDER BY NOMBRE";
