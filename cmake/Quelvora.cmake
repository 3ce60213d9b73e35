# Test helpers.
#
# quelvora_add_test(NAME n SOURCES ... LIBS ...)     a test that touches no database
# quelvora_add_db_test(NAME n SOURCES ... LIBS ...)  registered once per engine:
#     n_sqlite and n_postgresql; the engine reaches the program through
#     QUELVORA_TESTE_BANCO, the private server through QUELVORA_TESTE_PGPORTA.

function(quelvora_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    SKIP_REGULAR_EXPRESSION "QSKIP")
endfunction()

function(quelvora_add_db_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test quelvora_testsupport ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  foreach(engine sqlite postgresql)
    string(TOUPPER ${engine} ENGINE)
    add_test(NAME ${T_NAME}_${engine} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}_${engine} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUELVORA_TESTE_BANCO=${ENGINE}"
      TIMEOUT ${T_TIMEOUT}
      LABELS ${engine})
  endforeach()
endfunction()
