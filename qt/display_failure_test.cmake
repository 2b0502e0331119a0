# Starts the program with display settings (or none) that name no usable
# display and expects exactly one line on stderr and exit code 1.
#   cmake -DPROGRAM=... [-DSETTING=NAME=VALUE[|NAME=VALUE...]] -DEXPECTED=line
#         -P display_failure_test.cmake
set(environment --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                --unset=XDG_RUNTIME_DIR --unset=XDG_SESSION_TYPE)
if(SETTING)
  string(REPLACE "|" ";" settings "${SETTING}")
  list(APPEND environment ${settings})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PROGRAM}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT code STREQUAL "1")
  message(FATAL_ERROR "exit code ${code}, not 1; stderr:\n${err}")
endif()
if(NOT err STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "stderr was:\n${err}\nnot:\n${EXPECTED}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "stdout was not empty:\n${out}")
endif()
