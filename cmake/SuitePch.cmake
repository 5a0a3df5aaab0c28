# Precompiled headers: the Qt, standard and GoogleTest headers that most units include, parsed once
# instead of once per unit. Three, so that a library still sees only the Qt modules it links:
#   base      Qt Core and the standard library: the libraries without widgets (core, data, net, ...)
#   ventanas  plus Qt Gui and Widgets: ui and the libraries above it
#   pruebas   plus GoogleTest: the test programs
# With GCC every target reuses the one its kind builds (suite_pch_<kind>); a unit compiled with other
# flags than its header would be refused by GCC (-Winvalid-pch says so), so the base and ventanas
# headers are built by libraries and the pruebas header by a program, as the targets that use them.
# Other compilers (clang in the fuzz build) build the same header list per target. Qt Test stays out
# of it: it defines each target's own folders as macros, and a macro defined otherwise than when the
# header was built makes GCC refuse it.
option(SUITE_PCH "Precompiled headers (off only to compare build times)" ON)

set(SUITE_PCH_BASE
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap>
    <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant> <QVector>
    <algorithm> <cmath> <functional> <limits> <map> <memory> <optional> <vector>)
set(SUITE_PCH_VENTANAS ${SUITE_PCH_BASE}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
set(SUITE_PCH_PRUEBAS ${SUITE_PCH_VENTANAS}
    <QElapsedTimer> <QProcess> <QTemporaryDir> <gtest/gtest.h>)

set(SUITE_PCH_VACIO ${CMAKE_CURRENT_LIST_DIR}/pch_vacio.cpp)
add_library(suite_pch_base STATIC ${SUITE_PCH_VACIO})
target_link_libraries(suite_pch_base PRIVATE Qt6::Core)
add_library(suite_pch_ventanas STATIC ${SUITE_PCH_VACIO})
target_link_libraries(suite_pch_ventanas PRIVATE Qt6::Widgets)
add_executable(suite_pch_pruebas ${CMAKE_CURRENT_LIST_DIR}/pch_principal.cpp)
target_link_libraries(suite_pch_pruebas PRIVATE Qt6::Widgets GTest::gtest)

# The test programs' own code is compiled without optimization: it is most of what the build compiles
# and optimizing it takes longer than it saves (the code under test, in the libraries, keeps -O2). Their
# header is built the same way, or GCC would refuse it.
set(SUITE_OPCIONES_PRUEBAS -O0)
target_compile_options(suite_pch_pruebas PRIVATE ${SUITE_OPCIONES_PRUEBAS})
foreach(tipo base ventanas pruebas)
    string(TOUPPER ${tipo} TIPO)
    target_precompile_headers(suite_pch_${tipo} PRIVATE ${SUITE_PCH_${TIPO}})
    target_compile_definitions(suite_pch_${tipo} PRIVATE SUITE_SOURCE_DIR="${SUITE_SOURCE_DIR}")
endforeach()

# True when `target` links Qt Widgets, directly or through its links.
function(suite_enlaza_widgets salida)
    set(${salida} FALSE PARENT_SCOPE)
    foreach(t ${ARGN})
        if(t STREQUAL "Qt6::Widgets")
            set(${salida} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${t} AND NOT t MATCHES "::")
            get_target_property(enlaces ${t} INTERFACE_LINK_LIBRARIES)
            if(enlaces)
                suite_enlaza_widgets(r ${enlaces})
                if(r)
                    set(${salida} TRUE PARENT_SCOPE)
                    return()
                endif()
            endif()
        endif()
    endforeach()
endfunction()

# suite_pch(target [PRUEBAS]): the library header of its kind, or the tests' one.
function(suite_pch target)
    if(NOT SUITE_PCH)
        return()
    endif()
    if("PRUEBAS" IN_LIST ARGN)
        set(tipo pruebas)
    else()
        get_target_property(enlaces ${target} INTERFACE_LINK_LIBRARIES)
        suite_enlaza_widgets(ventanas ${enlaces})
        set(tipo base)
        if(ventanas)
            set(tipo ventanas)
        endif()
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_precompile_headers(${target} REUSE_FROM suite_pch_${tipo})
    else()
        string(TOUPPER ${tipo} TIPO)
        target_precompile_headers(${target} PRIVATE ${SUITE_PCH_${TIPO}})
    endif()
endfunction()
