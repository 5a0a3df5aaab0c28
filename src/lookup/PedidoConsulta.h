#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

// What the lookup service asks of a lookup window, the list or the tree: the service fills one and
// hands it to whichever window it shows; both windows take it as their public properties under these
// names. The tree window reads only SQL, CampoDevuelto and CheckBoxes.
struct PedidoConsulta {
    QString SQL;                                // the statement (the windows change it as they filter)
    QString CampoDevuelto;                      // the column whose value is returned
    const QStringList *CmpsDevueltos = nullptr; // further columns of the chosen row (list window)
    bool CheckBoxes = false;                    // several values, ticked
    QString gConnString;                        // kept, not used
    QString FiltroInicial;                      // initial text of the first search box
    QString CampoBusqueda;                      // kept, not used
    bool OrdenarPorLwv = false;                 // the list sorts its rows itself
    bool UsaCantidades = false;                 // quantity keys in the list
};

// What a lookup window hands back, and what the service keeps of the last lookup.
struct ResultadoConsulta {
    QString ValorDevuelto;                  // CampoDevuelto's value in the chosen row
    std::optional<QStringList> Valores;     // ticked values, or the chosen row's further columns
    std::optional<QVariantList> Cantidades; // the list's quantity collection (left empty)
};

// The stock colours of article lists: the service reads them from the settings, the list window
// colours its rows with them.
struct ColoresStock {
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4; // colour of each level, as configured
    QString MuestraStock;                                // "SI" switches the colouring on
};
