#pragma once

#include "EmpresaDemo.h"

struct sqlite3;

namespace EmpresaDemo
{

// Receipts and payment orders as they print: the accounts of each means of payment and withholding,
// banks, the journal entry of every receipt (cash, cheques, transfers, cards, dollars, withholdings)
// with the invoices and credit notes it applies, and suppliers with purchase invoices and payment
// orders with their withholdings. Works on the documents already generated, without touching what the
// trip report reads; raises ErrorSistema on failure.
void AgregaRecibos(sqlite3 *db, const Opciones &op);

} // namespace EmpresaDemo
