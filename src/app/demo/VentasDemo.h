#pragma once

#include "EmpresaDemo.h"

struct sqlite3;

namespace EmpresaDemo
{

// What the demo company's documents show when printed: the buyer's identification and the CAE of
// invoices and credit notes, header and footer texts, other concepts, units and lots (some with
// dispatch data) on the lines, orders from which some delivery notes were made (with articles still
// pending), and work orders with tasks and diaries. Works on the documents already generated, without
// touching what the trip report reads of them; raises ErrorSistema on failure.
void AgregaVentas(sqlite3 *db, const Opciones &op);

} // namespace EmpresaDemo
