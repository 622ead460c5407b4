# Host tests: JUCE compiled once more with VST3 hosting switched on, and a
# console test that loads the built bundles as a DAW would.

tavrel_add_juce_library (tavrel_juce_host)
target_compile_definitions (tavrel_juce_host PUBLIC JUCE_PLUGINHOST_VST3=1)

file (GLOB TAVREL_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/*.cpp")

if (TAVREL_HOST_TEST_SOURCES)
    add_executable (tavrel_host_tests ${TAVREL_HOST_TEST_SOURCES}
                                      "${CMAKE_CURRENT_SOURCE_DIR}/tests/common/TestMain.cpp")
    target_include_directories (tavrel_host_tests PRIVATE
        "${CMAKE_CURRENT_SOURCE_DIR}/tests"
        "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
    target_link_libraries (tavrel_host_tests PRIVATE tavrel_juce_host GTest::gtest ${CMAKE_DL_LIBS})
    target_compile_definitions (tavrel_host_tests PRIVATE
        TAVREL_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    tavrel_warnings (tavrel_host_tests)

    if (TAVREL_BUILD_PLUGINS)
        add_dependencies (tavrel_host_tests TavrelInstrument_VST3 TavrelControl_VST3)
        add_test (NAME tavrel_host_tests COMMAND tavrel_host_tests)
        set_tests_properties (tavrel_host_tests PROPERTIES LABELS host TIMEOUT 900)
    endif()
endif()
