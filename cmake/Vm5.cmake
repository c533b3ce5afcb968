# vm5_library(<name> SOURCES ... [DEPS ...])
# One static library per subsystem folder. A folder with no sources yet is an
# interface library, so that the others can already name it.
function(vm5_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vm5_test(<name> SOURCES ... DEPS ...): GoogleTest cases of a test folder.
# Every call in a folder adds to the folder's one test binary,
# vm5_<folder>_tests (tests/field gives vm5_field_tests), so that a change in
# the game relinks one binary per folder. <name> is an object library of the
# call's sources: target_compile_definitions, target_compile_options and
# add_dependencies on <name> still apply to those sources alone. A source two
# calls of a folder name is compiled once, by the first. CTest runs every case
# in a process of its own, as the cases of separate binaries ran before.
function(vm5_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(binary vm5_${folder}_tests)
  if(NOT TARGET ${binary})
    add_executable(${binary})
    target_link_libraries(${binary} PRIVATE vm5_test_support GTest::gtest_main)
    gtest_discover_tests(${binary} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "VM5_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  endif()
  get_property(seen TARGET ${binary} PROPERTY VM5_TEST_SOURCES)
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    if(NOT path IN_LIST seen)
      list(APPEND sources "${source}")
      list(APPEND seen "${path}")
    endif()
  endforeach()
  set_property(TARGET ${binary} PROPERTY VM5_TEST_SOURCES "${seen}")
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} vm5_test_support GTest::gtest)
  target_link_libraries(${binary} PRIVATE ${name})
  set_property(GLOBAL APPEND PROPERTY VM5_TEST_GROUPS ${name})
endfunction()
