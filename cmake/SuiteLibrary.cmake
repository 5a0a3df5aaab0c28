# One static library per source folder, from the files found in it, so that adding a class needs no
# CMake edit. A folder without sources yet becomes an interface target with the same links.
# A library exposes only its own folder; the folders below it arrive through its links, so an include
# of a higher library's header does not compile.
function(suite_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        add_library(${name} STATIC ${sources} ${headers} ${resources})
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
        target_compile_definitions(${name} PUBLIC SUITE_SOURCE_DIR="${SUITE_SOURCE_DIR}")
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
        target_compile_definitions(${name} INTERFACE SUITE_SOURCE_DIR="${SUITE_SOURCE_DIR}")
    endif()
endfunction()

# The statement list of a test run (tests/CMakeLists.txt): every test writes the statement texts it sent
# to this folder, and one last test checks them all against the dialect check's table.
option(SUITE_REGISTRO_SENTENCIAS "Record every statement the tests send and check the list at the end" ON)
set(SUITE_CARPETA_SENTENCIAS "${CMAKE_BINARY_DIR}/sentencias")

# Every tests/<folder>/test_*.cpp is one test executable, labelled by its folder.
function(suite_tests label)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(src ${tests})
        get_filename_component(exe ${src} NAME_WE)
        add_executable(${exe} ${src})
        target_link_libraries(${exe} PRIVATE ${ARG_LINKS} test_support)
        add_test(NAME ${exe} COMMAND ${exe})
        set_tests_properties(${exe} PROPERTIES LABELS ${label}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_SOURCE_DIR=${SUITE_SOURCE_DIR}"
            TIMEOUT 300)
        if(SUITE_REGISTRO_SENTENCIAS)
            set_property(TEST ${exe} APPEND PROPERTY ENVIRONMENT
                "SUITE_REGISTRO_SENTENCIAS=${SUITE_CARPETA_SENTENCIAS}")
            set_property(TEST ${exe} APPEND PROPERTY FIXTURES_REQUIRED sentencias)
        endif()
    endforeach()
endfunction()
