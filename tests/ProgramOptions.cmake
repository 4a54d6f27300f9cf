# Runs a program where no display exists: with --help and with --version it
# must print its answer to standard output, nothing to the error output, and
# exit 0; with any other argument it must say in one line that it needs a
# display and exit 1, instead of Qt's abort. It never starts its windows.
# cmake -DPROGRAM=<program file> -DNAME=<program name> -P ProgramOptions.cmake
string(TOLOWER "${NAME}" command)
set(refusal "${NAME} needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")
foreach(option --help --version some.qmc)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          "${PROGRAM}" ${option}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
  set(expected_result 0)
  set(expected_errors "")
  if(option STREQUAL "--help")
    set(expected_output "^Usage: ${command}")
  elseif(option STREQUAL "--version")
    set(expected_output "^${NAME} Version [0-9]+\\.[0-9]+\n$")
  else()
    set(expected_result 1)
    set(expected_output "^$")
    set(expected_errors "${refusal}")
  endif()
  if(NOT result EQUAL expected_result OR NOT output MATCHES "${expected_output}"
     OR NOT errors STREQUAL expected_errors)
    message(FATAL_ERROR "${NAME} ${option}: exit ${result}\noutput: ${output}\nerrors: ${errors}")
  endif()
endforeach()
