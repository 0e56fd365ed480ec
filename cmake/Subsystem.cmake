# A subsystem is every source below its folder, built as one static library.
# Sources are globbed so parallel work on a folder never edits this file.
function(quendralith_subsystem name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# PostgreSQL releases the tests that touch PostgreSQL run against once more, as tests named
# "pg<R>:..." and labelled "postgresql-<R>": each talks to the server of its release, which the
# test command starts beside the default one, Debian's 15 (scripts/with-test-servers.sh
# --postgres 15,14,16,17,18); without it they are skipped. The same tests unprefixed, run
# against the default server, are labelled "postgresql-15". The tests chosen are those
# parameterised on PostgreSQL or named after it (catalog, client, paging, editor runs, plans,
# completion, tables and object windows, DDL dialogs, exports, ER reader), less the cases of other
# servers whose names mention PostgreSQL, the ones reached through ODBC (the driver, not the
# release, decides what they see) and the program's own behaviour around a statement, which no
# release changes: waits and cancels, grid edits, fills and sorts, saving a grid, the main
# window's transaction commands.
set(QUENDRALITH_PG_DEFAULT_RELEASE 15)
set(QUENDRALITH_PG_RELEASES 14 16 17 18 CACHE STRING
  "PostgreSQL releases the PostgreSQL tests run against besides the default one (15)")
set(QUENDRALITH_PG_RELEASE_TESTS
  "*PostgreSQL*:*Pg*:*/pg:-*/MariaDB:*/Firebird:*Odbc*:*ODBC*:*WaitOnDisplay.*:\
Servers/T_ChildTablesEditsTest.*:Servers/T_ChildTablesUserTransactionTest.*:\
Servers/T_ChildTablesFillTest.*:Servers/T_ChildTablesSortTest.*:\
Servers/T_ChildTablesPagingTest.*:Servers/EditorGridPagingTest.*:\
Servers/SaveResultsFromGridsOnDisplayTest.*:Servers/AliasCompletionOnDisplay.*:\
MainFormConnectionsTest.*")
list(REMOVE_ITEM QUENDRALITH_PG_RELEASES ${QUENDRALITH_PG_DEFAULT_RELEASE})

# The release set of a test program once more, for each release, and the label of the same
# tests unprefixed: those whose names are the first release's copies without the prefix, once
# ctest has read both lists (the names are known only after the build). Names are compared
# without the parameter a test prints after "#", which may differ from run to run.
function(quendralith_release_tests name)
  foreach(release IN LISTS QUENDRALITH_PG_RELEASES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "pg${release}:"
      TEST_FILTER "${QUENDRALITH_PG_RELEASE_TESTS}" TEST_LIST ${name}_pg${release}_TESTS
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "QDB_PG_RELEASE=set:${release}" SKIP_RETURN_CODE 77
      LABELS "postgresql-${release}")
  endforeach()
  if(NOT QUENDRALITH_PG_RELEASES)
    return()
  endif()
  list(GET QUENDRALITH_PG_RELEASES 0 first)
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_release_label.cmake)
  file(CONFIGURE OUTPUT ${labels} @ONLY CONTENT [[
set(release_set "")
foreach(test IN LISTS @name@_pg@first@_TESTS)
  string(REGEX REPLACE "^pg@first@:| +#.*$" "" test "${test}")
  list(APPEND release_set "${test}")
endforeach()
foreach(test IN LISTS @name@_all_TESTS)
  string(REGEX REPLACE " +#.*$" "" bare "${test}")
  list(FIND release_set "${bare}" found)
  if(found GREATER -1)
    set_tests_properties("${test}" PROPERTIES LABELS postgresql-@QUENDRALITH_PG_DEFAULT_RELEASE@)
  endif()
endforeach()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()

# One test program per test folder, its cases registered with ctest one by one. Suites named
# "...OnDisplay" run a second time on a real X server ("xcb:" before their names): some paint
# faults show only there. CORE_ONLY: the program's tests use no widget, and its main makes a
# core application only.
function(quendralith_tests name folder)
  cmake_parse_arguments(PARSE_ARGV 2 test "CORE_ONLY" "" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(test_CORE_ONLY)
    list(REMOVE_ITEM support ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp)
    list(APPEND support ${CMAKE_CURRENT_SOURCE_DIR}/support/core/TestMainCore.cpp)
  endif()
  add_executable(${name} ${sources} ${support})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # Tests that read the delivered resources find them here (__FILE__ may be relative).
  target_compile_definitions(${name} PRIVATE QUENDRALITH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${test_UNPARSED_ARGUMENTS} Qt6::Test GTest::gtest
    GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_all_TESTS
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "xcb:" TEST_FILTER "*OnDisplay*"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" SKIP_RETURN_CODE 77 RESOURCE_LOCK x_display)
  quendralith_release_tests(${name})
endfunction()
