#pragma once

#include "ChequeoDialecto.h"

// The dialect check's mode for one test (or one block), the previous one back afterwards.
class ModoDialecto
{
public:
    explicit ModoDialecto(ChequeoDialecto::Modo modo) : m_anterior(ChequeoDialecto::ModoActual())
    {
        ChequeoDialecto::FijarModo(modo);
    }
    ~ModoDialecto() { ChequeoDialecto::FijarModo(m_anterior); }
    ModoDialecto(const ModoDialecto &) = delete;
    ModoDialecto &operator=(const ModoDialecto &) = delete;

private:
    ChequeoDialecto::Modo m_anterior;
};
