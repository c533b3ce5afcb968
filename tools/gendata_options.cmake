# Records the options of the data generator that come from the environment
# of the build (VM5_CELL_NUMBERS), rewriting the file only when they change:
# the data set is generated again when they do.
set(options "VM5_CELL_NUMBERS=$ENV{VM5_CELL_NUMBERS}\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL options)
  file(WRITE "${OUT}" "${options}")
endif()
