# Run with cmake -DREADELF=<readelf> -DLIBRARY=<plug-in module> -P CheckPluginExports.cmake.
# Fails unless the module exports the VST3 entry points and nothing else, and holds no
# unique symbols (one object across every library in the process, never unloaded).

set (expected GetPluginFactory ModuleEntry ModuleExit)

execute_process (COMMAND "${READELF}" -W --dyn-syms "${LIBRARY}"
                 OUTPUT_VARIABLE table
                 RESULT_VARIABLE result)

if (NOT result EQUAL 0)
    message (FATAL_ERROR "readelf could not read ${LIBRARY}")
endif()

string (REPLACE "\n" ";" lines "${table}")
set (exported)
set (unique)

foreach (line IN LISTS lines)
    # Num: Value Size Type Bind Vis Ndx Name
    if (line MATCHES "^ *[0-9]+: +[0-9a-fA-F]+ +[0-9a-fA-Fx]+ +[A-Z_]+ +([A-Z_]+) +[A-Z_]+ +([A-Z0-9_]+) +([^ ]+)")
        set (bind "${CMAKE_MATCH_1}")
        set (section "${CMAKE_MATCH_2}")
        set (name "${CMAKE_MATCH_3}")

        if (bind STREQUAL "UNIQUE")
            list (APPEND unique "${name}")
        endif()

        if (NOT section STREQUAL "UND" AND NOT bind STREQUAL "LOCAL")
            list (APPEND exported "${name}")
        endif()
    endif()
endforeach()

list (SORT exported)
list (LENGTH exported numExported)
list (LENGTH unique numUnique)

if (NOT exported STREQUAL expected OR numUnique GREATER 0)
    list (SUBLIST exported 0 20 firstExported)
    message (FATAL_ERROR "${LIBRARY}: ${numExported} exported symbols (expected ${expected}), "
                        "${numUnique} unique symbols: ${unique}; exported: ${firstExported}")
endif()

message (STATUS "${LIBRARY}: exports ${exported} only, no unique symbols")
