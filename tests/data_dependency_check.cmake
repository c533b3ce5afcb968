# Fails when a test reads the generated data set (build/game) without its
# group waiting for the data: after an edit of the generator, building the
# tests would not make the data again and they would pass or fail on the
# data of the last build. A test source reads it when it names the helpers
# or definitions that lead there; a fixture header that does is read by
# every source that includes it. MANIFEST lists the sources of the groups
# that depend on game_data (written by tests/CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)
set(markers "CopyGeneratedGameRoot|CopiedGameRoot|GeneratedGameRootPath|VM5_GAME_DATA|VM5_GENERATED_DATA")
file(STRINGS "${MANIFEST}" built)
file(GLOB_RECURSE sources "${SOURCE_DIR}/tests/*.cpp")
file(GLOB_RECURSE headers "${SOURCE_DIR}/tests/*.h")
set(readers "")
foreach(path IN LISTS sources headers)
  # The helpers themselves, and the fuzzers (a project of their own).
  if(path MATCHES "/tests/(support|fuzz)/")
    continue()
  endif()
  file(STRINGS "${path}" hits REGEX "${markers}")
  if(NOT hits)
    continue()
  endif()
  if(path MATCHES "\\.cpp$")
    list(APPEND readers "${path}")
  else()
    get_filename_component(name "${path}" NAME)
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" includes REGEX "#[ \t]*include[ \t]+\"([^\"]*/)?${name}\"")
      if(includes)
        list(APPEND readers "${source}")
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES readers)
set(problems "")
foreach(path IN LISTS readers)
  if(NOT path IN_LIST built)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
    string(APPEND problems "${rel}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "These tests read the generated data set, but their group does not depend on "
                      "game_data (add_dependencies(<group> game_data)):\n${problems}")
endif()
