#pragma once

#include <gtest/gtest.h>
#include <memory>

// One test server of type T for the whole test process, shared by every suite of it: made by the
// first test that asks for it, and stopped when the process's tests end (a gtest environment,
// registered when the program starts). Starting a server costs more than most tests that use it;
// each test still finds it as new through the server's own preparar().
template <class T> class ServidorDelProceso : public ::testing::Environment
{
public:
    static T &servidor()
    {
        static_cast<void>(s_registro);
        if (!s_servidor)
            s_servidor = std::make_unique<T>();
        return *s_servidor;
    }

    void TearDown() override { s_servidor.reset(); }

private:
    static inline std::unique_ptr<T> s_servidor;
    static inline ::testing::Environment *const s_registro =
        ::testing::AddGlobalTestEnvironment(new ServidorDelProceso);
};
