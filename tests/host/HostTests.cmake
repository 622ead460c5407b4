# Host tests: a console test that loads the built bundles as a DAW would, through the
# tests' JUCE, which hosts VST3 plug-ins in a build with the plug-ins.

if (NOT TAVREL_BUILD_PLUGINS)
    return()
endif()

file (GLOB TAVREL_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/*.cpp")

if (TAVREL_HOST_TEST_SOURCES)
    add_executable (tavrel_host_tests ${TAVREL_HOST_TEST_SOURCES})
    target_include_directories (tavrel_host_tests PRIVATE
        "${CMAKE_CURRENT_SOURCE_DIR}/tests"
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_link_libraries (tavrel_host_tests PRIVATE
        tavrel_test_main tavrel_test_display tavrel_juce tavrel_juce_hosting_config GTest::gtest ${CMAKE_DL_LIBS})
    target_compile_definitions (tavrel_host_tests PRIVATE
        TAVREL_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    tavrel_warnings (tavrel_host_tests)

    # The tests read back from the display what the plug-ins' editors drew.
    if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
        find_package (X11 REQUIRED)
        target_link_libraries (tavrel_host_tests PRIVATE X11::X11)
    endif()

    add_dependencies (tavrel_host_tests TavrelInstrument_VST3 TavrelControl_VST3)
    # The editors are shown as a host shows them: on a virtual display.
    add_test (NAME tavrel_host_tests
              COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:tavrel_host_tests>)
    set_tests_properties (tavrel_host_tests PROPERTIES LABELS host TIMEOUT 900 COST 100)
endif()

# What each plug-in module exports, read from its dynamic symbol table (Linux).
find_program (TAVREL_READELF readelf)

if (TAVREL_READELF AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    foreach (plugin TavrelInstrument TavrelControl)
        add_test (NAME ${plugin}_exports
                  COMMAND ${CMAKE_COMMAND} -DREADELF=${TAVREL_READELF} -DLIBRARY=$<TARGET_FILE:${plugin}_VST3>
                          -P "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/CheckPluginExports.cmake")
        set_tests_properties (${plugin}_exports PROPERTIES LABELS host)
    endforeach()
endif()
